#pragma once
#include "gui/DialogSupport.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QToolButton;

namespace sw {

class DestinationGroup;
class NamePatternGroup;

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

    QComboBox* sourcePathBox() const { return m_source; }
    QToolButton* sourceBrowseButton() const { return m_sourceBrowse; }
    QComboBox* filterBox() const { return m_filters; }
    QComboBox* excludeWordsBox() const { return m_exclude; }
    QRadioButton* noSubRadio() const { return m_noSub; }
    QRadioButton* yesSubRadio() const { return m_yesSub; }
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
    QLabel* m_sourceLabel = nullptr;
    QComboBox* m_source = nullptr;
    QToolButton* m_sourceBrowse = nullptr;
    QLabel* m_filtersLabel = nullptr;
    QComboBox* m_filters = nullptr;
    QLabel* m_excludeLabel = nullptr;
    QComboBox* m_exclude = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_subLabel = nullptr;
    QRadioButton* m_noSub = nullptr;
    QRadioButton* m_yesSub = nullptr;
    DestinationGroup* m_destination = nullptr;
    NamePatternGroup* m_pattern = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    ErrorReporter m_report = ShowErrorBox;
    FolderBrowser m_browse = BrowseForFolder;
};

}  // namespace sw
