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
        ApplySettings();
        // The limits, the Ghostscript path and the number of workers take
        // effect when they change, not only at start.
        QObject::connect(&settings, &ProgramSettings::changed, &batch, [this] { ApplySettings(); });
    }

    void ApplySettings()
    {
        conversion.deleteSourceAfterConversion = settings.deleteSourceAfterConversion;
        conversion.service.setSettings(settings.ServiceSettingsFromOptions());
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
