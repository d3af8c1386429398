#pragma once
#include <QApplication>

// The window tests run on the offscreen platform, one application per
// process.
inline QApplication* EnsureGuiApp()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "slidewright-gui-tests";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}
