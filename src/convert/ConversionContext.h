#pragma once
#include "convert/ConversionLog.h"
#include "convert/ConversionService.h"
#include "convert/ManualSettings.h"
#include "gspipe/FormatCatalogue.h"
#include "gspipe/FormatSettings.h"

namespace sw {

// What every client of a conversion (the batch run, the command line, the
// watches) shares: the log, the conversion service, the format catalogue,
// the output format settings of the run and the conversion settings.
struct ConversionContext {
    explicit ConversionContext(const QString& dataDirectory)
        : log(dataDirectory), service(log), catalogue(DefaultFormatCatalogue())
    {
    }

    ConversionLog log;
    ConversionService service;
    FormatCatalogue catalogue;
    GhostscriptSettings gsSettings;
    ManualSettings settings;
    bool deleteSourceAfterConversion = false;
};

}  // namespace sw
