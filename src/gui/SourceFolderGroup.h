#pragma once
#include "gui/DialogSupport.h"

#include <QWidget>

class QComboBox;
class QGridLayout;
class QLabel;
class QRadioButton;
class QToolButton;

namespace sw {

// The source half of "Add Sub-Folders" and of the watch editor: the folder,
// its file filters, exclude words and sub-folder choice. The kind decides
// the few things that differ between the two.
class SourceFolderGroup : public QWidget {
    Q_OBJECT
public:
    enum class Kind {
        AddFolders,   // with the exclude-words hint line
        WatchEditor,  // the filter box remembers typed text too
    };

    explicit SourceFolderGroup(Kind kind, QWidget* parent = nullptr);

    QString sourcePath() const;
    void setSourcePath(const QString& path);
    QString filters() const;
    void setFilters(const QString& filters);
    QString excludeWords() const;
    void setExcludeWords(const QString& words);
    bool includeSubFolders() const;
    void setIncludeSubFolders(bool yes);
    // The entries of the filter box; the first one is selected.
    void setFileTypes(const QStringList& types);

    // A further labelled row, aligned with the source rows.
    void addRow(QLabel* label, QWidget* field);

    QComboBox* sourcePathBox() const { return m_source; }
    QToolButton* sourceBrowseButton() const { return m_sourceBrowse; }
    QComboBox* filterBox() const { return m_filters; }
    QComboBox* excludeWordsBox() const { return m_exclude; }
    QRadioButton* noSubRadio() const { return m_noSub; }
    QRadioButton* yesSubRadio() const { return m_yesSub; }

    void setFolderBrowser(FolderBrowser browse) { m_browse = std::move(browse); }
    void retranslate();

private:
    Kind m_kind;
    QGridLayout* m_grid = nullptr;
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
    FolderBrowser m_browse = BrowseForFolder;
};

}  // namespace sw
