#pragma once
#include <QDateTime>
#include <QGroupBox>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace sw {

// The destination name pattern of the folder and watch dialogs: the pattern
// box with its ready patterns, a live preview of its expansion, and the
// pattern help that shows over the box while the pointer is on the group.
class NamePatternGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit NamePatternGroup(QWidget* parent = nullptr);

    // Puts the help text into the dialog (over the other controls) and
    // hides it when the pointer moves on the dialog's background.
    void attachHelpTo(QWidget* dialog);

    QString pattern() const;
    void setPattern(const QString& pattern);

    // The clock of the preview (tests fix it).
    void setClock(std::function<QDateTime()> now);
    void retranslate();

    QComboBox* patternBox() const { return m_pattern; }
    QLabel* previewLabel() const { return m_preview; }
    QPlainTextEdit* helpText() const { return m_help; }

    void showHelp();
    void hideHelp();

    static QStringList readyPatterns();
    static QString helpTextContent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updatePatternPreview();

    QComboBox* m_pattern = nullptr;
    QLabel* m_preview = nullptr;
    QPlainTextEdit* m_help = nullptr;
    QWidget* m_dialog = nullptr;
    std::function<QDateTime()> m_now;
};

// The destination rule of a destination part and a pattern: the pattern,
// leading blanks removed, follows "[Specified File]" unless it is "*" or
// empty.
QString RuleText(const QString& destinationPart, const QString& pattern);

}  // namespace sw
