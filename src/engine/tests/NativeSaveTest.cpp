// The office's own save-as, the page-image document and the plugin macros,
// with the real office and Ghostscript, through the engine entry.
#include "engine/ConversionRequest.h"
#include "engine/OfficeHost.h"
#include "engine/tests/OfficeTestSupport.h"
#include "base/RunFolder.h"
#include "gspipe/Ghostscript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sw {
namespace {

using namespace officetest;

// Returns only the tool's standard output, waiting up to two minutes; stderr and the exit code are
// dropped, so callers judge by the content.
QByteArray RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

// Lists a zip's member names with unzip -Z1, one per line; the list is also empty when unzip fails
// or the file is not a zip.
QStringList ZipEntries(const QString& zip)
{
    QStringList names;
    const QString listing = QString::fromUtf8(RunTool("unzip", {"-Z1", zip}));
    for (const QString& line : listing.split(u'\n', Qt::SkipEmptyParts))
        names << line.trimmed();
    return names;
}

// Writes one member's bytes to stdout with unzip -p; the result is empty when that member is
// absent.
QByteArray ZipMember(const QString& zip, const QString& member)
{
    return RunTool("unzip", {"-p", zip, member});
}

// A text document of three pages: the first landscape, the others portrait.
const QByteArray kThreePages = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:page-layout style:name="L"><style:page-layout-properties fo:page-width="29.7cm" fo:page-height="21cm" style:print-orientation="landscape"/></style:page-layout>
  <style:page-layout style:name="P"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" style:print-orientation="portrait"/></style:page-layout>
  <style:style style:name="Tall" style:family="paragraph" style:master-page-name="Tall"/>
  <style:style style:name="Break" style:family="paragraph"><style:paragraph-properties fo:break-before="page"/></style:style>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="L"/>
  <style:master-page style:name="Tall" style:page-layout-name="P"/>
 </office:master-styles>
 <office:body><office:text><text:p>one</text:p><text:p text:style-name="Tall">two</text:p><text:p text:style-name="Break">three</text:p></office:text></office:body>
</office:document>
)";

// Builds a one-paragraph text document whose Asian language is zh and whose Asian country is the
// given code, so the encoded-text export has a locale to choose a charset from.
QByteArray ChineseText(const char* country)
{
    QByteArray doc = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles><style:style style:name="Z" style:family="paragraph"><style:text-properties style:language-asian="zh" style:country-asian="COUNTRY"/></style:style></office:automatic-styles>
 <office:body><office:text><text:p text:style-name="Z">中文</text:p></office:text></office:body>
</office:document>
)";
    // Fills the COUNTRY placeholder in the style attribute; for example, "TW" gives
    // style:country-asian="TW".
    return doc.replace("COUNTRY", country);
}

// Runs conversions through the engine entry point with a real office host; each test gets its own
// output folder, plus a home folder where plugin.bas goes.
class NativeSaveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Suite setup creates the application object and requires the Ghostscript pipeline to
        // start with an empty error text. It then installs one office host that every test in the
        // suite shares.
        App();
        ASSERT_TRUE(InitGhostscriptPipeline().isEmpty());
        SetCurrentHost(MakeOfficeHost());
    }
    // Clears the current host, so the shared office host goes after the last test.
    static void TearDownTestSuite() { SetCurrentHost(nullptr); }

    void SetUp() override
    {
        ASSERT_TRUE(out_.isValid());
        ASSERT_TRUE(home_.isValid());
        // Points SLIDEWRIGHT_HOME at the per-test home folder; the plugin tests write plugin.bas
        // there, and the missing-plugin message names a path inside it.
        qputenv("SLIDEWRIGHT_HOME", home_.path().toUtf8());
        // Tests switch the host kind, so it is reset to powerpoint before and after each one to
        // keep a choice from reaching the next test.
        SetHostKind("powerpoint");
    }
    void TearDown() override
    {
        qunsetenv("SLIDEWRIGHT_HOME");
        SetHostKind("powerpoint");
    }

    // Writes bytes to a file in the output folder and returns its full path; a failed open is
    // recorded as a test failure, but the path is still returned.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        QFile f(out_.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    // Calls ConvertDocument and returns only its message, which is empty on success; the default
    // options are CRLF-separated lines setting textdelimit=0.
    QString Convert(const QString& source, const QString& destination, const QString& code,
                    const QString& options = "\r\ntextdelimit=0\r\n")
    {
        QString message;
        ConvertDocument(source, destination, code, options, message);
        return message;
    }

    QTemporaryDir out_;
    QTemporaryDir home_;
};

TEST_F(NativeSaveTest, PresentationSavedInTheOfficesOwnFormats)
{
    struct Case {
        const char* code;
        const char* destination;
        const char* check;  // a zip member, "pdf", "ppt" or a picture count
    };
    // Each row saves the same source under one code. check picks the verification: a page count
    // for pdf, the file tool's Composite Document text for the binary ppt, otherwise a zip member
    // that must exist.
    const Case cases[] = {
        {"24", "deck.pptx", "ppt/slides/slide1.xml"},
        {"35", "deck.odp", "content.xml"},
        {"28", "deck.ppsx", "ppt/slides/slide1.xml"},
        {"1", "deck.ppt", "ppt"},
        {"32", "deck.pdf", "pdf"},
    };
    const QString source = Corpus("testPPT.ppt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString dest = out_.filePath(c.destination);
        ASSERT_EQ(Convert(source, dest, c.code).toStdString(), "");
        const QString check = QString::fromLatin1(c.check);
        if (check == "pdf") {
            EXPECT_EQ(PdfPages(dest), 1);
        } else if (check == "ppt") {
            EXPECT_TRUE(RunTool("file", {"-b", dest}).contains("Composite Document")) << RunTool("file", {"-b", dest}).toStdString();
        } else {
            EXPECT_TRUE(ZipEntries(dest).contains(check)) << ZipEntries(dest).join(' ').toStdString();
        }
    }
    // Nothing but the outputs: no staging folder, no spool.
    EXPECT_EQ(QDir(out_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 5);
}

TEST_F(NativeSaveTest, OnePicturePerSlideAndUnknownNumbers)
{
    // Code 18 writes one PNG per slide, named after the destination with a two-digit index, so the
    // ten-slide deck gives deck-01.png onwards at 960 x 720.
    ASSERT_EQ(Convert(Corpus("layouts.pptx"), out_.filePath("deck.png"), "18").toStdString(), "");
    const QStringList pictures = QDir(out_.path()).entryList({"deck-*.png"}, QDir::Files, QDir::Name);
    ASSERT_EQ(pictures.size(), 10);
    EXPECT_EQ(pictures.first(), "deck-01.png");
    EXPECT_TRUE(RunTool("file", {"-b", out_.filePath("deck-01.png")}).startsWith("PNG image data, 960 x 720"));

    // 17 is saved as 19: BMP pictures.
    ASSERT_EQ(Convert(Corpus("minimal.pptx"), out_.filePath("one.jpg"), "17").toStdString(), "");
    EXPECT_TRUE(RunTool("file", {"-b", out_.filePath("one-01.bmp")}).contains("bitmap"));

    // Code 27 has no filter on the presentation host, so the message names the code and no file is
    // written.
    const QString message = Convert(Corpus("minimal.pptx"), out_.filePath("t.potm"), "27");
    EXPECT_TRUE(message.contains("27")) << message.toStdString();
    EXPECT_FALSE(QFile::exists(out_.filePath("t.potm")));
}

TEST_F(NativeSaveTest, PageImageDocumentHoldsOnePicturePerPageInOrder)
{
    struct Case {
        const char* host;
        QString source;
        const char* destination;
        int pictures;
    };
    // Code -13 on the word host's three-page document and on the presentation host's one-slide
    // deck must both give a .docx whose word/media holds one PNG per page.
    const Case cases[] = {
        {"word", Write("three.fodt", kThreePages), "three.docx", 3},
        {"powerpoint", Corpus("minimal.pptx"), "minimal.docx", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        SetHostKind(c.host);
        const QString dest = out_.filePath(c.destination);
        ASSERT_EQ(Convert(c.source, dest, "-13").toStdString(), "");
        QStringList media = ZipEntries(dest).filter(QRegularExpression("^word/media/.*\\.png$"));
        EXPECT_EQ(media.size(), c.pictures);
        if (c.pictures == 3) {
            // Page 1 (landscape) first: the extents in document order.
            const QString body = QString::fromUtf8(ZipMember(dest, "word/document.xml"));
            QRegularExpression extent("<wp:extent cx=\"(\\d+)\" cy=\"(\\d+)\"");
            QList<bool> landscape;
            for (auto it = extent.globalMatch(body); it.hasNext();) {
                const auto m = it.next();
                landscape << (m.captured(1).toLongLong() > m.captured(2).toLongLong());
            }
            EXPECT_EQ(landscape, (QList<bool>{true, false, false}));
        }
        // The page pictures are gone.
        EXPECT_TRUE(QDir(RunFolder()).entryList({"pages-*"}, QDir::AllEntries).isEmpty());
    }
}

TEST_F(NativeSaveTest, TextHostCodes)
{
    SetHostKind("word");
    const QString three = Write("three.fodt", kThreePages);
    const QString tracked = out_.filePath("tracked.docx");
    // Code -2 on the word host writes a document with revision tracking on, seen as trackRevisions
    // in word/settings.xml.
    ASSERT_EQ(Convert(three, tracked, "-2").toStdString(), "");
    EXPECT_TRUE(ZipMember(tracked, "word/settings.xml").contains("trackRevisions"));

    struct Case {
        const char* country;
        QByteArray bytes;  // 中文 in the encoding chosen
    };
    // Code -3 exports encoded text. With Asian country CN the file must start with the GBK bytes
    // of the two characters, and with TW with their Big5 bytes.
    const Case cases[] = {
        {"CN", QByteArray("\xD6\xD0\xCE\xC4")},  // GBK
        {"TW", QByteArray("\xA4\xA4\xA4\xE5")},  // Big5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        const QString source = Write(QString("zh-%1.fodt").arg(c.country), ChineseText(c.country));
        const QString dest = out_.filePath(QString("zh-%1.txt").arg(c.country));
        ASSERT_EQ(Convert(source, dest, "-3").toStdString(), "");
        QFile text(dest);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        const QByteArray bytes = text.readAll();
        EXPECT_TRUE(bytes.startsWith(c.bytes)) << bytes.toHex(' ').toStdString();
    }
}

// plugin.bas as a user writes it for this office: Basic, run in VBA mode.
const char* kPlugin = R"(Attribute VB_Name = "Stamp"
Sub BeforeConversion()
    Dim page As Object, shape As Object, size As New com.sun.star.awt.Size
    Set page = ThisComponent.getDrawPages().getByIndex(0)
    Set shape = ThisComponent.createInstance("com.sun.star.drawing.TextShape")
    size.Width = 15000
    size.Height = 2000
    shape.setSize(size)
    page.add(shape)
    shape.setString("STAMPED BY PLUGIN")
End Sub

Sub AfterConversion()
    Dim n As Integer
    n = FreeFile
    Open "MARKER" For Output As #n
    Print #n, "after ran"
    Close #n
End Sub
)";

TEST_F(NativeSaveTest, PluginMacrosRunAroundTheConversion)
{
    // MARKER in the plugin text becomes this path, so the file AfterConversion writes proves that
    // it ran.
    const QString marker = out_.filePath("after.txt");
    QFile plugin(home_.filePath("plugin.bas"));
    ASSERT_TRUE(plugin.open(QIODevice::WriteOnly));
    plugin.write(QByteArray(kPlugin).replace("MARKER", marker.toUtf8()));
    plugin.close();
    // runplugin turns on the user's module, and the ghostscript line passes -sDEVICE=pdfwrite on;
    // code -1 then produces the PDF read below.
    const QString options = "\r\nrunplugin\r\ntextdelimit=0\r\nghostscript= -sDEVICE=pdfwrite\r\n";

    const QString source = Corpus("minimal.pptx");
    // Checksums taken before and after show that runplugin leaves the source file as it was; the
    // stamp appears only in the output.
    const QByteArray before = Checksum(source);
    const QString pdf = out_.filePath("stamped.pdf");
    ASSERT_EQ(Convert(source, pdf, "-1", options).toStdString(), "");
    EXPECT_TRUE(RunTool("pdftotext", {pdf, "-"}).contains("STAMPED BY PLUGIN"));
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_EQ(Checksum(source), before);  // opened read-only, never saved

    // The office's own save-as runs them too.
    const QString odp = out_.filePath("stamped.odp");
    // Code 35 goes through the office's own save-as; the stamp must be in content.xml, so
    // BeforeConversion ran before that save as well.
    ASSERT_EQ(Convert(source, odp, "35", options).toStdString(), "");
    EXPECT_TRUE(ZipMember(odp, "content.xml").contains("STAMPED BY PLUGIN"));

    // With runpluginsave the source itself keeps BeforeConversion's change.
    const QString own = out_.filePath("own.pptx");
    // A copy is converted because runpluginsave writes BeforeConversion's change back into the
    // source, and the corpus file must stay as it is.
    ASSERT_TRUE(QFile::copy(source, own));
    ASSERT_EQ(Convert(own, out_.filePath("own.pdf"), "-1", "\r\nrunpluginsave\r\ntextdelimit=0\r\n"
                                                          "ghostscript= -sDEVICE=pdfwrite\r\n")
                  .toStdString(),
              "");
    EXPECT_TRUE(ZipMember(own, "ppt/slides/slide1.xml").contains("STAMPED BY PLUGIN"));
}

// The user's module runs; the document's own macros still do not, not even
// on the events of the save that runpluginsave makes.
TEST_F(NativeSaveTest, PluginRunsButDocumentMacrosStayOff)
{
    const QString docMarker = out_.filePath("document-macro-ran.txt");
    // The document carries its own Basic module, bound to load, save, unload and print events; had
    // any of them fired, it would have written docMarker.
    QByteArray doc = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:script="urn:oasis:names:tc:opendocument:xmlns:script:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:ooo="http://openoffice.org/2004/office" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:scripts>
  <office:script script:language="ooo:Basic">
   <ooo:libraries><ooo:library-embedded ooo:name="Standard"><ooo:module ooo:name="Own">
    <ooo:source-code>Sub WriteMarker
  Dim n As Integer
  n = FreeFile
  Open "MARKER" For Output As #n
  Print #n, "document macro ran"
  Close #n
End Sub
</ooo:source-code>
   </ooo:module></ooo:library-embedded></ooo:libraries>
  </office:script>
  <office:event-listeners>
   EVENTS
  </office:event-listeners>
 </office:scripts>
 <office:body><office:presentation><draw:page draw:name="p1"/></office:presentation></office:body>
</office:document>
)";
    QByteArray events;
    // One listener per event name, all calling the same WriteMarker; the & in the URL is written
    // as &amp; because it sits inside an XML attribute.
    for (const char* event : {"dom:load", "office:save", "office:save-done", "office:save-as",
                              "office:prepare-unload", "dom:unload", "office:print"})
        events += QByteArray("<script:event-listener script:language=\"ooo:script\" script:event-name=\"") + event +
                  "\" xlink:href=\"vnd.sun.star.script:Standard.Own.WriteMarker?language=Basic&amp;location=document\" xlink:type=\"simple\"/>\n";
    // EVENTS and MARKER are placeholders in the raw string, filled in once the listeners are
    // built.
    doc.replace("EVENTS", events).replace("MARKER", docMarker.toUtf8());
    const QString source = Write("own-macros.fodp", doc);
    QFile plugin(home_.filePath("plugin.bas"));
    ASSERT_TRUE(plugin.open(QIODevice::WriteOnly));
    plugin.write(QByteArray(kPlugin).replace("MARKER", out_.filePath("after.txt").toUtf8()));
    plugin.close();

    ASSERT_EQ(Convert(source, out_.filePath("own.pdf"), "-1",
                      "\r\nrunpluginsave\r\ntextdelimit=0\r\nghostscript= -sDEVICE=pdfwrite\r\n")
                  .toStdString(),
              "");
    EXPECT_TRUE(RunTool("pdftotext", {out_.filePath("own.pdf"), "-"}).contains("STAMPED BY PLUGIN"));
    EXPECT_TRUE(QFile::exists(out_.filePath("after.txt")));
    // Reading the .fodp source back shows that runpluginsave saved it, so save events were raised;
    // the absent docMarker then shows the document's listeners stayed off.
    QFile saved(source);  // the save happened, so its events came
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("STAMPED BY PLUGIN"));
    EXPECT_FALSE(QFile::exists(docMarker));
}

TEST_F(NativeSaveTest, PluginFailuresFailTheConversionAndWriteNothing)
{
    const QString options = "\r\nrunplugin\r\ntextdelimit=0\r\nghostscript= -sDEVICE=pdfwrite\r\n";
    const QString pdf = out_.filePath("never.pdf");
    QString message = Convert(Corpus("minimal.pptx"), pdf, "-1", options);
    // No plugin.bas has been written yet, so the message is the expected path followed by is not
    // existed, and no PDF appears.
    EXPECT_EQ(message, home_.filePath("plugin.bas") + " is not existed");
    EXPECT_FALSE(QFile::exists(pdf));

    struct Case {
        const char* module;
        const char* message;  // a part of the office's error text
    };
    // Three failures: a raised error, whose text must come through; a call on an unset object; and
    // a module with no BeforeConversion. Each is tried with a printed code (-1) and a save-as code
    // (24).
    const Case cases[] = {
        {"Sub BeforeConversion()\n    Err.Raise 1234, \"plugin\", \"the deck is not ready\"\nEnd Sub\n",
         "the deck is not ready"},
        {"Sub BeforeConversion()\n    Dim o As Object\n    o.Frobnicate\nEnd Sub\n", "object"},
        {"Sub AfterConversion()\nEnd Sub\n", "no macro BeforeConversion"},
    };
    for (const Case& c : cases) {
        QFile plugin(home_.filePath("plugin.bas"));
        // Truncate stops a shorter module from keeping the tail of the one before it.
        ASSERT_TRUE(plugin.open(QIODevice::WriteOnly | QIODevice::Truncate));
        plugin.write(c.module);
        plugin.close();
        for (const char* code : {"-1", "24"}) {
            SCOPED_TRACE(std::string(c.module) + " " + code);
            message = Convert(Corpus("minimal.pptx"), pdf, code, options);
            EXPECT_FALSE(message.isEmpty());
            EXPECT_TRUE(message.contains(c.message, Qt::CaseInsensitive)) << message.toStdString();
            // For code 24 the destination is also never.pdf, so this one check covers both paths
            // leaving no output.
            EXPECT_FALSE(QFile::exists(pdf));
        }
    }
    // The output folder must end empty: the failed conversions left no partial file, staging
    // folder or spool.
    EXPECT_EQ(QDir(out_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

}  // namespace
}  // namespace sw
