#pragma once
#include <QStringList>

namespace sw {

// The windowed and tray starts: builds the application, the main window and
// the tray icon, puts addPaths on the manual list as a drop would, runs
// until the user exits and returns the exit status.
int RunWindows(int& argc, char** argv, bool trayOnly, const QStringList& addPaths);

}  // namespace sw
