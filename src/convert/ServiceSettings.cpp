/*
 * Both counts are clamped to 1..4: for example, eight cores give 4, and parallelConversions 0
 * gives 1.
 */
#include "convert/ServiceSettings.h"

#include <QThread>

#include <algorithm>

namespace sw {

namespace {
constexpr int kMaxWorkers = 4;
}

int ServiceSettings::DefaultParallelConversions()
{
    return std::clamp(QThread::idealThreadCount(), 1, kMaxWorkers);
}

int ServiceSettings::Workers() const
{
    return std::clamp(parallelConversions, 1, kMaxWorkers);
}

}  // namespace sw
