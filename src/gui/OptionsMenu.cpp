/*
 * Builds the Options menu's checkable entries from the program settings and writes each toggle
 * back to the settings under its key. The log toggle also switches logging at once, and the
 * auto-run toggle writes or removes the autostart entry, reporting a failure through
 * autostartFailed. The language submenu is rebuilt from the folder names under a locale directory
 * and only reports a choice through languageChosen. The autostart entry path and executable start
 * as the platform's entry path and the running program, and setAutostart replaces them for later
 * calls.
 */
#include "gui/OptionsMenu.h"

#include "app/AppContext.h"
#include "app/Autostart.h"
#include "base/Language.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QLocale>
#include <QCoreApplication>
#include <QMenu>

namespace sw {

namespace {

// Settings keys under which the toggles are written; they differ from the menu captions.
const QString kCreateLogFile = QStringLiteral("Create Log File");
const QString kMinimizedTray = QStringLiteral("Minimized TrayIcon");
const QString kAutoRun = QStringLiteral("Auto Run At Startup");
const QString kAutoStartWatch = QStringLiteral("Auto Start Watch When Run");
const QString kDeleteSource = QStringLiteral("Delete Source File After Conversion");

}  // namespace

OptionsMenu::OptionsMenu(AppContext& ctx, QMenu* menu, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_entryPath(AutostartEntryPath()),
      m_executable(QCoreApplication::applicationFilePath())
{
    const ProgramSettings& s = ctx.settings;
    m_language = menu->addMenu(Tr("Change GUI Language"));
    // addToggle translates the caption; an empty shortcut leaves the action without one.
    m_createLog = addToggle(menu, "Create &Log File", QString(), s.createLogFile);
    menu->addSeparator();
    m_minimizedTray = addToggle(menu, "Minimized as a TrayIcon when run", QStringLiteral("Ctrl+F8"),
                                s.minimizedTrayIcon);
    m_autoRun = addToggle(menu, "Auto Run At System Startup", QStringLiteral("Ctrl+F9"), s.autoRunAtStartup);
    m_autoStartWatch = addToggle(menu, "Auto Start Watch When Run", QStringLiteral("Ctrl+F10"), s.autoStartWatch);
    m_deleteSource = addToggle(menu, "Delete Source Files After Conversion", QStringLiteral("Ctrl+F11"),
                               s.deleteSourceAfterConversion);

    connect(m_createLog, &QAction::triggered, this, [this](bool on) {
        writeOption(kCreateLogFile, on);
        m_ctx.log.SetCreateLogFile(on);
    });
    connect(m_minimizedTray, &QAction::triggered, this, [this](bool on) { writeOption(kMinimizedTray, on); });
    // Auto run goes through setAutoRun because the autostart entry has to change along with the
    // setting.
    connect(m_autoRun, &QAction::triggered, this, &OptionsMenu::setAutoRun);
    connect(m_autoStartWatch, &QAction::triggered, this, [this](bool on) { writeOption(kAutoStartWatch, on); });
    // The batch run and the watches read it from the settings when it changes.
    connect(m_deleteSource, &QAction::triggered, this, [this](bool on) { writeOption(kDeleteSource, on); });
}

QAction* OptionsMenu::addToggle(QMenu* menu, const char* text, const QString& shortcut, bool on)
{
    QAction* action = menu->addAction(Tr(text));
    action->setCheckable(true);
    action->setChecked(on);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    return action;
}

void OptionsMenu::buildLanguageMenu(const QString& localeDir)
{
    m_language->clear();
    // A QActionGroup is exclusive by default, so checking one language unchecks the others.
    auto* group = new QActionGroup(m_language);
    const QString current = InterfaceLanguage();
    auto add = [&](const QString& caption, const QString& code) {
        QAction* action = m_language->addAction(caption);
        action->setCheckable(true);
        action->setData(code);
        action->setChecked(code == current);
        group->addAction(action);
        // The code is captured by value, so each action reports its own code.
        connect(action, &QAction::triggered, this, [this, code] { emit languageChosen(code); });
    };
    // Language names stay in English, so that each reads the same to everyone.
    add(QStringLiteral("English"), QStringLiteral("en"));
    // Each subfolder name, sorted by name, is taken as a locale code.
    const QStringList folders = QDir(localeDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& code : folders) {
        const QLocale::Language language = QLocale(code).language();
        // Skips names with a dot, names QLocale maps to C, and English, which is always added
        // first; a folder named "de", for example, adds "German".
        if (code.contains(u'.') || language == QLocale::C || language == QLocale::English)
            continue;
        add(QLocale::languageToString(language), code);
    }
    // The submenu shows only when at least one language besides English was found.
    m_language->menuAction()->setVisible(m_language->actions().size() > 1);
}

void OptionsMenu::writeOption(const QString& key, bool on)
{
    m_ctx.settings.WriteBool(key, on);
}

void OptionsMenu::setAutostart(const QString& entryPath, const QString& executable)
{
    m_entryPath = entryPath;
    m_executable = executable;
}

void OptionsMenu::setAutoRun(bool on)
{
    // Set explicitly so that a direct call, not only a menu trigger, keeps the check mark in step
    // with the setting.
    m_autoRun->setChecked(on);
    writeOption(kAutoRun, on);
    // An empty message means the entry was written or removed without error.
    const QString message = on ? WriteAutostartEntry(m_entryPath, m_executable) : RemoveAutostartEntry(m_entryPath);
    if (!message.isEmpty())
        emit autostartFailed(message);
}

void OptionsMenu::recreateAutostartEntry()
{
    // Does nothing when auto run is off; otherwise writes the entry again from the current path
    // and executable.
    if (!m_ctx.settings.autoRunAtStartup)
        return;
    const QString message = WriteAutostartEntry(m_entryPath, m_executable);
    if (!message.isEmpty())
        emit autostartFailed(message);
}

}  // namespace sw
