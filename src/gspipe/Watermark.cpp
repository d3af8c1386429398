/*
 * Turns watermark options into a PostScript prologue for Ghostscript. BuildWatermarkPrologue reads
 * the text, font name, size and colour from the option block and checks the size and colour. It
 * then fills the compiled-in template's bracketed placeholders with escaped text, a PostScript
 * font name, the size and an "r g b" colour. An empty watermark text means no prologue and no
 * error.
 */
#include "gspipe/Watermark.h"

#include "base/Language.h"
#include "base/OptionBlock.h"
#include "gspipe/Ghostscript.h"

#include <QHash>
#include <QRegularExpression>

#include <stdexcept>

namespace sw {

namespace {

// The template text comes from an included file; WatermarkTemplate returns it read as Latin-1.
const char kTemplate[] =
#include "gspipe/WatermarkTemplate.inc"
    ;

// Turns a colour byte into a 0 to 1 fraction with two decimals: 255 gives "1.00" and 17 gives
// "0.07".
QString Component(int byte)
{
    return QString::number(byte / 255.0, 'f', 2);
}

}  // namespace

QString WatermarkTemplate()
{
    return QString::fromLatin1(kTemplate);
}

QString WatermarkColorToRgb(const QString& colorText, QString* error)
{
    int value = 0;
    // A std::invalid_argument from ParseIntegerText becomes the error text and an empty result,
    // which is how callers detect failure. The low byte is red: 0x332211 gives "0.07 0.13 0.20".
    try {
        value = ParseIntegerText(colorText);
    } catch (const std::invalid_argument& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return {};
    }
    return Component(value & 0xFF) + u' ' + Component((value >> 8) & 0xFF) + u' '
           + Component((value >> 16) & 0xFF);
}

QString PostScriptStringBody(const QString& text)
{
    QString out;
    // Works per code point. Printable ASCII other than "[" and "]" is kept, and "(", ")" and "\"
    // get a backslash. Other codes up to 0xFF become three-digit octal ("é" gives \351, "[" gives
    // \133), and anything above becomes "?".
    for (const char32_t c : text.toUcs4()) {
        if (c == U'(' || c == U')' || c == U'\\') {
            out += u'\\';
            out += QChar(c);
        } else if (c >= 0x20 && c < 0x7F && c != U'[' && c != U']') {
            out += QChar(c);
        } else if (c <= 0xFF) {
            // Octal keeps "[" out of the text, so no placeholder can match.
            out += QStringLiteral("\\%1").arg(uint(c), 3, 8, QLatin1Char('0'));
        } else {
            out += u'?';
        }
    }
    return out;
}

QString PostScriptFontName(const QString& fontName)
{
    static const QHash<QString, QString> families = {
        {"arial", "Helvetica"},           {"helvetica", "Helvetica"},
        {"verdana", "Helvetica"},         {"tahoma", "Helvetica"},
        {"calibri", "Helvetica"},         {"segoeui", "Helvetica"},
        {"microsoftsansserif", "Helvetica"}, {"liberationsans", "Helvetica"},
        {"dejavusans", "Helvetica"},      {"arialblack", "Helvetica-Bold"},
        {"arialbold", "Helvetica-Bold"},  {"timesnewroman", "Times-Roman"},
        {"times", "Times-Roman"},         {"georgia", "Times-Roman"},
        {"cambria", "Times-Roman"},       {"garamond", "Times-Roman"},
        {"liberationserif", "Times-Roman"}, {"timesnewromanbold", "Times-Bold"},
        {"couriernew", "Courier"},        {"courier", "Courier"},
        {"consolas", "Courier"},          {"lucidaconsole", "Courier"},
        {"liberationmono", "Courier"},    {"couriernewbold", "Courier-Bold"},
        {"symbol", "Symbol"},
    };
    // The lookup key drops blanks, "_" and "-" and ignores case: "Times New Roman" finds
    // Times-Roman.
    QString key = fontName;
    key.remove(QRegularExpression(QStringLiteral("[\\s_-]")));
    const auto it = families.constFind(key.toLower());
    if (it != families.constEnd())
        return it.value();
    // Anything else must at least be one PostScript name token.
    QString name = fontName;
    // Unknown names keep only letters, digits and ".+_-": "My Font!" becomes MyFont. If nothing is
    // left, Helvetica is used.
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9.+_-]")));
    return name.isEmpty() ? QStringLiteral("Helvetica") : name;
}

QString BuildWatermarkPrologue(const QString& options, QString* error)
{
    const QString text = ReadOptionValue(options, QStringLiteral("watermarkstring="));
    if (text.isEmpty())
        return {};
    const QString font = ReadOptionValue(options, QStringLiteral("watermarkfontname="));
    const QString size = ReadOptionValue(options, QStringLiteral("watermarkfontsize="));
    const QString color = ReadOptionValue(options, QStringLiteral("watermarkfontcolor="));

    // The size goes into the program as a number token, so it must be one.
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    // Digits with an optional fraction, above zero: "12" and "10.5" pass, while "0", "-3", "1e2"
    // and an empty size fail.
    if (!number.match(size).hasMatch() || size.toDouble() <= 0) {
        if (error)
            *error = TrFormat("watermark font size is not a number: %s", {size});
        return {};
    }
    QString colorError;
    const QString rgb = WatermarkColorToRgb(color, &colorError);
    if (rgb.isEmpty()) {
        if (error)
            *error = colorError;
        return {};
    }

    QString prologue = WatermarkTemplate();
    // An empty template gives an empty prologue without setting error.
    if (prologue.isEmpty())
        return {};
    // Each replace fills every occurrence of its placeholder.
    prologue.replace(QStringLiteral("[STAMPSTRING]"), PostScriptStringBody(text));
    prologue.replace(QStringLiteral("[FONTNAME]"), PostScriptFontName(font));
    prologue.replace(QStringLiteral("[FONTSIZE]"), size);
    prologue.replace(QStringLiteral("[FONTCOLOR]"), rgb);
    // The outline thickness is fixed at zero.
    prologue.replace(QStringLiteral("[STAMPOUTLINEFONTTHICKNESS]"), QStringLiteral("0"));
    // The outline is what shows; an invisible copy of the text on the same
    // line makes the stamp part of a PDF's text, so it can be searched.
    prologue.replace(QStringLiteral("[USEOUTLINEFONT]"),
                     QStringLiteral("dup true charpath stroke x y moveto /.settextrenderingmode where "
                                    "{pop 3 .settextrenderingmode show 0 .settextrenderingmode} {pop} ifelse"));
    return prologue;
}

}  // namespace sw
