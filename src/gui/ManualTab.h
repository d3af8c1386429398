#pragma once
#include "gui/DesktopOpener.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolBar;

namespace sw {

struct AppContext;
class FormGhostScriptSetting;
class FormSelectFolder;
class FormSetDestPath;
class ManualListModel;

// The "Manual Conversion" tab: toolbar, destination format panel, the
// manual list, the log box, the progress bar and the two-panel status bar.
// Convert hands the checked rows to the batch run and returns; the tab
// follows the run through the service's signals, so the window stays
// responsive and Stop works at any time.
class ManualTab : public QWidget {
    Q_OBJECT
public:
    explicit ManualTab(AppContext& ctx, QWidget* parent = nullptr);
    ~ManualTab() override;

    // The open-file dialog of "Add Files": the chosen files, none when
    // cancelled. Replaceable, like the opener and the message boxes.
    using FileChooser = std::function<QStringList()>;
    void setFileChooser(FileChooser chooser) { m_chooseFiles = std::move(chooser); }
    void setUrlOpener(UrlOpener opener) { m_open = std::move(opener); }
    void setMessageShower(MessageShower shower) { m_showMessage = std::move(shower); }

    // Shared with the main window's menus (same state, same shortcuts).
    QAction* addFilesAction() const { return m_addFiles; }
    QAction* addFoldersAction() const { return m_addFolders; }
    QAction* convertAction() const { return m_convert; }
    QAction* stopAction() const { return m_stop; }

    ManualListModel* model() const { return m_model; }
    QTableView* view() const { return m_view; }
    QComboBox* formatBox() const { return m_formatBox; }
    QPlainTextEdit* logBox() const { return m_logBox; }
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* summaryPanel() const { return m_summary; }
    QLabel* statusPanel() const { return m_status; }
    QPushButton* reportButton() const { return m_report; }
    bool running() const { return m_running; }

    // Files and folders dropped onto the list, in the order given: one
    // destination question for the files and one folder question for the
    // folders, each at most once. Refused while a run converts.
    bool dropPaths(const QStringList& paths);

public slots:
    void addFiles();
    void addFolders();
    void convert();
    void stop();
    void selectAllRows();
    void invertSelection();
    void checkSelectedRows();
    void uncheckSelectedRows();
    void deleteSelectedRows();
    void clearLogs();
    // The texts that are not bound to a language: counts, list headers, and
    // the format settings dialog, which is made again in the new language.
    void retranslate();
    void appendLog(const QString& line);
    void reportErrors();

signals:
    void helpRequested();
    void exitRequested();
    // A run began or ended.
    void runningChanged(bool running);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolBar* buildToolBar();
    QWidget* buildFormatPanel();
    QWidget* buildLogBox();
    void buildList();
    void connectRun();

    // The answers of the add-folders dialog.
    struct FolderAnswer {
        QString source;
        QString fileTypes;
        QString excludeWords;
        bool subFolders = false;
        QString rule;
    };
    FormSetDestPath* destinationDialog();
    FormSelectFolder* folderDialog();
    bool askDestination(QString& rule);
    // Shows the add-folders dialog, its source set to the folder when given.
    bool askFolder(FolderAnswer& answer, const QString& folder = QString());
    void addRow(bool checked, const QString& path, const QString& rule, const QString& mask,
                const QString& excludeWords, bool subFolders);

    QList<int> selectedRows() const;
    void updateSummary();
    void onFormatChosen(int index);
    int currentFormatCode() const;
    void updateFormatSettingButton();
    FormGhostScriptSetting* formatSettingsDialog();
    void openFormatSettings();
    void onItemFinished(int row, const QString& destination, const QString& message);
    void onProgress(int done, int total);
    void onRunFinished();
    void setRunning(bool running);
    void openOutput(const QModelIndex& index);

    AppContext& m_ctx;
    ManualListModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QComboBox* m_formatBox = nullptr;
    QPushButton* m_formatSetting = nullptr;
    FormGhostScriptSetting* m_formatSettings = nullptr;
    QPushButton* m_report = nullptr;
    QPlainTextEdit* m_logBox = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_status = nullptr;
    QAction* m_addFiles = nullptr;
    QAction* m_addFolders = nullptr;
    QAction* m_convert = nullptr;
    QAction* m_stop = nullptr;
    FormSetDestPath* m_destDialog = nullptr;
    FormSelectFolder* m_folderDialog = nullptr;

    FileChooser m_chooseFiles;
    UrlOpener m_open;
    MessageShower m_showMessage;

    bool m_running = false;
    QList<qint64> m_runRowIds;  // the run's rows by their index in the list it was given
    bool m_sortAscending = false;
};

}  // namespace sw
