#pragma once
#include <QString>

namespace sw {

// The option block travels from the caller to the engine: entries separated
// by CR LF, each engine entry written with a CR LF in front of it.
inline const QString kCrLf = QStringLiteral("\r\n");

// The value of a value entry; the key is given with its leading CR LF and its
// trailing "=" (CR LF "openpassword="). Exact and case-sensitive; the first
// occurrence wins; a value not followed by CR LF reads as empty.
QString FindOptionValue(const QString& key, const QString& options);

// The "textdelimit=" value, 0 when absent. Throws std::invalid_argument when
// the value is not an integer.
int TextDelimitIndex(const QString& options);

// A flag is present when CR LF followed by the word occurs anywhere.
bool HasOptionFlag(const QString& options, const QString& flag);

// Parses a decimal integer the way the engine reads FormatCode and numeric
// option values: an optional minus sign and digits. Throws
// std::invalid_argument with a message naming the text otherwise.
int ParseIntegerText(const QString& text);

}  // namespace sw
