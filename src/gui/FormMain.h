#pragma once
#include "gui/DesktopOpener.h"

#include <QMainWindow>

class QAction;
class QTabWidget;

namespace sw {

struct AppContext;
class ManualTab;
class OptionsMenu;
class TrayIcon;
class WatchTab;

// The main window: the "Manual Conversion" and "Folder Watcher" tabs, the
// menus and the tray icon. It holds no conversion code: the tabs hand work
// to the conversion service and follow its signals.
class FormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FormMain(AppContext& ctx, QWidget* parent = nullptr);
    ~FormMain() override;

    // Shows the window, or only the tray icon for a "/min" start or when
    // "Minimized as a TrayIcon when run" is on; without a system tray the
    // window is always shown, or the program could not be reached.
    void showAtStart(bool trayOnly);

    // Replaces the desktop hand-over (help, logs, outputs, mail) and the
    // message boxes, for this window and its tabs.
    void setUrlOpener(UrlOpener opener);
    void setMessageShower(MessageShower shower);

    ManualTab* manualTab() const { return m_manualTab; }
    WatchTab* watchTab() const { return m_watchTab; }
    QTabWidget* tabs() const { return m_tabs; }
    TrayIcon* trayIcon() const { return m_tray; }
    OptionsMenu* options() const { return m_options; }
    // A menu entry by its text without "&" (tests, menus built elsewhere).
    QAction* menuAction(const QString& text) const;

    // The product's home page, the one address of the project.
    static QString homePage();

public slots:
    void restoreFromTray();
    void minimizeToTray();
    void exitProgram();
    void openHelp();
    void openCommandLineHelp();
    void openLicense();
    void openHomePage();
    void showAbout();
    void viewResultLog();
    // Stores the language code and shows every open window in it at once;
    // the caption stays as it is.
    void setLanguage(const QString& code);
    // Where the language folders are looked for (tests use the build's).
    void setLocaleDir(const QString& dir);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void retranslate();
    void buildFileMenu();
    void buildEditMenu();
    void buildManualMenu();
    void buildWatchMenu();
    void buildHelpMenu();
    void buildTray();
    void routeLogLine(const QString& line);
    bool watchTabShowing() const;
    QString idleHint() const;

    AppContext& m_ctx;
    QTabWidget* m_tabs = nullptr;
    ManualTab* m_manualTab = nullptr;
    WatchTab* m_watchTab = nullptr;
    OptionsMenu* m_options = nullptr;
    TrayIcon* m_tray = nullptr;
    QString m_localeDir;
    UrlOpener m_open;
    MessageShower m_showMessage;
};

}  // namespace sw
