#pragma once
#include <QDateTime>
#include <QString>

namespace sw {

// Date/time expansion of a format text (yyyy, mm, dd, hh, nn, ss, zzz, am/pm,
// locale names and formats, quoted literals), at most 256 characters.
QString FormatDateTime(const QString& format, const QDateTime& time);

// The pattern expanded with the time, then every "*" replaced by the source's
// file name without extension.
QString ExpandNamePattern(const QString& pattern, const QString& source, const QDateTime& time);

}  // namespace sw
