#pragma once
#include <QColor>
#include <QDialog>
#include <QFont>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace sw {

class FlatPageControl;
class GhostscriptSettings;

// The output format settings dialog: one page per Ghostscript format and a
// watermark page. Created once; it edits the run's GhostscriptSettings.
// OK writes the controls into the settings and rebuilds their option texts;
// Cancel leaves what conversions see unchanged but keeps the edits here for
// the next OK.
class FormGhostScriptSetting : public QDialog {
    Q_OBJECT
public:
    FormGhostScriptSetting(GhostscriptSettings& settings, QWidget* parent = nullptr);
    ~FormGhostScriptSetting() override;

    // Whether a format code has a settings page.
    static bool hasSettings(int formatCode);

    // Shows the dialog modally on the page of the format; true on OK.
    // Codes without a page do nothing and give false.
    bool openForFormat(int formatCode);
    // The page selection of openForFormat without showing the dialog.
    bool selectFormat(int formatCode);

    // Every control back to its default (the settings change only on OK).
    void setAllDefault();

    QTabWidget* outerTabs() const { return m_outerTabs; }
    FlatPageControl* formatPages() const { return m_formatPages; }
    QTabWidget* pdfTabs() const { return m_pdfTabs; }

    // Replaceable in tests: the font and colour pickers (nothing when the
    // user cancels) and the message shown when OK is refused.
    std::function<std::optional<QFont>(const QFont& initial)> pickFont;
    std::function<std::optional<QColor>(const QColor& initial)> pickColor;
    std::function<void(const QString& message)> showWarning;

public slots:
    void accept() override;

private:
    struct RasterPage;

    QWidget* buildRasterPage(RasterPage& page);
    QWidget* buildPdfGeneralPage();
    QWidget* buildPdfSecurityPage();
    QWidget* buildLanguagePage(QComboBox*& combo, const char* comboName, const char* buttonName,
                               const char* buttonCaption, QPushButton*& defaultButton);
    QWidget* buildPs2Page();
    QWidget* buildEpsPage();
    QWidget* buildPxlPage();
    QWidget* buildImageWordPage();
    QWidget* buildWatermarkPage();
    QWidget* buildFileNameGroup(QLineEdit*& edit, const char* editName);

    void setPngDefault();
    void setPdfGeneralDefault();
    void setPdfSecurityDefault();
    void setWatermarkDefault();
    void setEpsDefault();

    void updatePngBackground();
    void updateSecurityGroups();
    void updatePasswordFields();
    void updateCompatibility();
    void updateArchive();
    void chooseFont();
    void chooseColor();
    void setWatermarkColor(const QColor& color);

    void loadFields();
    void writeFields(GhostscriptSettings& settings) const;
    // Why the controls can not be taken; empty when they can.
    QString refusal(const GhostscriptSettings& candidate, int& pageIndex) const;

    GhostscriptSettings& m_settings;
    std::vector<RasterPage> m_raster;

    QTabWidget* m_outerTabs = nullptr;
    FlatPageControl* m_formatPages = nullptr;
    QTabWidget* m_pdfTabs = nullptr;
    int m_formatTabIndex = 0;

    QComboBox* m_pngBackground = nullptr;
    QWidget* m_pngBackgroundPanel = nullptr;
    QSpinBox* m_jpegQuality = nullptr;

    QComboBox* m_pdfOptimize = nullptr;
    QComboBox* m_pdfCompatibility = nullptr;
    QComboBox* m_pdfAutoRotation = nullptr;
    QComboBox* m_pdfArchive = nullptr;
    QLabel* m_pdfArchiveNote = nullptr;
    QSpinBox* m_pdfResolution = nullptr;
    QCheckBox* m_pdfEmbedAllFonts = nullptr;

    QCheckBox* m_useSecurity = nullptr;
    std::vector<QGroupBox*> m_securityGroups;
    QRadioButton* m_encryption40 = nullptr;
    QRadioButton* m_encryption128 = nullptr;
    QCheckBox* m_openPasswordBox = nullptr;
    QLineEdit* m_openPassword = nullptr;
    QCheckBox* m_changePasswordBox = nullptr;
    QLineEdit* m_changePassword = nullptr;
    QCheckBox* m_noPrint = nullptr;
    QCheckBox* m_noModify = nullptr;
    QCheckBox* m_noCopy = nullptr;
    QCheckBox* m_noModifyComment = nullptr;
    QCheckBox* m_allowPrintLowRes = nullptr;
    QCheckBox* m_allowFill = nullptr;
    QCheckBox* m_allowScreen = nullptr;
    QCheckBox* m_allowChange = nullptr;

    QComboBox* m_psLanguage = nullptr;
    QComboBox* m_epsLanguage = nullptr;
    QLineEdit* m_epsFileNameFormat = nullptr;
    QComboBox* m_pxlColor = nullptr;
    QComboBox* m_pxlCompress = nullptr;
    QSpinBox* m_imageWordResolution = nullptr;

    QComboBox* m_watermarkText = nullptr;
    QComboBox* m_watermarkFont = nullptr;
    QSpinBox* m_watermarkSize = nullptr;
    QPushButton* m_watermarkColorPanel = nullptr;
    QColor m_watermarkColor;
};

}  // namespace sw
