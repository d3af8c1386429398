#pragma once
#include "gui/DialogSupport.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;

namespace sw {

class DestinationGroup;
class NamePatternGroup;
class SourceFolderGroup;

// The watch editor: the folder to watch, its filters, exclude words and
// sub-folder choice, the destination format, and where and how converted
// files go. Made once and reused, so "Add Watch" opens with the values of
// its last use.
class FormSetWatch : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };

    explicit FormSetWatch(QWidget* parent = nullptr);

    // "Add Watch" or "Edit Watch" as the caption.
    void setMode(Mode mode);

    QString sourcePath() const;
    void setSourcePath(const QString& path);
    QString filters() const;
    void setFilters(const QString& filters);
    QString excludeWords() const;
    void setExcludeWords(const QString& words);
    // "No" when "No" is checked, else "Yes".
    QString subFolderText() const;
    // "No" checks "No"; any other text checks "Yes".
    void setSubFolderText(const QString& text);
    bool includeSubFolders() const;
    // The destination rule of the current controls.
    QString ruleText() const;
    // Sets the destination and pattern controls from a rule.
    void setRuleText(const QString& rule);

    // The catalogue entry texts and the selected one (the main window's).
    void setFormats(const QStringList& entryTexts, int selected);
    // Selects the entry equal to the text ignoring case; none when no entry is.
    void selectDestFormat(const QString& text);
    QString destFormatText() const;
    // The entries of the filter box; the first one is selected.
    void setFileTypes(const QStringList& types);

    SourceFolderGroup* source() const { return m_source; }
    QComboBox* formatBox() const { return m_format; }
    DestinationGroup* destination() const { return m_destination; }
    NamePatternGroup* namePattern() const { return m_pattern; }
    QDialogButtonBox* buttons() const { return m_buttons; }

    void setErrorReporter(ErrorReporter report) { m_report = std::move(report); }
    void setFolderBrowser(FolderBrowser browse);
    void retranslate();

    // OK: both checks run, each failing one shows its message, and the
    // dialog stays open when one failed.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Mode m_mode = Mode::Add;
    SourceFolderGroup* m_source = nullptr;
    QLabel* m_formatLabel = nullptr;
    QComboBox* m_format = nullptr;
    DestinationGroup* m_destination = nullptr;
    NamePatternGroup* m_pattern = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    ErrorReporter m_report = ShowErrorBox;
};

}  // namespace sw
