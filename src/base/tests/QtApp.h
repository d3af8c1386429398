#pragma once
#include <QCoreApplication>

// Tests that run an event loop need one application object per process.
inline QCoreApplication* EnsureQtApp()
{
    if (auto* app = QCoreApplication::instance())
        return app;
    static int argc = 1;
    static char name[] = "slidewright-tests";
    static char* argv[] = {name, nullptr};
    return new QCoreApplication(argc, argv);
}
