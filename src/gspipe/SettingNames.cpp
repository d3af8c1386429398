/*
 * Maps setting names such as "png.resolution" onto fields of GhostscriptSettings through a table
 * of bindings, built on first use, each pairing the public description with member pointers into
 * the settings. ApplySetting splits NAME=VALUE, finds the binding regardless of case and lets
 * ApplyValue check the value against the binding's kind before storing it. SettingValue reads a
 * field back in the form --set accepts, and SettingListing prints every binding with the value a
 * default-constructed settings object holds. Choices kept as flags and colours stored with red in
 * the low byte are converted one way on input and back the other way on output.
 */
#include "gspipe/SettingNames.h"

#include "base/Language.h"

#include <QRegularExpression>

namespace sw {

namespace {

using G = GhostscriptSettings;

// One table row; the kind in info decides which member pointers are used. Choice, Integer, Text
// and Color use text. Switch uses flag, and a Choice with flag set stores index 1 as true.
// Password uses both text and enable.
struct Binding {
    SettingName info;
    QString G::*text = nullptr;  // the field a text, choice or number goes into
    bool G::*flag = nullptr;     // switches; a two-entry choice kept as a flag
    bool G::*enable = nullptr;   // passwords: whether the password is used
};


// Helpers for the common rows; each fills info and one field pointer and leaves the others null.
// AddRaster passes a null name, which becomes an empty string and is replaced right after.
Binding Choice(const char* name, QString G::*field, QStringList values, const char* help)
{
    return {{QString::fromLatin1(name), SettingKind::Choice, std::move(values), 0, 0, QString::fromLatin1(help)}, field};
}

Binding Number(const char* name, QString G::*field, int minimum, int maximum, const char* help)
{
    return {{QString::fromLatin1(name), SettingKind::Integer, {}, minimum, maximum, QString::fromLatin1(help)}, field};
}

Binding Text(const char* name, QString G::*field, const char* help)
{
    return {{QString::fromLatin1(name), SettingKind::Text, {}, 0, 0, QString::fromLatin1(help)}, field};
}

Binding Switch(const char* name, bool G::*field, const char* help)
{
    // A switch's choices "on" and "off" serve the listing; ApplyValue reads switches through
    // ReadSwitch, not through this list.
    return {{QString::fromLatin1(name), SettingKind::Switch, {QStringLiteral("on"), QStringLiteral("off")}, 0, 0,
             QString::fromLatin1(help)},
            nullptr, field};
}

// One raster page: its colour types, resolution and page file names.
void AddRaster(std::vector<Binding>& list, const char* page, QString G::*device, QStringList devices,
               QString G::*resolution, QString G::*fileNameFormat)
{
    // Each call appends three rows in a fixed order (color, resolution, filenameformat), named
    // after the page, e.g. "tiff.resolution".
    const QString p = QString::fromLatin1(page);
    list.push_back(Choice(nullptr, device, std::move(devices), TrNoop("colour type (Ghostscript device)")));
    list.back().info.name = p + QStringLiteral(".color");
    list.push_back(Number(nullptr, resolution, 1, 4000, "resolution in dpi"));
    list.back().info.name = p + QStringLiteral(".resolution");
    list.push_back(Text(nullptr, fileNameFormat, "page file name after the source's name, with a printf page number"));
    list.back().info.name = p + QStringLiteral(".filenameformat");
}

// The push order is the order of SettingNames and of the listing. Each field pointer must match
// its kind, since ApplyValue and SettingValue dereference the pointer that kind calls for.
std::vector<Binding> BuildBindings()
{
    std::vector<Binding> b;
    AddRaster(b, "png", &G::pngDevice, {"pngalpha", "png16m", "pnggray", "png256", "png16", "pngmono"},
              &G::pngResolution, &G::pngFileNameFormat);
    b.push_back(Text("png.background", &G::pngBackground, "background RRGGBB in hex (pngalpha only)"));
    AddRaster(b, "tiff", &G::tiffDevice,
              {"tiffgray", "tiff12nc", "tiff24nc", "tiff48nc", "tiff32nc", "tiff64nc", "tiffsep", "tiffsep1",
               "tiffscaled", "tiffcrle", "tiffg3", "tiffg32d", "tiffg4", "tifflzw", "tiffpack"},
              &G::tiffResolution, &G::tiffFileNameFormat);
    AddRaster(b, "fax", &G::faxDevice, {"faxg3", "faxg32d", "faxg4"}, &G::faxResolution, &G::faxFileNameFormat);
    AddRaster(b, "jpeg", &G::jpegDevice, {"jpeg", "jpeggray"}, &G::jpegResolution, &G::jpegFileNameFormat);
    b.push_back(Number("jpeg.quality", &G::jpegQuality, 0, 100, "JPEG quality"));
    AddRaster(b, "bmp", &G::bmpDevice,
              {"bmp32b", "bmp16m", "bmp256", "bmp16", "bmpsep8", "bmpsep1", "bmpgray", "bmpmono"},
              &G::bmpResolution, &G::bmpFileNameFormat);
    AddRaster(b, "pcx", &G::pcxDevice, {"pcx24b", "pcx256", "pcx16", "pcxgray", "pcxcmyk", "pcxmono"},
              &G::pcxResolution, &G::pcxFileNameFormat);
    AddRaster(b, "pnm", &G::pnmDevice,
              {"pbm", "pbmraw", "pgm", "pgmraw", "pgnm", "pgnmraw", "pnm", "pnmraw", "ppm", "ppmraw", "pkm",
               "pkmraw", "pksm", "pksmraw"},
              &G::pnmResolution, &G::pnmFileNameFormat);
    AddRaster(b, "psd", &G::psdDevice, {"psdrgb", "psdcmyk", "psdrgb16", "psdcmyk16", "psdcmykog"},
              &G::psdResolution, &G::psdFileNameFormat);
    b.push_back(Choice("eps.language", &G::epsLanguageLevel, {"1", "1.5", "2", "3"}, TrNoop("PostScript language level")));
    b.push_back(Choice("pxl.color", &G::pxlDevice, {"pxlmono", "pxlcolor"}, TrNoop("colour type")));
    b.push_back(Choice("pxl.compress", &G::pxlCompress, {"1", "3"}, TrNoop("1 RLE, 3 DeltaRow")));
    b.push_back(Choice("pdf.optimize", &G::pdfOptimize, {"default", "screen", "ebook", "printer", "prepress"},
                       TrNoop("what the PDF is optimised for")));
    b.push_back(Choice("pdf.compatibility", &G::pdfCompatibility, {"1.2", "1.3", "1.4", "1.5"}, TrNoop("PDF version")));
    b.push_back(Choice("pdf.autorotate", &G::pdfAutoRotate, {"PageByPage", "All", "None"}, TrNoop("page rotation")));
    b.push_back(Number("pdf.resolution", &G::pdfResolution, 72, 4000, "resolution in dpi"));
    b.push_back(Switch("pdf.embedfonts", &G::pdfEmbedAllFonts, "embed all fonts"));
    b.push_back(Choice("pdf.pdfa", &G::pdfArchive, {"off", "1b", "2b", "3b"}, TrNoop("archival PDF/A level")));
    b.push_back(Switch("pdf.security", &G::useSecurity, "encrypt the PDF"));
    // Key length is a Choice kept in a flag: "40" is index 0 and sets encryption128 false, "128"
    // is index 1 and sets it true.
    Binding encryption = Choice("pdf.encryption", nullptr, {"40", "128"}, TrNoop("key length in bits"));
    encryption.flag = &G::encryption128;
    b.push_back(encryption);
    // The open-password row is written out in full and then copied for the change password,
    // swapping name, help and both field pointers.
    Binding open{{QStringLiteral("pdf.openpassword"), SettingKind::Password, {}, 0, 0,
                  QStringLiteral("password to open the PDF: @FILE, @- (standard input) or off")},
                 &G::openPassword, nullptr, &G::useOpenPassword};
    Binding change = open;
    change.info.name = QStringLiteral("pdf.changepassword");
    change.info.help = QStringLiteral("password to change the PDF: @FILE, @- (standard input) or off");
    change.text = &G::changePassword;
    change.enable = &G::useChangePassword;
    b.push_back(open);
    b.push_back(change);
    b.push_back(Switch("pdf.noprint", &G::noPrint, "disallow printing"));
    b.push_back(Switch("pdf.nomodify", &G::noModify, "disallow changing the document"));
    b.push_back(Switch("pdf.nocopy", &G::noCopy, "disallow copying text and images"));
    b.push_back(Switch("pdf.nomodifycomment", &G::noModifyComment, "disallow changing comments"));
    b.push_back(Switch("pdf.allowprintlowres", &G::allowPrintLowRes, "printing in low resolution only (128 bit)"));
    b.push_back(Switch("pdf.allowfill", &G::allowFill, "allow filling in form fields (128 bit)"));
    b.push_back(Switch("pdf.allowscreen", &G::allowScreen, "allow screen readers (128 bit)"));
    b.push_back(Switch("pdf.allowchange", &G::allowChange, "allow changes to the assembly (128 bit)"));
    b.push_back(Number("imagedoc.resolution", &G::imageDocumentResolution, 1, 4000, "page image resolution in dpi"));
    b.push_back(Text("watermark.text", &G::watermarkText, "watermark text; empty: none"));
    b.push_back(Text("watermark.font", &G::watermarkFontName, "watermark font name"));
    b.push_back(Number("watermark.size", &G::watermarkFontSize, 1, 1000, "watermark font size"));
    // The colour is stored in watermarkFontColor as a number string; see WindowsColorValue.
    Binding color{{QStringLiteral("watermark.color"), SettingKind::Color, {}, 0, 0,
                   QStringLiteral("watermark colour: #RRGGBB")},
                  &G::watermarkFontColor};
    b.push_back(color);
    return b;
}

const std::vector<Binding>& Bindings()
{
    // Built on the first call and never changed, so the pointers FindBinding hands out stay valid
    // for the rest of the run.
    static const std::vector<Binding> bindings = BuildBindings();
    return bindings;
}

const Binding* FindBinding(const QString& name)
{
    // Linear, case-insensitive search: "PNG.Resolution" finds "png.resolution". The first match
    // wins.
    for (const Binding& b : Bindings())
        if (b.info.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

bool ReadSwitch(const QString& value, bool& on)
{
    // Accepts on/true/yes/1 and off/false/no/0 in any case. Any other text returns false and
    // leaves on untouched.
    const QString v = value.toLower();
    if (v == QLatin1String("on") || v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1"))
        on = true;
    else if (v == QLatin1String("off") || v == QLatin1String("false") || v == QLatin1String("no") || v == QLatin1String("0"))
        on = false;
    else
        return false;
    return true;
}

bool IsHexColor(const QString& text)
{
    // Exactly six hex digits with no "#": "1a2B3c" matches, while "#1a2b3c" and "fff" do not.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    return hex.match(text).hasMatch();
}

// "#RRGGBB" as the stored colour value: red in the low byte.
QString WindowsColorValue(const QString& value)
{
    // mid(1) drops the "#", then the red and blue bytes swap places and green stays: "#112233"
    // gives rgb 0x112233 and stores 0x332211, written as "3351057".
    const uint rgb = value.mid(1).toUInt(nullptr, 16);
    return QString::number(((rgb >> 16) & 0xFF) + (rgb & 0xFF00) + ((rgb & 0xFF) << 16));
}

QString BadValue(const SettingName& s, const QString& value)
{
    // Text rows have no fixed set of values, so their message ends with empty brackets.
    QString allowed;
    switch (s.kind) {
    case SettingKind::Choice: allowed = s.choices.join(QStringLiteral(", ")); break;
    case SettingKind::Integer:
        allowed = QString::number(s.minimum) + QStringLiteral("-") + QString::number(s.maximum);
        break;
    case SettingKind::Switch: allowed = QStringLiteral("on, off"); break;
    case SettingKind::Password: allowed = QStringLiteral("@FILE, @-, off"); break;
    case SettingKind::Color: allowed = QStringLiteral("#RRGGBB"); break;
    case SettingKind::Text: break;
    }
    return TrFormat("Error, %s is not a value of %s (%s)!", {value, s.name, allowed});
}

QString ApplyValue(G& settings, const Binding& b, const QString& value, SecretReader readSecret)
{
    const SettingName& s = b.info;
    switch (s.kind) {
    case SettingKind::Choice: {
        // Matching is exact and case-sensitive, unlike the name lookup: "Screen" is refused for
        // pdf.optimize.
        const qsizetype index = s.choices.indexOf(value);
        if (index < 0)
            return BadValue(s, value);
        if (b.flag)
            settings.*b.flag = index == 1;
        else
            settings.*b.text = value;
        return {};
    }
    case SettingKind::Integer: {
        bool ok = false;
        const int n = value.toInt(&ok);
        // Blank or non-numeric text fails toInt. The stored text is rebuilt from n, so "0300" is
        // kept as "300".
        if (!ok || n < s.minimum || n > s.maximum)
            return BadValue(s, value);
        settings.*b.text = QString::number(n);
        return {};
    }
    case SettingKind::Text:
        // A page pattern needs its one page number, or every page would
        // overwrite the first.
        if (s.name.endsWith(QLatin1String(".filenameformat")) && !value.contains(u'%'))
            return TrFormat("Error, %s needs a page number such as %s in %s!", {s.name, QStringLiteral("%02d"), value});
        // The background must be six bare hex digits; unlike watermark.color, a leading "#" is
        // refused here.
        if (s.name == QLatin1String("png.background") && !IsHexColor(value))
            return BadValue(s, value);
        settings.*b.text = value;
        return {};
    case SettingKind::Switch: {
        bool on = false;
        if (!ReadSwitch(value, on))
            return BadValue(s, value);
        settings.*b.flag = on;
        return {};
    }
    case SettingKind::Password: {
        // "off", in any case, turns the password off and clears the stored secret.
        if (value.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0) {
            settings.*b.enable = false;
            (settings.*b.text).clear();
            return {};
        }
        // A lone "@" is refused. The source after "@" goes to readSecret: "@-" passes "-" and
        // "@/tmp/pw" passes "/tmp/pw". On a reader error, settings stay as they were.
        if (!value.startsWith(u'@') || value.size() < 2)
            return TrFormat("Error, %s takes no password on the command line: give @FILE or @- (standard input)!",
                            {s.name});
        QString secret;
        const QString error = readSecret(value.mid(1), secret);
        if (!error.isEmpty())
            return error;
        settings.*b.enable = true;
        settings.*b.text = secret;
        return {};
    }
    case SettingKind::Color: {
        // A leading "#" is optional: "112233" and "#112233" store the same number.
        const QString hex = value.startsWith(u'#') ? value : u'#' + value;
        if (!IsHexColor(hex.mid(1)))
            return BadValue(s, value);
        settings.*b.text = WindowsColorValue(hex);
        return {};
    }
    }
    return {};
}

QString DefaultValue(const Binding& b)
{
    // A default-constructed settings object, made once, yields each default through the same
    // conversion that SettingValue applies to live settings.
    static const G defaults;
    return SettingValue(defaults, b.info);
}

}  // namespace

const std::vector<SettingName>& SettingNames()
{
    // Copies each binding's public part once, in table order.
    static const std::vector<SettingName> names = [] {
        std::vector<SettingName> list;
        for (const Binding& b : Bindings())
            list.push_back(b.info);
        return list;
    }();
    return names;
}

QString ApplySetting(GhostscriptSettings& settings, const QString& assignment, SecretReader readSecret)
{
    const qsizetype equals = assignment.indexOf(u'=');
    // equals is -1 when there is no "=" and 0 when the name is empty; both are refused. Only the
    // name is trimmed; the value is passed on exactly as written.
    if (equals <= 0)
        return TrFormat("Error, %s is not NAME=VALUE!", {assignment});
    const QString name = assignment.left(equals).trimmed();
    const Binding* binding = FindBinding(name);
    if (!binding)
        return TrFormat("Error, %s is not a setting name (see --list-settings)!", {name});
    return ApplyValue(settings, *binding, assignment.mid(equals + 1), readSecret);
}

QString CheckSettingsTogether(const GhostscriptSettings& settings)
{
    // Levels 1.2 and 1.3 are too old for 128-bit keys. Both checks apply only with security on,
    // and when both fail the key-length error is the one reported.
    const bool oldLevel = settings.pdfCompatibility == QLatin1String("1.2")
                          || settings.pdfCompatibility == QLatin1String("1.3");
    if (settings.useSecurity && settings.encryption128 && oldLevel)
        return TrFormat("Error, pdf.encryption=128 needs pdf.compatibility 1.4 or 1.5, not %s!",
                        {settings.pdfCompatibility});
    if (settings.useSecurity && settings.pdfArchive != QLatin1String("off"))
        return Tr("Error, a PDF/A file can not be encrypted: pdf.pdfa and pdf.security exclude each other!");
    return {};
}

QString SettingValue(const GhostscriptSettings& settings, const SettingName& name)
{
    // Looks the binding up by name again, so a SettingName that is not in this table gives an
    // empty string.
    const Binding* b = FindBinding(name.name);
    if (!b)
        return {};
    switch (name.kind) {
    // Passwords report only on or off, never the secret itself.
    case SettingKind::Switch: return settings.*b->flag ? QStringLiteral("on") : QStringLiteral("off");
    case SettingKind::Password:
        return settings.*b->enable ? QStringLiteral("on") : QStringLiteral("off");
    case SettingKind::Choice:
        // Flag choices map back through the choices list: encryption128 true gives "128", false
        // gives "40".
        if (b->flag)
            return name.choices.value(settings.*b->flag ? 1 : 0);
        return settings.*b->text;
    case SettingKind::Color: {
        // Reverses WindowsColorValue: a stored 3351057 (0x332211) gives low byte 0x11 as red, then
        // 0x22 and 0x33, so "#112233".
        const int v = (settings.*b->text).toInt();
        return QStringLiteral("#%1%2%3")
            .arg(v & 0xFF, 2, 16, QLatin1Char('0'))
            .arg((v >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
            .arg((v >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
            .toUpper();
    }
    default: return settings.*b->text;
    }
}

QString SettingListing()
{
    QString text;
    // Each line holds the name padded to 22 columns, the accepted values, the default and the
    // translated help.
    for (const Binding& b : Bindings()) {
        QString values;
        switch (b.info.kind) {
        case SettingKind::Choice: values = b.info.choices.join(u'|'); break;
        case SettingKind::Integer:
            values = QString::number(b.info.minimum) + QStringLiteral("..") + QString::number(b.info.maximum);
            break;
        case SettingKind::Switch: values = QStringLiteral("on|off"); break;
        case SettingKind::Password: values = QStringLiteral("@FILE|@-|off"); break;
        case SettingKind::Color: values = QStringLiteral("#RRGGBB"); break;
        case SettingKind::Text: values = QStringLiteral("text"); break;
        }
        text += QStringLiteral("%1  %2  (default %3)  %4\n")
                    .arg(b.info.name.leftJustified(22), values, DefaultValue(b), Tr(b.info.help.toUtf8().constData()));
    }
    return text;
}

}  // namespace sw
