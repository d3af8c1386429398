#pragma once
#include "gui/DialogSupport.h"

#include <QDialog>

class QDialogButtonBox;

namespace sw {

class DestinationGroup;
class NamePatternGroup;
class SourceFolderGroup;

// "Add Sub-Folders": a folder for the manual list with its file filters,
// exclude words and sub-folder choice, and where its files go. Made once
// and reused, so it opens with the values of its last use.
class FormSelectFolder : public QDialog {
    Q_OBJECT
public:
    explicit FormSelectFolder(QWidget* parent = nullptr);

    QString sourcePath() const;
    QString filters() const;
    QString excludeWords() const;
    bool includeSubFolders() const;
    // The destination rule of the current controls.
    QString ruleText() const;

    // The entries of the filter box; the first one is selected.
    void setFileTypes(const QStringList& types);

    SourceFolderGroup* source() const { return m_source; }
    DestinationGroup* destination() const { return m_destination; }
    NamePatternGroup* namePattern() const { return m_pattern; }
    QDialogButtonBox* buttons() const { return m_buttons; }

    void setErrorReporter(ErrorReporter report) { m_report = std::move(report); }
    void setFolderBrowser(FolderBrowser browse);
    void retranslate();

    // OK: every check runs, each failing one shows its message, and the
    // dialog stays open when one failed.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    SourceFolderGroup* m_source = nullptr;
    DestinationGroup* m_destination = nullptr;
    NamePatternGroup* m_pattern = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    ErrorReporter m_report = ShowErrorBox;
};

}  // namespace sw
