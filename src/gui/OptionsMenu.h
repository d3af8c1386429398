#pragma once
#include <QObject>
#include <QString>

class QAction;
class QMenu;

namespace sw {

struct AppContext;

// The "Option" menu: each entry shows its option's state, and a click flips
// it and writes set.ini at once. "Auto Run At System Startup" also writes or
// removes the autostart entry.
class OptionsMenu : public QObject {
    Q_OBJECT
public:
    OptionsMenu(AppContext& ctx, QMenu* menu, QObject* parent = nullptr);

    // Where the autostart entry goes and which program it starts (tests
    // point these elsewhere); the defaults are the user's autostart folder
    // and this executable.
    void setAutostart(const QString& entryPath, const QString& executable);
    // At start: an option that is on rewrites its entry, so that an entry
    // deleted by hand comes back.
    void recreateAutostartEntry();

    QAction* createLogFileAction() const { return m_createLog; }
    QAction* minimizedTrayAction() const { return m_minimizedTray; }
    QAction* autoRunAction() const { return m_autoRun; }
    QAction* autoStartWatchAction() const { return m_autoStartWatch; }
    QAction* deleteSourceAction() const { return m_deleteSource; }
    QMenu* languageMenu() const { return m_language; }

    void setAutoRun(bool on);

    // "Change GUI Language": English and one radio entry per language folder
    // of `localeDir` that names a known language; shown with more than one.
    void buildLanguageMenu(const QString& localeDir);

signals:
    // The autostart entry could not be written or removed.
    void autostartFailed(const QString& message);
    // A language entry was clicked; the code is its folder's name.
    void languageChosen(const QString& code);

private:
    QAction* addToggle(QMenu* menu, const char* text, const QString& shortcut, bool on);
    void writeOption(const QString& key, bool on);

    AppContext& m_ctx;
    QString m_entryPath;
    QString m_executable;
    QMenu* m_language = nullptr;
    QAction* m_createLog = nullptr;
    QAction* m_minimizedTray = nullptr;
    QAction* m_autoRun = nullptr;
    QAction* m_autoStartWatch = nullptr;
    QAction* m_deleteSource = nullptr;
};

}  // namespace sw
