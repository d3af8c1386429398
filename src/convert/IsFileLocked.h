#pragma once
#include <QString>

namespace sw {

// True when the file exists and some process still has it open for writing
// (or it cannot be opened at all); false when it does not exist.
bool IsFileLocked(const QString& path);

}  // namespace sw
