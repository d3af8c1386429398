#pragma once
#include <QString>

namespace sw {

// The user's state: set.ini, watcher.ini, error.log, the day logs.
// $SLIDEWRIGHT_HOME, else the executable's folder when a file named
// "portable" stands beside it, else $XDG_CONFIG_HOME/slidewright.
// Created on first use. Always ends without a trailing "/".
QString DataDir();

// Read-only resources: help.htm, License.txt, locale/, an optional gs/bin/gs.
// The executable's folder in a build tree, <prefix>/share/slidewright when
// installed.
QString ResourceDir();

// Folder for the process's private runtime files (locks). Never empty.
QString RuntimeDir();

}  // namespace sw
