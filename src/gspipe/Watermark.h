#pragma once
#include <QString>

namespace sw {

// The stamp prologue: the compiled-in template with its six placeholders.
QString WatermarkTemplate();

// "1.00 0.00 0.00" for 255: the red, green and blue bytes of a Windows
// colour value (red in the low byte) over 255, two decimals, always a point.
// Empty and error set when the text is not an integer.
QString WatermarkColorToRgb(const QString& colorText, QString* error = nullptr);

// The contents of a PostScript string literal (without the parentheses) that
// draws text as typed: parentheses and backslashes escaped, everything
// outside printable ASCII (and the placeholder brackets) as octal escapes of
// Latin-1; characters Latin-1 lacks become "?".
QString PostScriptStringBody(const QString& text);

// A font name Ghostscript can find: the usual office fonts mapped to the
// standard PostScript families, anything else reduced to a valid name.
QString PostScriptFontName(const QString& fontName);

// The filled prologue for the option block's watermark lines; empty when the
// block asks for no stamp or on error (error then set).
QString BuildWatermarkPrologue(const QString& options, QString* error);

}  // namespace sw
