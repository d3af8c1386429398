// Output format settings for one command-line run: --set and --list-settings
// with the real Ghostscript.
#include "CliFixture.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace sw::clitest;

namespace {

// Runs an external program, waits up to 60 s and returns stdout followed by stderr, so a message
// on either stream can be searched, such as pdfinfo's password error.
class CliSettingsTest : public CliFixture {
protected:
    static QString Tool(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    }
};

// The first line of "file" output, "PNG image data, 1275 x 1650, ..." -> 1275.
int PngWidth(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A PNG begins with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type,
    // so the width sits in bytes 16 to 19.
    const QByteArray head = f.read(24);
    // Files that are too short or lack the PNG signature give -1, which the ASSERT_GT below
    // rejects.
    if (head.size() < 24 || !head.startsWith("\x89PNG"))
        return -1;
    const auto* b = reinterpret_cast<const unsigned char*>(head.constData() + 16);
    // The width is big-endian: bytes 00 00 04 FB give 0x4FB = 1275.
    return (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

}  // namespace

TEST_F(CliSettingsTest, ResolutionAndWatermarkReachTheOutput)
{
    Put("colorcir.ps", "in/circle.ps");
    // The baseline at the default resolution goes to its own folder, so the two images can be
    // compared.
    ASSERT_EQ(Exec({In("in/circle.ps"), "/f:-6", "/d:" + In("a")}).exitCode, 0);
    const CliRun r = Exec({In("in/circle.ps"), "/f:-6", "/d:" + In("b"), "--set", "png.resolution=300"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const int at150 = PngWidth(In("a/circle-01.png"));
    const int at300 = PngWidth(In("b/circle-01.png"));
    ASSERT_GT(at150, 0);
    // Doubling the resolution doubles the pixel width; the tolerance of 1 allows for rounding, so
    // 1275 accepts 2549 to 2551.
    EXPECT_NEAR(at300, 2 * at150, 1);

    // Both spellings, --set=key=value and --set key=value, are passed in one run, and the value
    // may contain a space.
    const CliRun w = Exec({In("in/circle.ps"), "/f:-1", "/d:" + In("c"), "--set=watermark.text=DRAFT COPY",
                           "--set", "watermark.size=30"});
    ASSERT_EQ(w.exitCode, 0) << w.err.toStdString();
    // Drawn along the diagonal, the letters come out one per line.
    EXPECT_TRUE(Tool("pdftotext", {"-raw", In("c/circle.pdf"), "-"})
                    .remove(QRegularExpression("\\s"))
                    .contains("DRAFTCOPY"));
}

// The password comes from a file and is asked for when the PDF is opened;
// it is in no log.
TEST_F(CliSettingsTest, SecurityFromAPasswordFile)
{
    Put("colorcir.ps", "in/circle.ps");
    PutText("pw.txt", "open sesame\n");
    // The @ prefix makes the value a file path. The file's trailing newline is not part of the
    // password, as the pdfinfo check with "open sesame" shows.
    const CliRun r = Exec({In("in/circle.ps"), "/f:-1", "/d:" + In("out"), "--set", "pdf.security=on",
                           "--set", "pdf.encryption=128", "--set", "pdf.openpassword=@" + In("pw.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(Tool("pdfinfo", {In("out/circle.pdf")}).contains("Incorrect password"));
    EXPECT_TRUE(Tool("pdfinfo", {"-upw", "open sesame", In("out/circle.pdf")}).contains(QRegularExpression("Encrypted:\\s+yes")));
    // Every file in the data folder, logs and set.ini alike, is scanned for the plain password.
    for (const QString& name : QDir(home.path()).entryList(QDir::Files)) {
        QFile log(home.filePath(name));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_FALSE(log.readAll().contains("open sesame")) << name.toStdString();
    }
}

// PDF/A-2b: the identification in the XMP, the output intent, every font
// embedded.
TEST_F(CliSettingsTest, ArchivalPdf)
{
    Put("minimal.pptx", "in/deck.pptx");
    const CliRun r = Exec({In("in/deck.pptx"), "/f:-1", "/d:" + In("out"), "--set", "pdf.pdfa=2b"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString meta = Tool("pdfinfo", {"-meta", In("out/deck.pdf")});
    // The pattern accepts the XMP value either as element text (>2) or as an attribute (="2" or
    // ='2').
    EXPECT_TRUE(meta.contains(QRegularExpression("pdfaid:part(>|=[\"'])2"))) << meta.toStdString();
    EXPECT_TRUE(meta.contains(QRegularExpression("pdfaid:conformance(>|=[\"'])B"))) << meta.toStdString();
    QFile pdf(In("out/deck.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().contains("/OutputIntents"));
    // mid(2) drops the two heading lines of pdffonts; blank lines are filtered out below.
    const QStringList fonts = Tool("pdffonts", {In("out/deck.pdf")}).split('\n').mid(2);
    ASSERT_FALSE(fonts.filter(QRegularExpression("\\S")).isEmpty());
    // Each row must end with emb yes, then sub and uni as yes or no, then the object and
    // generation numbers at the end of the line.
    for (const QString& line : fonts.filter(QRegularExpression("\\S")))
        EXPECT_TRUE(line.contains(QRegularExpression("\\syes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$")))
            << line.toStdString();
}

// Bad settings end the run before anything is converted; the error names
// the setting and never echoes a password.
TEST_F(CliSettingsTest, BadSettingsConvertNothing)
{
    Put("colorcir.ps", "in/circle.ps");
    // Each case pairs its --set arguments with the text the error must contain: an unknown key, a
    // non-number, a password given without @, encryption 128 with compatibility 1.3, PDF/A-1b
    // together with security, and --set with no value.
    const struct {
        QStringList set;
        const char* expected;
    } cases[] = {
        {{"--set", "png.dpi=300"}, "png.dpi"},
        {{"--set", "png.resolution=lots"}, "png.resolution"},
        {{"--set", "pdf.openpassword=hunter2"}, "pdf.openpassword"},
        {{"--set", "pdf.security=on", "--set", "pdf.encryption=128", "--set", "pdf.compatibility=1.3"},
         "pdf.encryption"},
        {{"--set", "pdf.security=on", "--set", "pdf.pdfa=1b"}, "pdf.pdfa"},
        {{"--set"}, "--set"},
    };
    for (const auto& c : cases) {
        // Each case's arguments follow the source, the format and the destination.
        const CliRun r = Exec(QStringList{In("in/circle.ps"), "/f:-1", "/d:" + In("out")} + c.set);
        EXPECT_NE(r.exitCode, 0) << c.expected;
        EXPECT_TRUE(r.err.contains(c.expected)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("hunter2"));
        // All cases share the folder out, so no case may leave circle.pdf behind.
        EXPECT_FALSE(QFileInfo::exists(In("out/circle.pdf"))) << c.expected;
    }
    // --list-settings takes no source file and prints the keys on stdout.
    const CliRun list = Exec({"--list-settings"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_TRUE(list.out.contains("pdf.pdfa"));
}
