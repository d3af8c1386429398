/*
 * Maps each host kind's save-as numbers to the office's export filter and file extension, using
 * one fixed table per kind. A caller first passes the code through RemapFormatCode and then looks
 * it up with FindNativeFormat. The remapped numbers themselves (for example, presentation 16 and
 * 17, or spreadsheet 19, 21, 22 and 24) are absent from the tables and would not be found
 * otherwise. Two helpers pick a text-document filter from a destination's extension and an
 * encoding for encoded-text output.
 */
#include "engine/NativeFormats.h"

#include <QFileInfo>
#include <QStringList>

namespace sw {

namespace {

using Kind = NativeFormat::Kind;

// One table entry: the host's save-as number, how the office writes it, the filter name (or the
// picture media type for SlideImages), and the extension with its dot.
struct Row {
    int code;
    Kind kind;
    const char* filter;
    const char* extension;
};

// PowerPoint's PpSaveAsFileType numbers.
const Row kPresentation[] = {
    {1, Kind::Document, "MS PowerPoint 97", ".ppt"},
    {5, Kind::Document, "MS PowerPoint 97 Vorlage", ".pot"},
    {7, Kind::Document, "MS PowerPoint 97 AutoPlay", ".pps"},
    {11, Kind::Document, "Impress MS PowerPoint 2007 XML", ".pptx"},
    {18, Kind::SlideImages, "image/png", ".png"},
    {19, Kind::SlideImages, "image/bmp", ".bmp"},
    {21, Kind::SlideImages, "image/tiff", ".tif"},
    {24, Kind::Document, "Impress MS PowerPoint 2007 XML", ".pptx"},
    {25, Kind::Document, "Impress MS PowerPoint 2007 XML VBA", ".pptm"},
    {26, Kind::Document, "Impress MS PowerPoint 2007 XML Template", ".potx"},
    {28, Kind::Document, "Impress MS PowerPoint 2007 XML AutoPlay", ".ppsx"},
    {32, Kind::Document, "impress_pdf_Export", ".pdf"},
    {35, Kind::Document, "impress8", ".odp"},
    {38, Kind::Document, "Impress Office Open XML", ".pptx"},
};

// Word's WdSaveFormat numbers and the three codes of its own.
const Row kText[] = {
    {-2, Kind::Revisions, "", ".doc"},
    {-3, Kind::EncodedText, "Text (encoded)", ".txt"},
    {-4, Kind::NoOutput, "", ""},
    {0, Kind::Document, "MS Word 97", ".doc"},
    {1, Kind::Document, "MS Word 97 Vorlage", ".dot"},
    {2, Kind::Document, "Text", ".txt"},
    {6, Kind::Document, "Rich Text Format", ".rtf"},
    {7, Kind::Document, "Text (encoded)", ".txt"},
    {8, Kind::Document, "HTML (StarWriter)", ".htm"},
    {10, Kind::Document, "HTML (StarWriter)", ".htm"},
    {12, Kind::Document, "MS Word 2007 XML", ".docx"},
    {13, Kind::Document, "MS Word 2007 XML VBA", ".docm"},
    {14, Kind::Document, "MS Word 2007 XML Template", ".dotx"},
    {16, Kind::Document, "MS Word 2007 XML", ".docx"},
    {17, Kind::Document, "writer_pdf_Export", ".pdf"},
    {23, Kind::Document, "writer8", ".odt"},
    {24, Kind::Document, "Office Open XML Text", ".docx"},
};

// Excel's XlFileFormat numbers.
const Row kSpreadsheet[] = {
    {-4158, Kind::Document, "Text - txt - csv (StarCalc)", ".txt"},
    {-4143, Kind::Document, "MS Excel 97", ".xls"},
    {6, Kind::Document, "Text - txt - csv (StarCalc)", ".csv"},
    {17, Kind::Document, "MS Excel 97 Vorlage/Template", ".xlt"},
    {44, Kind::Document, "HTML (StarCalc)", ".htm"},
    {51, Kind::Document, "Calc MS Excel 2007 XML", ".xlsx"},
    {52, Kind::Document, "Calc MS Excel 2007 VBA XML", ".xlsm"},
    {54, Kind::Document, "Calc MS Excel 2007 XML Template", ".xltx"},
    {56, Kind::Document, "MS Excel 97", ".xls"},
    {57, Kind::Document, "calc_pdf_Export", ".pdf"},
    {60, Kind::Document, "calc8", ".ods"},
    {61, Kind::Document, "Calc Office Open XML", ".xlsx"},
};

// Linear scan in which the first row with the code wins. When nothing matches, format is left
// untouched and false is returned.
template <std::size_t N>
bool Find(const Row (&rows)[N], int code, NativeFormat& format)
{
    for (const Row& row : rows) {
        if (row.code == code) {
            // Rows of kind Revisions and NoOutput carry empty filter and extension strings, which
            // arrive here as empty QStrings.
            format = {row.kind, QString::fromLatin1(row.filter), QString::fromLatin1(row.extension)};
            return true;
        }
    }
    return false;
}

}  // namespace

// For example, powerpoint 17 becomes 19, which the table writes as BMP slide pictures. Excel 21
// becomes -4158 (csv text as .txt) and Excel 22 becomes 6 (.csv). Every other kind and code is
// returned unchanged.
int RemapFormatCode(const QString& hostKind, int code)
{
    if (hostKind == QLatin1String("powerpoint") && (code == 16 || code == 17))
        return 19;
    // The office stands for a current spreadsheet host, which retired these.
    if (hostKind == QLatin1String("excel")) {
        if (code == 19 || code == 21)
            return -4158;
        if (code == 22 || code == 24)
            return 6;
    }
    return code;
}

// Only powerpoint, word and excel have tables; any other kind, such as acrobat, always gets false.
bool FindNativeFormat(const QString& hostKind, int code, NativeFormat& format)
{
    if (hostKind == QLatin1String("powerpoint"))
        return Find(kPresentation, code, format);
    if (hostKind == QLatin1String("word"))
        return Find(kText, code, format);
    if (hostKind == QLatin1String("excel"))
        return Find(kSpreadsheet, code, format);
    return false;
}

QString TextDocumentFilter(const QString& destination)
{
    // The suffix is lowercased, so "Report.DOCX" still selects the docx filter.
    const QString suffix = QFileInfo(destination).suffix().toLower();
    if (suffix == QLatin1String("docx"))
        return QStringLiteral("MS Word 2007 XML");
    if (suffix == QLatin1String("odt"))
        return QStringLiteral("writer8");
    if (suffix == QLatin1String("rtf"))
        return QStringLiteral("Rich Text Format");
    // A .doc destination, a destination with no extension, and any unlisted extension all get this
    // filter.
    return QStringLiteral("MS Word 97");
}

QString EncodedTextCharset(int characterCount, const QString& openCharset,
                           const QString& asianLocale)
{
    // The list is compared against the upper-cased openCharset, so "utf-8" and "Utf8" both count
    // as Unicode.
    static const QStringList kUnicode = {QStringLiteral("UTF8"), QStringLiteral("UTF-8"),
                                         QStringLiteral("UTF7"), QStringLiteral("UCS2"),
                                         QStringLiteral("UCS4"), QStringLiteral("UNICODE")};
    // A document not read from text has no encoding of its own: it is
    // written in UTF-8 unless its first character asks for Chinese.
    const QString fallback = openCharset.isEmpty() ? QStringLiteral("UTF8") : openCharset;
    // For example, a count of 0 with an empty openCharset returns "UTF8". A count of 5 with
    // "ISO-8859-1" and "zh-TW" passes this test and returns MS_950.
    if (characterCount <= 0 || kUnicode.contains(openCharset.toUpper()))
        return fallback;
    static const QStringList kBig5 = {QStringLiteral("zh-TW"), QStringLiteral("zh-HK"),
                                      QStringLiteral("zh-SG"), QStringLiteral("zh-MO")};
    // The locale is matched without regard to case, so "ZH-hk" selects Big5 as well.
    if (kBig5.contains(asianLocale, Qt::CaseInsensitive))
        return QStringLiteral("MS_950");
    if (asianLocale.compare(QLatin1String("zh-CN"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("MS_936");
    // Any other locale, including an empty one, keeps the encoding the document was opened in, or
    // UTF8 when there was none.
    return fallback;
}

}  // namespace sw
