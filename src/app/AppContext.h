#pragma once
#include "app/BatchRun.h"
#include "app/ConversionLog.h"
#include "app/ProgramSettings.h"
#include "gspipe/FormatCatalogue.h"
#include "gspipe/FormatSettings.h"

namespace sw {

// What the main window owns in the windowed program: the settings, the log,
// the format catalogue, the output format settings and the batch run. The
// command line, the watch service and the windows all work on one of these.
struct AppContext {
    explicit AppContext(const QString& dataDirectory)
        : dataDir(dataDirectory), settings(dataDirectory), log(dataDirectory),
          catalogue(DefaultFormatCatalogue()), batch(log, catalogue, gsSettings, settings)
    {
    }

    QString dataDir;
    ProgramSettings settings;
    ConversionLog log;
    FormatCatalogue catalogue;
    GhostscriptSettings gsSettings;
    BatchRun batch;
};

}  // namespace sw
