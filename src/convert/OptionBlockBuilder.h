#pragma once
#include "convert/ManualSettings.h"
#include "gspipe/FormatCatalogue.h"
#include "gspipe/FormatSettings.h"

#include <QString>

namespace sw {

// The option block for the format at a catalogue index from the settings of
// a run and the output format settings.
QString BuildOptionBlock(const ManualSettings& settings, const FormatCatalogue& catalogue,
                         const GhostscriptSettings& gs, int formatIndex);

}  // namespace sw
