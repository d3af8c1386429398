#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace sw {

struct AppContext;

// Runs the windows: given the process arguments, whether the start asks
// for the tray only ("/min") and the files to put on the manual list
// ("--add FILE...", as the desktop's "Open with" passes them); returns the
// exit status. Supplied by the window layer, which the core cannot see.
using WindowRunner = std::function<int(int& argc, char** argv, bool trayOnly, const QStringList& addPaths)>;

// The program: decides the run mode from the arguments, runs it and returns
// the exit status. Without a window runner a windowed start prints the usage.
int RunProgram(int argc, char** argv, const WindowRunner& runWindows = {});

// " " + the release number + " (build ...)", as the caption shows it.
QString VersionText();

// A start with no argument, with "/min" only, or with "--add FILE..." opens
// the windows.
bool IsWindowedStart(const QStringList& arguments);

// What start-up does before any run: the day log, settings, the stored
// interface language, limits and the host check. Returns why the stored
// language's catalogue can not be used (also logged), else empty.
QString PrepareContext(AppContext& ctx);

// Releases the workers and the host, saves the logs; returns the exit
// status (the number of error lines).
int FinishContext(AppContext& ctx);

}  // namespace sw
