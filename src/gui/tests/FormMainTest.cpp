/*
 * Drives the main window on the offscreen platform. Each test builds a FormMain over the fixture's
 * fresh AppContext, with URL opening and message boxes routed into the fixture's opened and
 * messages lists. It then works the window through menu actions, key clicks and tab switches, and
 * checks the effects on set.ini, the autostart entry, the collected URLs and messages, the manual
 * list and the log boxes. Tests that inspect set.ini call settings.Load() before building the
 * window. The watch-list test writes its list file before the window exists, so the window opens
 * on the watcher tab.
 */
#include "app/Autostart.h"
#include "app/Startup.h"
#include "base/DataDirs.h"
#include "watch/WatchList.h"
#include "gui/FormMain.h"
#include "gui/ManualListModel.h"
#include "gui/ManualTab.h"
#include "gui/OptionsMenu.h"
#include "gui/TrayIcon.h"
#include "gui/WatchTab.h"
#include "gui/tests/GuiTestSupport.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>

#include "base/Language.h"

#include <QFileInfo>
#include <QMenu>

namespace sw {
namespace {

// Fixture for the window tests. MakeWindow hands the window the fixture's collectors, so help
// commands and message boxes append to opened and messages instead of reaching the desktop.
class FormMainTest : public GuiTest {
protected:
    std::unique_ptr<FormMain> MakeWindow()
    {
        auto window = std::make_unique<FormMain>(*ctx);
        // Without these two hooks a help command would go to the desktop and About to a real box;
        // with them, tests can assert on exact URLs and texts.
        window->setUrlOpener(Opener());
        window->setMessageShower(Shower());
        return window;
    }
};

// A fresh window has exactly these two tabs in this order and starts on the manual one. The tray
// hint is the idle text followed by the version text.
TEST_F(FormMainTest, OpensOnTheManualTabWithBothTabs)
{
    auto window = MakeWindow();
    ASSERT_EQ(window->tabs()->count(), 2);
    EXPECT_EQ(window->tabs()->tabText(0), QStringLiteral("Manual Conversion"));
    EXPECT_EQ(window->tabs()->tabText(1), QStringLiteral("Folder Watcher"));
    EXPECT_EQ(window->tabs()->currentWidget(), window->manualTab());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Slidewright ")));
    EXPECT_EQ(window->trayIcon()->hint(), QStringLiteral("Idle, Slidewright") + VersionText());
}

// Each option entry starts in its default state and flips on trigger, and set.ini holds the new
// value right after, with no separate save step. A second trigger restores the value. Menu
// captions and ini keys differ in wording, hence the two columns.
TEST_F(FormMainTest, OptionTogglesWriteSetIniAtOnce)
{
    ctx->settings.Load();  // first start: the section with its defaults
    auto window = MakeWindow();
    const struct {
        QString entry;
        QString key;
        bool initially;
    } cases[] = {
        {"Create Log File", "Create Log File", true},
        {"Minimized as a TrayIcon when run", "Minimized TrayIcon", false},
        {"Auto Start Watch When Run", "Auto Start Watch When Run", true},
        {"Delete Source Files After Conversion", "Delete Source File After Conversion", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        QAction* action = window->menuAction(c.entry);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->isChecked(), c.initially);
        action->trigger();
        EXPECT_EQ(action->isChecked(), !c.initially);
        // Worked case: "Create Log File" starts true, so the first trigger must leave "Create Log
        // File=0" in the file and the second "Create Log File=1".
        EXPECT_TRUE(SetIniText().contains(c.key + "=" + (c.initially ? "0" : "1")));
        action->trigger();
        EXPECT_TRUE(SetIniText().contains(c.key + "=" + (c.initially ? "1" : "0")));
    }
    // What the options drive follows them at once.
    window->menuAction("Create Log File")->trigger();
    // Each option was triggered twice in the loop, so all are back at their defaults. This trigger
    // turns logging from true to false, and the log object reports it at once; likewise deleting
    // sources goes from false to true.
    EXPECT_FALSE(ctx->log.CreateLogFile());
    window->menuAction("Delete Source Files After Conversion")->trigger();
    EXPECT_TRUE(ctx->conversion.deleteSourceAfterConversion);
}

// Turning auto run on writes an autostart entry naming this executable. A later start with the
// option on rewrites a deleted entry, and turning the option off removes the entry and stores 0.
TEST_F(FormMainTest, AutoRunWritesAndRemovesTheAutostartEntryAndAStartRecreatesIt)
{
    ctx->settings.Load();
    const QString entry = AutostartEntryPath();
    // Guards the user's real autostart folder: GuiTest::SetUp points XDG_CONFIG_HOME at the
    // temporary config directory, so the entry path must lie inside it.
    ASSERT_TRUE(entry.startsWith(config.path()));
    {
        auto window = MakeWindow();
        QAction* autoRun = window->menuAction("Auto Run At System Startup");
        ASSERT_NE(autoRun, nullptr);
        EXPECT_EQ(autoRun->shortcut(), QKeySequence("Ctrl+F9"));
        autoRun->trigger();
        EXPECT_TRUE(SetIniText().contains("Auto Run At Startup=1"));
        ASSERT_TRUE(QFile::exists(entry));
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains(QCoreApplication::applicationFilePath().toUtf8()));
    }
    // Deleted by hand while the option is on: the next start writes it again.
    ASSERT_TRUE(QFile::remove(entry));
    // A second AppContext over the same data folder, loaded as at a program start, reads back the
    // Auto Run value saved above.
    AppContext next(data.path());
    next.settings.Load();
    {
        // Constructing the window recreates the entry: it exists again before any action is
        // triggered.
        FormMain window(next);
        EXPECT_TRUE(QFile::exists(entry));
        window.menuAction("Auto Run At System Startup")->trigger();
        EXPECT_FALSE(QFile::exists(entry));
        EXPECT_TRUE(SetIniText().contains("Auto Run At Startup=0"));
    }
}

// Each help entry must open exactly one URL. Local files become file URLs through
// QUrl::fromLocalFile, and the command-line help is the contents page with the #Faq fragment.
TEST_F(FormMainTest, HelpCommandsOpenTheirDocuments)
{
    auto window = MakeWindow();
    const QString help = QUrl::fromLocalFile(ResourceDir() + "/help.htm").toString();
    const struct {
        QString entry;
        QString url;
    } cases[] = {
        {"Contents", help},
        {"How to use CommandLine", help + "#Faq"},
        {"License Agreement", QUrl::fromLocalFile(ResourceDir() + "/License.txt").toString()},
        {"Goto Product Home Page", FormMain::homePage()},
        {"View result log", QUrl::fromLocalFile(ctx->log.DayLogFileName()).toString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        // opened is shared across the loop, so it is cleared to count only this entry's URL.
        opened.clear();
        QAction* action = window->menuAction(c.entry);
        ASSERT_NE(action, nullptr);
        action->trigger();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.first().toString(), c.url);
    }
    // About opens no URL; its text reaches the message shower, which records it with an info or
    // error prefix.
    window->menuAction("About")->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("Slidewright"));
    EXPECT_TRUE(messages.first().contains(FormMain::homePage()));
}

// Runs only where no system tray exists. There a start asked to go to the tray must still show the
// window, and minimising must not hide it.
TEST_F(FormMainTest, WithoutASystemTrayATrayStartStillShowsTheWindow)
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "this desktop has a system tray";
    auto window = MakeWindow();
    EXPECT_FALSE(window->trayIcon()->available());
    window->showAtStart(true);
    EXPECT_TRUE(window->isVisible());
    // Minimising keeps it in reach too.
    window->showMinimized();
    // Pending events are processed so the window's reaction to the minimise takes effect before
    // visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
}

// Edit menu keys act on the list of the current tab. With the manual tab showing, F6 unchecks
// highlighted rows, Invert Selection flips the highlight, Del removes checked rows, Ctrl+A
// highlights all and F5 checks highlighted rows.
TEST_F(FormMainTest, EditMenuShortcutsActOnTheManualListWhenItShows)
{
    auto window = MakeWindow();
    window->show();
    // Key clicks reach the window's shortcuts only once it is the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ManualTab* tab = window->manualTab();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(tab->model()->addItem(true, PutText(QString("f%1.ppt").arg(i), "x"), "Same File Path", {}, {}, false));
    EXPECT_EQ(tab->summaryPanel()->text(), "Total 5 files, 5 selected");

    // Three of five rows highlighted, F6: exactly those are unchecked.
    QItemSelectionModel* selection = tab->view()->selectionModel();
    selection->clearSelection();
    for (int row : {0, 2, 4})
        selection->select(tab->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Worked numbers: rows 0, 2 and 4 are highlighted and F6 unchecks them, leaving rows 1 and 3
    // checked, hence 2 selected.
    QTest::keyClick(window.get(), Qt::Key_F6);
    EXPECT_EQ(tab->summaryPanel()->text(), "Total 5 files, 2 selected");
    EXPECT_FALSE(tab->model()->item(2).checked);
    EXPECT_TRUE(tab->model()->item(1).checked);

    // Inverted: rows 1 and 3, which Del removes; the rest are unchecked.
    window->menuAction("Invert Selection")->trigger();
    EXPECT_EQ(selection->selectedRows().size(), 2);
    QTest::keyClick(window.get(), Qt::Key_Delete);
    // Del took the two checked rows 1 and 3 and left the three unchecked ones, hence "Total 3
    // files, 0 selected".
    EXPECT_EQ(tab->summaryPanel()->text(), "Total 3 files, 0 selected");
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_F5);
    EXPECT_EQ(tab->summaryPanel()->text(), "Total 3 files, 3 selected");

    // On the other tab the same keys leave the manual list alone.
    window->tabs()->setCurrentIndex(1);
    // The manual highlight is cleared by hand. With the watcher tab current, Ctrl+A and Del must
    // not reach the manual list, so its three rows survive.
    selection->clearSelection();
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Delete);
    EXPECT_EQ(tab->model()->rowCount(), 3);
}

// Log lines reach the manual tab's box only while that tab is current. Clearing the box empties
// the view only; the day log still holds both lines.
TEST_F(FormMainTest, LogLinesGoToTheBoxOfTheManualTabWhenItShows)
{
    auto window = MakeWindow();
    ctx->log.AddLogLine("first line");
    EXPECT_TRUE(window->manualTab()->logBox()->toPlainText().contains("first line"));
    window->tabs()->setCurrentIndex(1);
    ctx->log.AddLogLine("second line");
    // With the watcher tab current, the manual box does not receive the line.
    EXPECT_FALSE(window->manualTab()->logBox()->toPlainText().contains("second line"));
    window->tabs()->setCurrentIndex(0);
    window->manualTab()->clearLogs();
    EXPECT_TRUE(window->manualTab()->logBox()->toPlainText().isEmpty());
    EXPECT_EQ(ctx->log.DayLogLines().size(), 2);  // the lists keep them
}

// A saved watch list makes the window open on the watcher tab. There Ctrl+A highlights the single
// watch row and leaves the manual list alone, and new log lines go to the watcher's box.
TEST_F(FormMainTest, WithAWatchListItOpensOnTheFolderWatcherWhichTheEditMenuAndTheLogServe)
{
    WatchList list;
    QDir().mkpath(Work("hot"));
    AddWatchEntry(list, true, Work("hot"), "Same File Path", "*.ppt", "", "No", "-1=PDF Files(*.pdf)");
    ASSERT_TRUE(SaveWatchList(WatchListFilePath(data.path()), list));
    // Auto start is off, so the saved watch is not started when the window opens.
    ctx->settings.autoStartWatch = false;

    auto window = MakeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_EQ(window->tabs()->currentWidget(), window->watchTab());
    ASSERT_TRUE(window->manualTab()->model()->addItem(true, PutText("a.ppt", "x"), "Same File Path", {}, {}, false));

    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window->watchTab()->listView()->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(window->manualTab()->view()->selectionModel()->selectedRows().isEmpty());

    ctx->log.AddLogLine("watch line");
    EXPECT_TRUE(window->watchTab()->logBox()->toPlainText().contains("watch line"));
    EXPECT_FALSE(window->manualTab()->logBox()->toPlainText().contains("watch line"));
}

// Reporting errors turns the log's error lines into one mailto URL. Its encoded form carries the
// file name with the space percent-encoded.
TEST_F(FormMainTest, ReportConversionErrorsMailsTheErrorLines)
{
    auto window = MakeWindow();
    ctx->log.AddErrorLine("Error, Cann't convert /in/a b.pptx! Error Reason is gone");
    window->manualTab()->reportButton()->click();
    ASSERT_EQ(opened.size(), 1);
    const QUrl mail = opened.first();
    EXPECT_EQ(mail.scheme(), "mailto");
    const QByteArray encoded = mail.toEncoded();
    EXPECT_TRUE(encoded.contains("a%20b.pptx")) << encoded.toStdString();
    EXPECT_TRUE(encoded.contains("Slidewright")) << encoded.toStdString();
}

// Choosing the third language entry retranslates tabs and menus in place, keeps the window title
// and stores Language=fr in set.ini. The menu is then read again and French must be the checked
// entry. setLanguage("en") switches back.
TEST_F(FormMainTest, ChoosingFrenchRetranslatesAtOnceAndKeepsTheCaption)
{
    ctx->settings.Load();
    auto window = MakeWindow();
    // The translations are looked up in the locale folder beside the built binary.
    window->setLocaleDir(QFileInfo(QStringLiteral(SLIDEWRIGHT_BINARY)).absolutePath() + QStringLiteral("/locale"));
    QMenu* languages = window->options()->languageMenu();
    QStringList captions;
    for (QAction* action : languages->actions())
        captions << action->text();
    EXPECT_EQ(captions, QStringList({"English", "German", "French"}));
    EXPECT_TRUE(languages->menuAction()->isVisible());

    const QString caption = window->windowTitle();
    languages->actions().at(2)->trigger();
    EXPECT_EQ(window->tabs()->tabText(0), QStringLiteral("Conversion manuelle"));
    EXPECT_EQ(window->tabs()->tabText(1), QStringLiteral("Surveillance de dossiers"));
    // A French menu caption is found, so menu actions are retranslated along with the tabs.
    EXPECT_NE(window->menuAction(QStringLiteral("Ajouter une surveillance")), nullptr);
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_TRUE(SetIniText().contains(QStringLiteral("Language=fr"))) << SetIniText().toStdString();
    // The new menu shows French as the chosen entry.
    EXPECT_TRUE(window->options()->languageMenu()->actions().at(2)->isChecked());

    window->setLanguage(QStringLiteral("en"));
    EXPECT_EQ(window->tabs()->tabText(0), QStringLiteral("Manual Conversion"));
}

// With a locale folder whose only subfolder names no language, just English is listed, and a
// one-entry language menu is hidden.
TEST_F(FormMainTest, LanguageMenuIsHiddenWithOnlyEnglish)
{
    auto window = MakeWindow();
    // "xx" names no language and gets no entry.
    ASSERT_TRUE(QDir().mkpath(Work(QStringLiteral("locale/xx/LC_MESSAGES"))));
    window->setLocaleDir(Work(QStringLiteral("locale")));
    EXPECT_EQ(window->options()->languageMenu()->actions().size(), 1);
    EXPECT_FALSE(window->options()->languageMenu()->menuAction()->isVisible());
}

}  // namespace
}  // namespace sw
