/*
 * Tests the folder watcher tab against watcher.ini files in its CRLF record format. Each test
 * writes the file, builds a fresh AppContext and WatchTab over a temporary home folder, then
 * drives edit commands, the watch editor dialog and real watching. Editor sessions are scripted
 * with WhenShown, whose action runs inside the dialog's modal loop and rejects the dialog if it is
 * still open afterwards. Errors from the tab and the editor are collected in m_messages. Record
 * builds one watch's six lines, which follow a "record count2" header line.
 */
#include "app/AppContext.h"
#include "gui/DestinationGroup.h"
#include "gui/FormSetWatch.h"
#include "gui/NamePatternGroup.h"
#include "gui/SourceFolderGroup.h"
#include "gui/WatchListModel.h"
#include "gui/WatchTab.h"
#include "gui/tests/GuiApp.h"
#include "watch/WatchExecution.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sw {
namespace {

// On the indicator and text, where a button stretched by its layout still
// reacts (its middle may be empty space).
void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Destination format texts as stored in watcher.ini and shown in column 4.
const QString kPdf = QStringLiteral("-1=PDF Files(*.pdf)");
const QString kPng = QStringLiteral("-6=PNG Files(*.png)");

// Polls every 20 ms with QTest::qWait, which also processes events, so signals from the watcher
// keep arriving. Returns false once the timeout has passed.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Runs the action once the modal dialog is up; a dialog still open after
// it is cancelled, so that a failing check never hangs the test.
void WhenShown(QDialog* dialog, std::function<void()> action)
{
    // Queued with the dialog as context, so the action runs once the dialog's modal loop is
    // running, and is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, dialog, [dialog, action] {
        action();
        if (dialog->isVisible())
            dialog->reject();
    });
}

void ClickOk(QDialogButtonBox* buttons)
{
    Click(buttons->button(QDialogButtonBox::Ok));
}

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    // ASSERT in a void helper returns only from the helper; the calling test goes on with no file
    // written.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

class WatchTabTest : public testing::Test {
protected:
    // Each test gets its own temporary folder. home is the AppContext's data folder and holds
    // watcher.ini.
    void SetUp() override
    {
        EnsureGuiApp();
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(home());
    }

    QString home() const { return m_dir.path() + "/home"; }
    QString iniPath() const { return home() + "/watcher.ini"; }
    // The folder is created on every call, so callers always get an existing path.
    QString dir(const QString& name) const
    {
        const QString path = m_dir.path() + "/" + name;
        QDir().mkpath(path);
        return path;
    }

    // The tab on a fresh context; the watcher.ini written before is read.
    WatchTab& makeTab(bool autoStart = false)
    {
        // A new context rereads watcher.ini. Replacing it destroys the old context before the old
        // tab, so a caller resets m_tab first when making a second tab.
        m_ctx = std::make_unique<AppContext>(home());
        m_ctx->settings.autoStartWatch = autoStart;
        m_ctx->settings.watchQuietTime = 300;
        m_tab = std::make_unique<WatchTab>(*m_ctx);
        // Both the tab and its editor report through these hooks, so no error box opens and tests
        // compare the exact message texts.
        m_tab->setErrorReporter([this](QWidget*, const QString& message) { m_messages << message; });
        m_tab->watchEditor()->setErrorReporter([this](QWidget*, const QString& message) { m_messages << message; });
        return *m_tab;
    }

    // The current index is set with NoUpdate, so the highlight stays exactly on the given rows
    // while commands that read the current row see the first of them.
    void selectRows(const QList<int>& rows)
    {
        QTreeView* view = m_tab->listView();
        view->clearSelection();
        for (int row : rows)
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (!rows.isEmpty())
            view->selectionModel()->setCurrentIndex(view->model()->index(rows.first(), 0), QItemSelectionModel::NoUpdate);
    }

    QString cell(int row, int column) const
    {
        return m_tab->model()->index(row, column).data().toString();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<AppContext> m_ctx;
    std::unique_ptr<WatchTab> m_tab;
    QStringList m_messages;
};

// Six fields, each followed by CRLF. Example: Record(true, "/a", "/out", "*.ppt", "No", kPdf)
// gives "1", "/a", "/out", "*.ppt", "No" and kPdf, each ending in "\r\n".
QString Record(bool checked, const QString& source, const QString& rule, const QString& filter, const QString& sub,
               const QString& format)
{
    return QStringList{checked ? "1" : "0", source, rule, filter, sub, format}.join("\r\n") + "\r\n";
}

// Two stored records map onto six columns. The five stored text fields show as written, except
// that an empty sub-folder field shows as "No"; Status starts at "idle"; and the checked flag
// becomes the first column's check state.
TEST_F(WatchTabTest, ShowsTheStoredWatchesInSixColumns)
{
    WriteText(iniPath(), "record count2=2\r\n"
                             + Record(true, "/data/drop", "[With Same File Tree]/out[Specified File]mmddyy*",
                                      "<-backup->*.ppt;*.pptx;*.pps", "Yes", kPdf)
                             + Record(false, "/data/other", "Same File Path", "*.ppt", "", kPng));
    WatchTab& tab = makeTab();
    EXPECT_EQ(tab.rowCount(), 2);
    WatchListModel* model = tab.model();
    ASSERT_EQ(model->rowCount(), 2);
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Source Path", "Convert to", "File Filter", "Sub-Folder", "Destination Format",
                                    "Status"}));
    EXPECT_EQ(cell(0, 0), "/data/drop");
    EXPECT_EQ(cell(0, 1), "[With Same File Tree]/out[Specified File]mmddyy*");
    EXPECT_EQ(cell(0, 2), "<-backup->*.ppt;*.pptx;*.pps");
    EXPECT_EQ(cell(0, 3), "Yes");
    EXPECT_EQ(cell(0, 4), kPdf);
    EXPECT_EQ(cell(0, 5), "idle");
    EXPECT_EQ(cell(1, 3), "No");
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

// Check, Uncheck, Delete and the box of a row act on the highlighted rows
// and write watcher.ini at once; the selection commands only highlight.
TEST_F(WatchTabTest, EditCommandsActOnHighlightedRowsAndSave)
{
    WriteText(iniPath(), "record count2=3\r\n" + Record(true, "/a", "/out", "*.ppt", "No", kPdf)
                             + Record(true, "/b", "/out", "*.ppt", "No", kPdf)
                             + Record(true, "/c", "/out", "*.ppt", "No", kPdf));
    WatchTab& tab = makeTab();
    selectRows({0, 2});
    tab.uncheckSelectedRows();
    // Rows 0 and 2 were unchecked and the file rewritten at once: it still counts three records,
    // and the first now begins with 0.
    EXPECT_TRUE(ReadText(iniPath()).startsWith("record count2=3\r\n0\r\n/a\r\n"));
    EXPECT_EQ(tab.model()->index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(tab.model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // The highlight is rows 0 and 2, so inverting leaves only row 1, which is already checked, and
    // checking it changes nothing.
    tab.invertSelection();
    tab.checkSelectedRows();  // row 1 only: already checked
    tab.selectAllRows();
    EXPECT_EQ(tab.listView()->selectionModel()->selectedRows().size(), 3);
    tab.invertSelection();
    EXPECT_TRUE(tab.listView()->selectionModel()->selectedRows().isEmpty());

    selectRows({1});
    // Deleting row 1 rewrites the file with a count of 2 and the two remaining records, both still
    // unchecked.
    tab.deleteSelectedRows();
    ASSERT_EQ(tab.rowCount(), 2);
    EXPECT_EQ(cell(0, 0), "/a");
    EXPECT_EQ(cell(1, 0), "/c");
    EXPECT_EQ(ReadText(iniPath()), "record count2=2\r\n" + Record(false, "/a", "/out", "*.ppt", "No", kPdf)
                                       + Record(false, "/c", "/out", "*.ppt", "No", kPdf));

    // Ticking a row's box through the model saves as well, so the last record turns checked.
    tab.model()->setData(tab.model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(ReadText(iniPath()).endsWith(Record(true, "/c", "/out", "*.ppt", "No", kPdf)));
}

// The editor shows the row as stored and writes the same rule back.
TEST_F(WatchTabTest, EditWatchFillsTheEditorFromTheRow)
{
    // The rule holds a same-tree marker, a folder and a name pattern after "[Specified File]". The
    // editor must split these into its controls and join them back unchanged on OK.
    const QString treeRule = "[With Same File Tree]/out[Specified File]\"dir1\"\\yyyy\\mm\\dd\\*-hh-nn-ss";
    // The filter field keeps exclude words between "<-" and "->" ahead of the file types, and the
    // editor shows the two parts in separate fields.
    WriteText(iniPath(), "record count2=3\r\n" + Record(true, "/a", treeRule, "<-old;backup->*.pptx", "Yes", kPng)
                             + Record(false, "/b", "Same File Path[Specified File]mmddyy*", "*.ppt", "No", kPdf)
                             + Record(true, "/c", "/out", "*.ppt", "No", "-99=Gone Files(*.gone)"));
    WatchTab& tab = makeTab();
    FormSetWatch* editor = tab.watchEditor();

    selectRows({0});
    bool seen = false;
    WhenShown(editor, [&] {
        seen = true;
        EXPECT_EQ(editor->windowTitle(), "Edit Watch");
        EXPECT_EQ(editor->sourcePath(), "/a");
        EXPECT_EQ(editor->filters(), "*.pptx");
        EXPECT_EQ(editor->excludeWords(), "old;backup");
        EXPECT_TRUE(editor->source()->yesSubRadio()->isChecked());
        EXPECT_EQ(editor->destFormatText(), kPng);
        DestinationGroup* dest = editor->destination();
        EXPECT_TRUE(dest->specifiedPathRadio()->isChecked());
        EXPECT_EQ(dest->folder(), "/out");
        EXPECT_TRUE(dest->sameTreeBox()->isChecked());
        EXPECT_EQ(editor->namePattern()->pattern(), "\"dir1\"\\yyyy\\mm\\dd\\*-hh-nn-ss");
        ClickOk(editor->buttons());
    });
    // editWatch opens the modal editor and the WhenShown action runs inside it; seen confirms the
    // checks actually ran.
    tab.editWatch();
    ASSERT_TRUE(seen);
    EXPECT_EQ(cell(0, 1), treeRule);
    EXPECT_EQ(cell(0, 2), "<-old;backup->*.pptx");

    // "Same File Path" with a pattern: the folder controls are off; the
    // unchecked row stays unchecked.
    selectRows({1});
    seen = false;
    WhenShown(editor, [&] {
        seen = true;
        DestinationGroup* dest = editor->destination();
        EXPECT_TRUE(dest->sourcePathRadio()->isChecked());
        EXPECT_FALSE(dest->folderField()->isEnabled());
        EXPECT_FALSE(dest->sameTreeBox()->isEnabled());
        EXPECT_FALSE(dest->browseButton()->isEnabled());
        EXPECT_EQ(editor->namePattern()->pattern(), "mmddyy*");
        EXPECT_TRUE(editor->source()->noSubRadio()->isChecked());
        ClickOk(editor->buttons());
    });
    tab.editWatch();
    ASSERT_TRUE(seen);
    EXPECT_EQ(cell(1, 1), "Same File Path[Specified File]mmddyy*");
    EXPECT_EQ(tab.model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // A format not in the list: no selection, and OK stores it empty.
    selectRows({2});
    WhenShown(editor, [&] {
        // A stored format missing from the list leaves the box with no selection (index -1), and
        // OK then saves the format field empty.
        EXPECT_EQ(editor->formatBox()->currentIndex(), -1);
        ClickOk(editor->buttons());
    });
    tab.editWatch();
    EXPECT_EQ(cell(2, 4), "");
    EXPECT_TRUE(ReadText(iniPath()).endsWith(Record(true, "/c", "/out", "*.ppt", "No", "")));

    // Add right after an edit opens with the edited row's values.
    WhenShown(editor, [&] {
        EXPECT_EQ(editor->windowTitle(), "Add Watch");
        EXPECT_EQ(editor->sourcePath(), "/c");
        EXPECT_EQ(editor->ruleText(), "/out");
    });
    tab.addWatch();
    EXPECT_EQ(tab.rowCount(), 3);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
}

// The first OK, with source and destination both empty, leaves the editor open; the two reports
// are the source and destination errors in that order. With a source folder and only the same-tree
// box set, OK closes the editor and stores "[With Same File Tree]" as the rule.
TEST_F(WatchTabTest, EditorOkChecksSourceAndRule)
{
    WatchTab& tab = makeTab();
    FormSetWatch* editor = tab.watchEditor();
    WhenShown(editor, [&] {
        editor->setSourcePath("");
        editor->destination()->specifiedPathRadio()->setChecked(true);
        editor->destination()->setFolder("");
        editor->destination()->sameTreeBox()->setChecked(false);
        editor->namePattern()->setPattern("*");
        ClickOk(editor->buttons());
        EXPECT_TRUE(editor->isVisible());
        // Unlike the add-folders dialog, the same-tree marker alone passes.
        editor->setSourcePath(dir("in"));
        editor->destination()->sameTreeBox()->setChecked(true);
        ClickOk(editor->buttons());
        EXPECT_FALSE(editor->isVisible());
    });
    tab.addWatch();
    EXPECT_EQ(m_messages, (QStringList{"Source File Path can not be empty!", "Destination File Path can not be empty!"}));
    ASSERT_EQ(tab.rowCount(), 1);
    EXPECT_EQ(cell(0, 1), "[With Same File Tree]");
    // The added row may be watching; shutdown ends that before the tab is destroyed.
    tab.shutdown();
}

// Building the tab starts watches only when autoStart is set, and then only for checked rows. The
// checked row shows "watching", the unchecked one "idle", and shutdown returns the first row to
// "idle".
TEST_F(WatchTabTest, AutoStartRunsTheCheckedWatchesOnly)
{
    const QString a = dir("a"), b = dir("b");
    WriteText(iniPath(), "record count2=2\r\n" + Record(true, a, "/out", "*.ps", "No", kPdf)
                             + Record(false, b, "/out", "*.ps", "No", kPdf));
    {
        WatchTab& tab = makeTab(false);
        EXPECT_EQ(cell(0, 5), "idle");
        tab.shutdown();
    }
    // The first tab is destroyed before makeTab replaces the context it refers to.
    m_tab.reset();
    WatchTab& tab = makeTab(true);
    EXPECT_EQ(cell(0, 5), "watching");
    EXPECT_EQ(cell(1, 5), "idle");
    tab.shutdown();
    EXPECT_EQ(cell(0, 5), "idle");
}

// A watch added in the window converts a file dropped into its folder with
// the real office and Ghostscript; the row's status follows, Stop and Start
// work, and a running row cannot be edited.
TEST_F(WatchTabTest, AddedWatchConvertsAFileDroppedIntoItsFolder)
{
    // The editor is filled with key and mouse clicks as a user would fill it. The new row is saved
    // checked, starts watching and is highlighted. A file copied into the source folder must
    // produce its PDF and pass through a "converting" status. After that, editing a running row is
    // refused, Stop and Start toggle the status, and Delete leaves the file with a zero count.
    const QString in = dir("in"), out = dir("out");
    WatchTab& tab = makeTab();
    tab.resize(927, 480);
    tab.show();
    FormSetWatch* editor = tab.watchEditor();
    WhenShown(editor, [&] {
        QTest::keyClicks(editor->source()->sourcePathBox()->lineEdit(), in);
        editor->source()->filterBox()->lineEdit()->clear();
        QTest::keyClicks(editor->source()->filterBox()->lineEdit(), "*.ps");
        editor->selectDestFormat(kPdf);
        Click(editor->destination()->specifiedPathRadio());
        QTest::keyClicks(editor->destination()->folderField(), out);
        ClickOk(editor->buttons());
    });
    tab.addWatch();
    ASSERT_EQ(tab.rowCount(), 1) << m_messages.join('\n').toStdString();
    EXPECT_EQ(ReadText(iniPath()), "record count2=1\r\n" + Record(true, in, out, "*.ps", "No", kPdf));
    EXPECT_EQ(cell(0, 5), "watching");
    EXPECT_TRUE(tab.listView()->selectionModel()->isRowSelected(0, QModelIndex()));

    QStringList statuses;
    // Every dataChanged records row 0's status, so the passing "converting" text is caught even
    // though it is gone by the time the wait ends.
    QObject::connect(tab.model(), &QAbstractItemModel::dataChanged, [&] { statuses << cell(0, 5); });
    bool watching = false;
    QObject::connect(&tab.execution(), &WatchExecution::rowWatching, [&] { watching = true; });
    // The copy is made only after rowWatching fired, so it happens once watching has begun.
    ASSERT_TRUE(WaitUntil([&] { return watching; }, 10000));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SLIDEWRIGHT_CORPUS_DIR) + "/colorcir.ps", in + "/colorcir.ps"));
    const QString pdf = out + "/colorcir.pdf";
    // Waits for the output and for the row to return to "watching", which marks the end of that
    // conversion; the error lines are printed on timeout.
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(pdf) && cell(0, 5) == "watching"; }, 180000))
        << m_ctx->log.ErrorLines().join('\n').toStdString();
    EXPECT_TRUE(statuses.contains("converting " + in + "/colorcir.ps"));
    EXPECT_TRUE(ReadText(pdf).startsWith("%PDF"));
    EXPECT_TRUE(m_ctx->log.ErrorLines().isEmpty()) << m_ctx->log.ErrorLines().join('\n').toStdString();
    EXPECT_TRUE(tab.logBox()->toPlainText().contains("successfully convert"));

    // Row 0 is still highlighted and watching, so the edit is refused with this error instead of
    // opening the editor.
    tab.editWatch();
    EXPECT_EQ(m_messages,
              QStringList{"Error, Before you edit this folder watcher, you must stop this folder watcher"});
    selectRows({0});
    tab.stopWatch();
    EXPECT_EQ(cell(0, 5), "idle");
    // Reset before Start so the wait below needs a fresh rowWatching signal.
    watching = false;
    tab.startWatch();
    EXPECT_EQ(cell(0, 5), "watching");
    ASSERT_TRUE(WaitUntil([&] { return watching; }, 10000));
    tab.deleteWatch();
    EXPECT_EQ(tab.rowCount(), 0);
    EXPECT_EQ(ReadText(iniPath()), "record count2=0\r\n");
}

}  // namespace
}  // namespace sw
