/*
 * The application's main window puts a manual-conversion tab and a folder-watcher tab under one
 * tab widget, with a menu bar, an options menu and a tray icon around them. Edit menu entries, log
 * lines and tray hints are sent to whichever tab or state is current when they fire. A language
 * change rebuilds every menu and retitles the tabs, but keeps the window caption. The URL opener
 * and message shower can be replaced, and each replacement is passed on to the tabs that need it.
 */
#include "gui/FormMain.h"

#include "app/AppContext.h"
#include "app/Startup.h"
#include "base/DataDirs.h"
#include "base/Language.h"
#include "gui/ManualTab.h"
#include "gui/OptionsMenu.h"
#include "gui/Retranslate.h"
#include "gui/TrayIcon.h"
#include "gui/WatchTab.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

namespace sw {

namespace {

// Returns the action so the caller can connect it; an empty shortcut leaves the action without
// one.
QAction* AddEntry(QMenu* menu, const char* text, const QString& shortcut = QString())
{
    QAction* action = menu->addAction(Tr(text));
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    return action;
}

}  // namespace

// The tabs are created before buildMenus and buildTray because both read their actions and connect
// to their slots.
FormMain::FormMain(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx), m_localeDir(LocaleDir()), m_open(DesktopUrlOpener()), m_showMessage(MessageBoxShower(this))
{
    setWindowTitle(QStringLiteral("Slidewright") + VersionText());
    setWindowIcon(ProgramIcon());
    resize(927, 565);
    // The window is centred on the primary screen when there is one: for 927×565, rect().center()
    // is (463,282), which is subtracted from the screen centre to give the top-left corner.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_tabs = new QTabWidget(this);
    m_manualTab = new ManualTab(ctx, m_tabs);
    m_watchTab = new WatchTab(ctx, m_tabs);
    m_tabs->addTab(m_manualTab, Tr("Manual Conversion"));
    m_tabs->addTab(m_watchTab, Tr("Folder Watcher"));
    setCentralWidget(m_tabs);

    buildMenus();
    buildTray();
    connect(m_manualTab, &ManualTab::helpRequested, this, &FormMain::openHelp);
    connect(m_manualTab, &ManualTab::exitRequested, this, &FormMain::exitProgram);
    connect(&ctx.log, &ConversionLog::lineAdded, this, [this](const QString& line) { routeLogLine(line); });

    // m_options exists only after buildMenus, so this call must follow it.
    m_options->recreateAutostartEntry();
    // A watch list to look after: the program opens on it.
    m_tabs->setCurrentWidget(m_watchTab->rowCount() > 0 ? static_cast<QWidget*>(m_watchTab) : m_manualTab);
}

FormMain::~FormMain() = default;

QString FormMain::homePage()
{
    return QStringLiteral("https://github.com/slidewright/slidewright");
}

// The build order sets the menu-bar order: File, Edit, Manual, Watch, Option, Help. retranslate
// calls this again and replaces m_options.
void FormMain::buildMenus()
{
    buildFileMenu();
    buildEditMenu();
    buildManualMenu();
    buildWatchMenu();
    m_options = new OptionsMenu(m_ctx, menuBar()->addMenu(Tr("&Option")), this);
    connect(m_options, &OptionsMenu::autostartFailed, &m_ctx.log, &ConversionLog::AddLogLine);
    connect(m_options, &OptionsMenu::languageChosen, this, &FormMain::setLanguage);
    m_options->buildLanguageMenu(m_localeDir);
    buildHelpMenu();
}

// The code is saved before it is applied, so it is kept even when SetInterfaceLanguage reports an
// error. The error is shown, and the windows are still retranslated.
void FormMain::setLanguage(const QString& code)
{
    if (code.isEmpty())
        return;
    m_ctx.settings.Write(QStringLiteral("Language"), code);
    const QString error = SetInterfaceLanguage(code, m_localeDir);
    if (!error.isEmpty())
        m_showMessage(Tr(kLocalizationProblem), error, true);
    // Every window, the dialogs too, takes the texts of the new language.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        RetranslateTree(widget);
        // This window gets the event too, and its changeEvent then runs retranslate.
        QEvent event(QEvent::LanguageChange);
        QCoreApplication::sendEvent(widget, &event);
    }
}

// The language menu is rebuilt from the new directory right away, and later language changes use
// the same directory.
void FormMain::setLocaleDir(const QString& dir)
{
    m_localeDir = dir;
    m_options->buildLanguageMenu(dir);
}

// The menus are built again in the new language; the caption is kept.
void FormMain::retranslate()
{
    // The caption is saved here and set again at the end, after the rebuild.
    const QString caption = windowTitle();
    // The click that chose the language still runs in one of these menus:
    // they go once it has returned.
    const QList<QMenu*> menus = menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    menuBar()->clear();
    for (QMenu* menu : menus)
        menu->deleteLater();
    // The old options menu stops signalling this window while it waits for deletion, so only the
    // new one built by buildMenus can choose a language.
    m_options->disconnect(this);
    m_options->deleteLater();
    buildMenus();
    // Tabs are found with indexOf, so the text stays correct even if the tab order changes.
    m_tabs->setTabText(m_tabs->indexOf(m_manualTab), Tr("Manual Conversion"));
    m_tabs->setTabText(m_tabs->indexOf(m_watchTab), Tr("Folder Watcher"));
    m_manualTab->retranslate();
    m_watchTab->retranslate();
    m_tray->setHint(idleHint());
    setWindowTitle(caption);
}

void FormMain::buildFileMenu()
{
    QMenu* menu = menuBar()->addMenu(Tr("&File"));
    connect(AddEntry(menu, "View result log"), &QAction::triggered, this, &FormMain::viewResultLog);
    menu->addSeparator();
    connect(AddEntry(menu, "&Exit", QStringLiteral("Alt+F4")), &QAction::triggered, this, &FormMain::exitProgram);
}

// The empty shortcut of Invert Selection becomes an empty QString, so AddEntry gives it no
// shortcut.
void FormMain::buildEditMenu()
{
    QMenu* menu = menuBar()->addMenu(Tr("&Edit"));
    // Each entry acts on the list of the tab that is showing.
    struct Entry {
        const char* text;
        const char* shortcut;
        void (ManualTab::*manual)();
        void (WatchTab::*watch)();
    };
    const Entry entries[] = {
        {"Select All", "Ctrl+A", &ManualTab::selectAllRows, &WatchTab::selectAllRows},
        {"Invert Selection", "", &ManualTab::invertSelection, &WatchTab::invertSelection},
        {"Check", "F5", &ManualTab::checkSelectedRows, &WatchTab::checkSelectedRows},
        {"Uncheck", "F6", &ManualTab::uncheckSelectedRows, &WatchTab::uncheckSelectedRows},
        {"Delete", "Del", &ManualTab::deleteSelectedRows, &WatchTab::deleteSelectedRows},
    };
    for (const Entry& entry : entries) {
        // A separator is added before Delete, which sets it apart from the selection entries.
        if (QByteArray(entry.text) == "Delete")
            menu->addSeparator();
        QAction* action = AddEntry(menu, entry.text, QString::fromLatin1(entry.shortcut));
        // The lambda copies entry and checks the showing tab each time it fires, not when the menu
        // is built.
        connect(action, &QAction::triggered, this, [this, entry] {
            if (watchTabShowing())
                (m_watchTab->*entry.watch)();
            else
                (m_manualTab->*entry.manual)();
        });
    }
}

// The menu adds the tab's own action objects, so choosing an entry here is the same as using it in
// the tab. Only Convert and Stop keep the text the tab gave them.
void FormMain::buildManualMenu()
{
    QMenu* menu = menuBar()->addMenu(Tr("&Manual"));
    TrBind(m_manualTab->addFilesAction(), "text", "&Add Files");
    m_manualTab->addFilesAction()->setShortcut(QKeySequence(QStringLiteral("F2")));
    TrBind(m_manualTab->addFoldersAction(), "text", "Add &Folders");
    m_manualTab->addFoldersAction()->setShortcut(QKeySequence(QStringLiteral("F3")));
    m_manualTab->convertAction()->setShortcut(QKeySequence(QStringLiteral("F4")));
    menu->addAction(m_manualTab->addFilesAction());
    menu->addAction(m_manualTab->addFoldersAction());
    menu->addSeparator();
    menu->addAction(m_manualTab->convertAction());
    menu->addAction(m_manualTab->stopAction());
}

// These entries always act on the watch tab, whichever tab is showing, unlike the Edit entries.
void FormMain::buildWatchMenu()
{
    QMenu* menu = menuBar()->addMenu(Tr("&Watch"));
    connect(AddEntry(menu, "Add Watch", QStringLiteral("Ctrl+F1")), &QAction::triggered, m_watchTab,
            &WatchTab::addWatch);
    connect(AddEntry(menu, "Edit Watch", QStringLiteral("Ctrl+F2")), &QAction::triggered, m_watchTab,
            &WatchTab::editWatch);
    menu->addSeparator();
    connect(AddEntry(menu, "Start Watch", QStringLiteral("Ctrl+F5")), &QAction::triggered, m_watchTab,
            &WatchTab::startWatch);
    connect(AddEntry(menu, "Stop Watch", QStringLiteral("Ctrl+F6")), &QAction::triggered, m_watchTab,
            &WatchTab::stopWatch);
}

void FormMain::buildHelpMenu()
{
    QMenu* menu = menuBar()->addMenu(Tr("&Help"));
    connect(AddEntry(menu, "Contents", QStringLiteral("F1")), &QAction::triggered, this, &FormMain::openHelp);
    connect(AddEntry(menu, "How to use CommandLine"), &QAction::triggered, this, &FormMain::openCommandLineHelp);
    connect(AddEntry(menu, "License Agreement"), &QAction::triggered, this, &FormMain::openLicense);
    menu->addSeparator();
    connect(AddEntry(menu, "Goto Product Home Page"), &QAction::triggered, this, &FormMain::openHomePage);
    connect(AddEntry(menu, "About"), &QAction::triggered, this, &FormMain::showAbout);
}

// The tray can restore, minimise, add a watch or exit, and it uses the same slots as the menus.
void FormMain::buildTray()
{
    m_tray = new TrayIcon(this);
    m_tray->setHint(idleHint());
    connect(m_tray, &TrayIcon::restoreRequested, this, &FormMain::restoreFromTray);
    connect(m_tray, &TrayIcon::minimizeRequested, this, &FormMain::minimizeToTray);
    connect(m_tray, &TrayIcon::addWatchRequested, m_watchTab, &WatchTab::addWatch);
    connect(m_tray, &TrayIcon::exitRequested, this, &FormMain::exitProgram);
    // The hint says what is being converted, and "Idle" again afterwards.
    connect(&m_ctx.batch, &BatchRun::statusChanged, this,
            [this](const QString& text) { m_tray->setHint(text.isEmpty() ? idleHint() : text); });
}

QString FormMain::idleHint() const
{
    return Tr("Idle, ") + QStringLiteral("Slidewright") + VersionText();
}

// The search goes one menu level deep and ignores top-level actions that have no menu. It compares
// text with ampersands removed, so "Exit" finds "&Exit". It returns the first match, or nullptr if
// there is none.
QAction* FormMain::menuAction(const QString& text) const
{
    for (QAction* top : menuBar()->actions()) {
        if (!top->menu())
            continue;
        for (QAction* action : top->menu()->actions())
            if (QString(action->text()).remove(u'&') == text)
                return action;
    }
    return nullptr;
}

bool FormMain::watchTabShowing() const
{
    return m_tabs->currentWidget() == m_watchTab;
}

// A line that arrives while the watch tab is showing is not added to the manual tab's box, even if
// the user switches tabs later.
void FormMain::routeLogLine(const QString& line)
{
    // The box of the tab that is showing when the line comes; the watch tab
    // takes its own.
    if (!watchTabShowing())
        m_manualTab->appendLog(line);
}

// The opener is copied into m_open and then moved to the manual tab, so both use the same opener.
void FormMain::setUrlOpener(UrlOpener opener)
{
    m_open = opener;
    m_manualTab->setUrlOpener(std::move(opener));
}

// The watch tab gets a wrapper that ignores its widget argument and shows each message under the
// title "Error" with the flag set to true.
void FormMain::setMessageShower(MessageShower shower)
{
    m_showMessage = shower;
    m_watchTab->setErrorReporter(
        [shower](QWidget*, const QString& message) { shower(Tr("Error"), message, true); });
    m_manualTab->setMessageShower(std::move(shower));
}

// The tray is shown first. The window starts hidden only when the tray is available; otherwise it
// is shown even if trayOnly is set.
void FormMain::showAtStart(bool trayOnly)
{
    m_tray->show();
    const bool hidden = (trayOnly || m_ctx.settings.minimizedTrayIcon) && m_tray->available();
    if (!hidden)
        show();
}

void FormMain::restoreFromTray()
{
    showNormal();
    raise();
    activateWindow();
}

void FormMain::minimizeToTray()
{
    showMinimized();
}

void FormMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // m_options is null until buildMenus has run, so a LanguageChange that arrives earlier does
    // not try to rebuild menus that do not exist yet.
    if (event->type() == QEvent::LanguageChange && m_options)
        retranslate();
    // Minimised, the program lives in the tray; without one it stays in the
    // task bar.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray->available())
        QTimer::singleShot(0, this, &QWidget::hide);
}

void FormMain::exitProgram()
{
    close();
    // A window hidden in the tray closes no last window: end the loop here.
    QCoreApplication::quit();
}

void FormMain::openHelp()
{
    // Help is the local help.htm in the resource directory. The command-line help opens the same
    // file at its "Faq" anchor.
    m_open(QUrl::fromLocalFile(ResourceDir() + QStringLiteral("/help.htm")));
}

void FormMain::openCommandLineHelp()
{
    QUrl url = QUrl::fromLocalFile(ResourceDir() + QStringLiteral("/help.htm"));
    url.setFragment(QStringLiteral("Faq"));
    m_open(url);
}

void FormMain::openLicense()
{
    m_open(QUrl::fromLocalFile(ResourceDir() + QStringLiteral("/License.txt")));
}

void FormMain::openHomePage()
{
    m_open(QUrl(homePage()));
}

void FormMain::showAbout()
{
    m_showMessage(Tr("About"),
                  QStringLiteral("Slidewright") + VersionText() + QStringLiteral("\n\n")
                      + Tr("Converts presentations to PDF and image formats with LibreOffice and Ghostscript.")
                      + QStringLiteral("\n") + homePage(),
                  false);
}

void FormMain::viewResultLog()
{
    // The log file for the current day, as named by the conversion log, is opened.
    m_open(QUrl::fromLocalFile(m_ctx.log.DayLogFileName()));
}

}  // namespace sw
