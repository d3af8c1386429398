#pragma once
#include <QString>

namespace sw {

// The thirteen catalogue codes that Ghostscript writes (and for which PS, EPS,
// PDF and PRN sources skip the host).
bool IsGhostscriptCode(int code);

// One conversion: the direct Ghostscript road for page-description sources,
// otherwise open in the host, render into the spool file, run Ghostscript.
bool DriveConversion(const QString& source, const QString& destination, const QString& formatCode,
                     const QString& options, QString& message);

}  // namespace sw
