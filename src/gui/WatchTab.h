#pragma once
#include "gui/DialogSupport.h"
#include "watch/WatchList.h"

#include <QWidget>

#include <memory>

class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QTreeView;

namespace sw {

struct AppContext;
class FormSetWatch;
class WatchExecution;
class WatchListModel;

// The "Folder Watcher" tab: its toolbar, the watch list with each watch's
// status, and the log box. It owns the watch list (watcher.ini of the data
// folder, read when it is made, written after every change and at the end)
// and runs it on the application's conversion service; with "Auto Start
// Watch When Run" on, the checked watches start when it is made.
class WatchTab : public QWidget {
    Q_OBJECT
public:
    explicit WatchTab(AppContext& ctx, QWidget* parent = nullptr);
    ~WatchTab() override;

    int rowCount() const;
    WatchList& watchList() { return m_list; }
    WatchExecution& execution() { return *m_exec; }
    FormSetWatch* watchEditor() const { return m_editor; }
    QTreeView* listView() const { return m_view; }
    WatchListModel* model() const { return m_model; }
    QToolBar* toolBar() const { return m_toolBar; }
    QPlainTextEdit* logBox() const { return m_log; }

    void setErrorReporter(ErrorReporter report) { m_report = std::move(report); }

public slots:
    void addWatch();
    void editWatch();
    void startWatch();
    void stopWatch();
    void deleteWatch();

    void selectAllRows();
    void invertSelection();
    void checkSelectedRows();
    void uncheckSelectedRows();
    void deleteSelectedRows();

    // Saves the list and stops every watch (at the end of the program).
    void shutdown();
    void retranslate();

private:
    void buildToolBar();
    void saveList();
    // The view's highlight into the rows' Selected flags and back.
    void selectionToList();
    void listToSelection();
    void appendLogLine(const QString& line);

    AppContext& m_ctx;
    WatchList m_list;
    std::unique_ptr<WatchExecution> m_exec;
    WatchListModel* m_model = nullptr;
    QToolBar* m_toolBar = nullptr;
    QTreeView* m_view = nullptr;
    QPushButton* m_clearLog = nullptr;
    QPlainTextEdit* m_log = nullptr;
    FormSetWatch* m_editor = nullptr;
    ErrorReporter m_report = ShowErrorBox;
    bool m_shutDown = false;
};

}  // namespace sw
