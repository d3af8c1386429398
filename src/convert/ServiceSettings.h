#pragma once
#include "engine/Host.h"

#include <QString>

namespace sw {

// What the conversion service runs with; replaced whenever the settings
// change, taking effect for the jobs that start afterwards.
struct ServiceSettings {
    int parallelConversions = DefaultParallelConversions();
    EngineLimits limits;
    QString ghostscriptPath;  // set.ini "Ghostscript Path"; empty: located

    // The number of cores, at most four: each worker runs its own office.
    static int DefaultParallelConversions();
    // Clamped to 1..4.
    int Workers() const;
};

}  // namespace sw
