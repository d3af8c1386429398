#pragma once
#include "gspipe/FormatSettings.h"

#include <QStringList>

namespace sw {

// A watch row's own output format settings ("NAME=VALUE") over the run's:
// applied to the given copy and rebuilt. Passwords come from their "@FILE"
// when the row converts, so none is ever stored. Empty on success, else the
// error line.
QString ApplyRowSettings(GhostscriptSettings& settings, const QStringList& assignments);

// The checks before a row is stored: names, values, the settings that
// exclude each other, no line breaks, and passwords only as a readable
// "@FILE" (a watch has no standard input).
QString CheckRowSettings(const QStringList& assignments);

}  // namespace sw
