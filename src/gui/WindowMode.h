#pragma once

namespace sw {

// The windowed and tray starts: builds the application, the main window and
// the tray icon, runs until the user exits and returns the exit status.
int RunWindows(int& argc, char** argv, bool trayOnly);

}  // namespace sw
