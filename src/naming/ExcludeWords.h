#pragma once
#include <QString>

namespace sw {

// True when one of the words (separated by ";" or line breaks) matches the
// whole lower-cased path as a wildcard mask ("*", "?", "[set]"); a plain word
// matches anywhere. Throws std::invalid_argument with
// "'%s' is an invalid mask at (%d)" for an unclosed or empty set.
bool MatchExcludeWords(const QString& path, const QString& words);

}  // namespace sw
