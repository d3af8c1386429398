#pragma once
#include <QIcon>
#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace sw {

// The program's icon, drawn rather than shipped as a file.
QIcon ProgramIcon();

// The tray icon with its menu (Restore, Minimize, Add Watch, Exit). On a
// desktop without a system tray there is no icon: available() is false and
// the window must stay reachable by itself.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    bool available() const { return m_icon != nullptr; }
    void show();
    void setHint(const QString& text);
    QString hint() const { return m_hint; }
    QMenu* menu() const { return m_menu; }

signals:
    void restoreRequested();
    void minimizeRequested();
    void addWatchRequested();
    void exitRequested();

private:
    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
    QString m_hint;
};

}  // namespace sw
