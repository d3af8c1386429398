#pragma once
#include <QString>

namespace sw {

// The process's own folder under the temporary folder,
// "slidewright-<run id>-<random>", 0700. Everything a run keeps in the
// temporary folder lives inside it: the spool, the office's profile and
// temporary files, each Ghostscript run's temporary folder. Made on first
// use, which also removes the folders of runs that are gone; removed when
// the process ends normally. Empty when it can not be made (reason in
// *error).
QString RunFolder(QString* error = nullptr);

// A socket this process's children make outside the run folder (the
// office's pipes live in /tmp whatever TMPDIR says). Should the process be
// killed, the next run removes it together with the run folder.
void RegisterLeftoverSocket(const QString& path);

// Removes the run folder now (the office must be stopped first). A later
// RunFolder() makes a new one.
void RemoveRunFolder();

// Removes the run folders (and their sockets) in the temporary folder whose
// process is gone. Returns how many were removed.
int RemoveDeadRunFolders();

}  // namespace sw
