#pragma once
#include <QStringList>

namespace sw {

struct AppContext;

// `slidewright --watch`: runs every checked row of watcher.ini without a
// window until SIGINT or SIGTERM. 1 when there is nothing to watch.
int RunWatchService(AppContext& ctx);

// `slidewright --add-watch SOURCE RULE FILTERS FORMAT [--exclude WORDS]
// [--subfolders]` (args are those after --add-watch): appends a checked row.
int AddWatchCommand(AppContext& ctx, const QStringList& args);

// `slidewright --list-watches`: prints the rows of watcher.ini.
int ListWatchesCommand(AppContext& ctx);

}  // namespace sw
