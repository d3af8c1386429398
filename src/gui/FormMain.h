#pragma once
#include <QMainWindow>

class QTabWidget;

namespace sw {

struct AppContext;
class ManualTab;
class WatchTab;

// The main window: the "Manual Conversion" and "Folder Watcher" tabs, the
// menus and the tray icon. It holds no conversion code: the tabs hand work
// to the conversion service and follow its signals.
class FormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FormMain(AppContext& ctx, QWidget* parent = nullptr);
    ~FormMain() override;

    // Shows the window, or only the tray icon for a "/min" start.
    void showAtStart(bool trayOnly);

    ManualTab* manualTab() const { return m_manualTab; }
    WatchTab* watchTab() const { return m_watchTab; }
    QTabWidget* tabs() const { return m_tabs; }

private:
    AppContext& m_ctx;
    QTabWidget* m_tabs = nullptr;
    ManualTab* m_manualTab = nullptr;
    WatchTab* m_watchTab = nullptr;
};

}  // namespace sw
