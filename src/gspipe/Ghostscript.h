#pragma once
#include "base/CancelToken.h"

#include <QString>

namespace sw {

// The value of the first line of the block that begins with key, with every
// occurrence of the key removed from that line. Lines split at CR LF, CR, LF.
QString ReadOptionValue(const QString& options, const QString& key);

// The Ghostscript console program: ResourceDir()/gs/bin/gs when present, else
// the set.ini value "Ghostscript Path" (given here) when set, else gs on the
// search path. Empty when none is found.
QString LocateGhostscriptConsole(const QString& configuredPath = {});

// Process-wide: the located console program, filled by InitGhostscriptPipeline.
QString GhostscriptConsolePath();
void SetConfiguredGhostscriptPath(const QString& path);  // set.ini "Ghostscript Path"

// Makes sure the spool folder exists and locates Ghostscript. Empty on
// success, else the message (the printer message or the one that names the
// Debian package ghostscript).
QString InitGhostscriptPipeline();

// One Ghostscript run: input (PostScript, EPS or PDF) into output with the
// option block's "ghostscript=", "filenameformat=" and watermark lines.
// Bounded by timeLimitSec (0: no limit) and ended early when cancel is.
// Empty on success, else the reason. On failure nothing is left at the
// output path (nor page files).
QString RunGhostscript(const QString& gsPath, const QString& input, const QString& output,
                       const QString& options, int timeLimitSec = 600,
                       const CancelToken& cancel = CancelToken());

// The error text of Ghostscript's console output: the rest of the first line
// holding "****" at its second character or later, or beginning with
// "Error:". Notices about a repaired file are not errors.
QString ScanGhostscriptOutput(const QString& output);

}  // namespace sw
