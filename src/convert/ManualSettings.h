#pragma once
#include <QString>

namespace sw {

// The conversion settings of the Manual Conversion tab (and of a
// command-line run).
struct ManualSettings {
    int formatIndex = 0;
    int textDelimit = -1;
    QString openPassword;
    QString workbookPassword;
    QString worksheetPassword;
    bool runPlugin = false;
    bool pluginSave = false;
    bool appointedSheet = false;
    int sheet = 1;
    bool pagesFromTo = false;
    int pageFrom = 0;
    int pageTo = 0;
};

}  // namespace sw
