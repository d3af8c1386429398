/*
 * Table-driven unit checks of the format lookups, none of which needs a running office. Each row
 * first remaps a host's numeric save code. It then looks up the remapped code, and compares kind,
 * filter and extension only when the lookup is expected to succeed. Other checks cover the charset
 * chosen for encoded text output, the import filter picked from a text document's extension, and
 * turning an exported Basic module into the source the office runs.
 */
#include "engine/NativeFormats.h"
#include "engine/OfficePlugin.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

using Kind = NativeFormat::Kind;

TEST(NativeFormats, RemappingAndFiltersPerHost)
{
    // One row per host and save code: remapped is what RemapFormatCode must return, and kind,
    // filter and extension are checked only when found is true; for example, powerpoint 17 becomes
    // 19 and resolves to BMP slide images with .bmp.
    struct Case {
        const char* host;
        int code;
        int remapped;
        bool found;
        Kind kind;
        const char* filter;
        const char* extension;
    };
    const Case cases[] = {
        {"powerpoint", 24, 24, true, Kind::Document, "Impress MS PowerPoint 2007 XML", ".pptx"},
        {"powerpoint", 35, 35, true, Kind::Document, "impress8", ".odp"},
        {"powerpoint", 1, 1, true, Kind::Document, "MS PowerPoint 97", ".ppt"},
        {"powerpoint", 32, 32, true, Kind::Document, "impress_pdf_Export", ".pdf"},
        {"powerpoint", 17, 19, true, Kind::SlideImages, "image/bmp", ".bmp"},
        {"powerpoint", 16, 19, true, Kind::SlideImages, "image/bmp", ".bmp"},
        {"powerpoint", 18, 18, true, Kind::SlideImages, "image/png", ".png"},
        {"powerpoint", 21, 21, true, Kind::SlideImages, "image/tiff", ".tif"},
        {"powerpoint", 27, 27, false, Kind::Document, "", ""},  // macro-enabled template: no filter
        {"powerpoint", -2, -2, false, Kind::Document, "", ""},  // the text host's own code
        {"word", 17, 17, true, Kind::Document, "writer_pdf_Export", ".pdf"},  // no remapping there
        {"word", -2, -2, true, Kind::Revisions, "", ".doc"},
        {"word", -3, -3, true, Kind::EncodedText, "Text (encoded)", ".txt"},
        {"word", -4, -4, true, Kind::NoOutput, "", ""},
        {"excel", 21, -4158, true, Kind::Document, "Text - txt - csv (StarCalc)", ".txt"},
        {"excel", 24, 6, true, Kind::Document, "Text - txt - csv (StarCalc)", ".csv"},
        {"excel", 51, 51, true, Kind::Document, "Calc MS Excel 2007 XML", ".xlsx"},
        {"autocad", 1, 1, false, Kind::Document, "", ""},
    };
    for (const Case& c : cases) {
        // Tags any failure with host and code, because every row runs inside this one test.
        SCOPED_TRACE(std::string(c.host) + " " + std::to_string(c.code));
        const QString host = QString::fromLatin1(c.host);
        const int remapped = RemapFormatCode(host, c.code);
        EXPECT_EQ(remapped, c.remapped);
        NativeFormat format;
        // The lookup takes the remapped code, not the original, so a wrong remap also shows up
        // here; ASSERT stops the row before stale format fields would be compared.
        ASSERT_EQ(FindNativeFormat(host, remapped, format), c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(format.kind, c.kind);
        EXPECT_EQ(format.filter, QString::fromLatin1(c.filter));
        EXPECT_EQ(format.extension, QString::fromLatin1(c.extension));
    }
}

TEST(NativeFormats, EncodedTextCharset)
{
    // characters is the document's character count, open the charset it was read with (empty when
    // it was not read from text) and asian its Asian locale; the rows show zh-CN giving MS_936 and
    // the other zh locales MS_950, while UTF8 or a zero count keeps the open charset.
    struct Case {
        int characters;
        const char* open;
        const char* asian;
        const char* charset;
    };
    const Case cases[] = {
        {10, "MS_1252", "zh-CN", "MS_936"},
        {10, "MS_1252", "zh-TW", "MS_950"},
        {10, "MS_1252", "zh-HK", "MS_950"},
        {10, "MS_1252", "zh-SG", "MS_950"},
        {10, "MS_1252", "zh-MO", "MS_950"},
        {10, "MS_1252", "ja-JP", "MS_1252"},
        {10, "UTF8", "zh-CN", "UTF8"},   // a Unicode document stays Unicode
        {0, "MS_1252", "zh-CN", "MS_1252"},  // nothing to go by
        {10, "", "zh-CN", "MS_936"},        // not read from text
        {10, "", "ja-JP", "UTF8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.open) + " " + c.asian);
        EXPECT_EQ(EncodedTextCharset(c.characters, QString::fromLatin1(c.open),
                                     QString::fromLatin1(c.asian)),
                  QString::fromLatin1(c.charset));
    }
}

TEST(NativeFormats, TextDocumentFilterByExtension)
{
    // The extension match ignores case, as .DOCX shows, and a path with no extension gets the same
    // filter as .doc.
    EXPECT_EQ(TextDocumentFilter("/o/a.DOCX"), "MS Word 2007 XML");
    EXPECT_EQ(TextDocumentFilter("/o/a.odt"), "writer8");
    EXPECT_EQ(TextDocumentFilter("/o/a.rtf"), "Rich Text Format");
    EXPECT_EQ(TextDocumentFilter("/o/a.doc"), "MS Word 97");
    EXPECT_EQ(TextDocumentFilter("/o/a"), "MS Word 97");
}

TEST(PluginModule, ExportedModuleBecomesOfficeBasic)
{
    // The Attribute VB_Name line is dropped and supplies the module name, CRLF line ends become
    // LF, and an Option VBASupport 1 line is put first.
    QString name;
    const QString exported = "Attribute VB_Name = \"Cleanup\"\r\nSub BeforeConversion()\r\nEnd Sub\r\n";
    EXPECT_EQ(PluginModuleSource(exported, name),
              "Option VBASupport 1\nSub BeforeConversion()\nEnd Sub\n");
    EXPECT_EQ(name, "Cleanup");

    // A module that sets the option itself keeps its own; no usable name: "Plugin".
    const QString own = "Attribute VB_Name = \"bad name\"\nOption VBASupport 0\nSub AfterConversion\nEnd Sub";
    // The name holds a blank, so it falls back to Plugin; the module's own Option VBASupport line
    // is kept and no second one is added.
    EXPECT_EQ(PluginModuleSource(own, name), "Option VBASupport 0\nSub AfterConversion\nEnd Sub");
    EXPECT_EQ(name, "Plugin");
}

}  // namespace
}  // namespace sw
