#pragma once
#include "app/BatchRun.h"
#include "app/ProgramSettings.h"
#include "convert/ConversionContext.h"

namespace sw {

// What the main window owns in the windowed program: the settings, the
// conversion context (log, catalogue, output format settings) and the batch
// run. The command line, the watch service and the windows all work on one
// of these.
struct AppContext {
    explicit AppContext(const QString& dataDirectory)
        : dataDir(dataDirectory), settings(dataDirectory), conversion(dataDirectory),
          log(conversion.log), catalogue(conversion.catalogue), gsSettings(conversion.gsSettings),
          batch(conversion)
    {
        conversion.deleteSourceAfterConversion = settings.deleteSourceAfterConversion;
    }

    QString dataDir;
    ProgramSettings settings;
    ConversionContext conversion;
    ConversionLog& log;
    FormatCatalogue& catalogue;
    GhostscriptSettings& gsSettings;
    BatchRun batch;
};

}  // namespace sw
