/*
 * Tests the watermark pieces: colour integers turned into PostScript RGB, text escaped into a
 * PostScript string, font names mapped, and a prologue built from the option block's watermark
 * lines. RunGhostscript then renders corpus files plain and stamped to PPM, and pixel counts
 * compare the two renders.
 */
#include "gspipe/Ghostscript.h"
#include "gspipe/Watermark.h"
#include "TestSupport.h"

#include <QLocale>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

namespace sw {
namespace {

using test::CorpusFile;
using test::FileBytes;

TEST(Watermark, ColourComponents)
{
    const QLocale saved;
    // Under a locale with a decimal comma the components must still use points, so the formatting
    // cannot follow the default locale. The default is restored afterwards.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // decimal comma
    struct Row {
        const char* color;
        const char* rgb;
    };
    // The low byte is red: 255 gives full red, 16711680 full blue, and 8421504 puts 128 in each
    // byte, which prints as 0.50.
    for (const Row& row : {Row{"255", "1.00 0.00 0.00"}, Row{"16711680", "0.00 0.00 1.00"},
                           Row{"8421504", "0.50 0.50 0.50"}, Row{"0", "0.00 0.00 0.00"}})
        EXPECT_EQ(WatermarkColorToRgb(row.color), row.rgb) << row.color;
    QLocale::setDefault(saved);

    QString error;
    EXPECT_EQ(WatermarkColorToRgb("red", &error), "");
    EXPECT_FALSE(error.isEmpty());
}

TEST(Watermark, TextIsEscapedAndFontsAreMapped)
{
    struct Row {
        QString text;
        QString body;
    };
    // Parentheses and backslash get a backslash. Latin-1 letters, brackets and tab become
    // three-digit octal escapes (é is \351, "[" is \133). Characters beyond Latin-1 turn into "?".
    const Row rows[] = {
        {"Draft", "Draft"},
        {"a(b)c\\", "a\\(b\\)c\\\\"},
        {"caf\u00e9 \u00a9", "caf\\351 \\251"},
        {"[FONTNAME]", "\\133FONTNAME\\135"},
        {"tab\there", "tab\\011here"},
        {"\u20ac \u65e5", "? ?"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PostScriptStringBody(row.text), row.body);

    struct Font {
        const char* name;
        const char* font;
    };
    // Common desktop fonts map to standard PostScript names. Other names lose characters such as
    // space, slash and parentheses, so "My Font/x(1)" becomes "MyFontx1". An empty name falls back
    // to Helvetica.
    for (const Font& f : {Font{"Arial", "Helvetica"}, Font{"Times New Roman", "Times-Roman"},
                          Font{"Courier New", "Courier"}, Font{"NimbusSans-Bold", "NimbusSans-Bold"},
                          Font{"My Font/x(1)", "MyFontx1"}, Font{"", "Helvetica"}})
        EXPECT_EQ(PostScriptFontName(f.name), f.font) << f.name;
}

TEST(Watermark, PrologueFromOptionBlock)
{
    QString error;
    // A block without watermark lines yields no prologue and no error.
    EXPECT_EQ(BuildWatermarkPrologue("ghostscript= -sDEVICE=pdfwrite", &error), "");
    EXPECT_TRUE(error.isEmpty());

    const QString block = "watermarkstring=Top (secret) [FONTNAME]\r\nwatermarkfontname=Times New "
                          "Roman\r\nwatermarkfontsize=36\r\nwatermarkfontcolor=16711680\r\n";
    const QString prologue = BuildWatermarkPrologue(block, &error);
    const QStringList lines = prologue.split("\r\n");
    // Splitting on CR LF leaves an empty last part after the final line end, hence 75.
    ASSERT_EQ(lines.size(), 75);  // 74 lines, each ended by CR LF
    EXPECT_EQ(lines.at(0), "%!PS");
    EXPECT_EQ(lines.at(1), "/stampstring (Top \\(secret\\) \\133FONTNAME\\135) def");
    EXPECT_TRUE(lines.at(2).startsWith("/fontname /Times-Roman "));
    EXPECT_EQ(lines.at(3), "/fontsize 36 def");
    EXPECT_EQ(lines.at(4), "/fontcolor {0.00 0.00 1.00} def");
    EXPECT_TRUE(prologue.contains(" 0 setlinewidth"));
    EXPECT_TRUE(prologue.contains(" true charpath stroke"));
    EXPECT_FALSE(prologue.contains('['+QString("STAMP")));

    // Each bad font size must give an error and no prologue: one followed by PostScript, an empty
    // one, a negative one, and 1e9.
    for (const char* size : {"48 def quit", "", "-3", "1e9"}) {
        error.clear();
        QString bad = block;
        bad.replace("watermarkfontsize=36", QString("watermarkfontsize=") + size);
        EXPECT_EQ(BuildWatermarkPrologue(bad, &error), "") << size;
        EXPECT_FALSE(error.isEmpty()) << size;
    }
}

// Pixels of the stamp colour that only the stamped page has, and how many
// of them lie near the page diagonal (bottom left to top right).
struct StampPixels {
    int total = 0;
    int nearDiagonal = 0;
};

struct Rgb {
    char r, g, b;
};

// Counts pixels that have the stamp colour in the stamped image but not at the same index in the
// plain one; both images must be the same size. A pixel is near the diagonal when x/width +
// y/height is within 0.12 of 1. With y growing downward, that line runs from (0, height) at bottom
// left to (width, 0) at top right, and the centre gives 0.
StampPixels CountStamp(const test::Pixmap& plain, const test::Pixmap& stamped, Rgb color)
{
    StampPixels count;
    const char r = color.r, g = color.g, b = color.b;
    for (int y = 0; y < stamped.height; ++y) {
        for (int x = 0; x < stamped.width; ++x) {
            const qsizetype i = (qsizetype(y) * stamped.width + x) * 3;
            const bool isStamp = stamped.rgb[i] == r && stamped.rgb[i + 1] == g && stamped.rgb[i + 2] == b;
            const bool wasThere = plain.rgb[i] == r && plain.rgb[i + 1] == g && plain.rgb[i + 2] == b;
            if (!isStamp || wasThere)
                continue;
            ++count.total;
            const double off = double(x) / stamped.width + double(y) / stamped.height - 1.0;
            if (std::abs(off) < 0.12)
                ++count.nearDiagonal;
        }
    }
    return count;
}

// The stamp must show on PDF and PostScript input alike, drawn as typed
// (the text holds PostScript that would end the job if it were run) and in
// the chosen colour, without touching the input file.
TEST(Watermark, StampDrawsAlongTheDiagonalOfEveryInputKind)
{
    // If it were run as code, this text would close the string and call quit. It also carries a
    // bracketed placeholder word and a Latin-1 letter.
    const QString hostile = QString::fromUtf8(") pop quit (\\ [FONTNAME] caf\u00e9 } {");
    // At 24 dpi the pages render small. The filename format puts the page number before the
    // suffix, so "plain.ppm" is written as plain-01.ppm, plain-02.ppm and so on.
    const QString device = "ghostscript= -sDEVICE=ppmraw -r24 \r\nfilenameformat=-%02d.ppm\r\n";
    const QString stamp = "watermarkstring=" + hostile + "\r\nwatermarkfontname=Arial\r\n"
                          "watermarkfontsize=60\r\nwatermarkfontcolor=65280\r\n";  // green
    const QString gs = LocateGhostscriptConsole();
    for (const char* input : {"annots.pdf", "colorcir.ps"}) {
        SCOPED_TRACE(input);
        const QByteArray before = FileBytes(CorpusFile(input));
        QTemporaryDir dir;
        ASSERT_EQ(RunGhostscript(gs, CorpusFile(input), dir.filePath("plain.ppm"), device), "");
        ASSERT_EQ(RunGhostscript(gs, CorpusFile(input), dir.filePath("stamped.ppm"), device + stamp),
                  "");
        EXPECT_EQ(FileBytes(CorpusFile(input)), before);
        const test::Pixmap plain = test::ReadPpm(dir.filePath("plain-01.ppm"));
        const test::Pixmap stamped = test::ReadPpm(dir.filePath("stamped-01.ppm"));
        ASSERT_TRUE(plain.valid() && stamped.valid());
        const StampPixels count = CountStamp(plain, stamped, Rgb{0, char(255), 0});
        EXPECT_GT(count.total, 40);
        // There must be more than 40 new green pixels, and at least nine in ten of them near the
        // diagonal. With 57 pixels that means 51, by integer division.
        EXPECT_GE(count.nearDiagonal, count.total * 9 / 10);
        // Every page is stamped, not just the first.
        if (QString(input) == "annots.pdf") {
            const StampPixels last = CountStamp(test::ReadPpm(dir.filePath("plain-06.ppm")),
                                                test::ReadPpm(dir.filePath("stamped-06.ppm")),
                                                Rgb{0, char(255), 0});
            EXPECT_GT(last.total, 40);
        }
    }
}

TEST(Watermark, BadColourFailsBeforeGhostscriptRuns)
{
    QTemporaryDir dir;
    const QString block = "ghostscript= -sDEVICE=pdfwrite\r\nwatermarkstring=x\r\n"
                          "watermarkfontname=Arial\r\nwatermarkfontsize=48\r\nwatermarkfontcolor=red\r\n";
    EXPECT_NE(RunGhostscript(LocateGhostscriptConsole(), CorpusFile("colorcir.ps"),
                             dir.filePath("out.pdf"), block),
              "");
    // An error from RunGhostscript plus an empty folder show that the colour was refused before
    // any output file was written.
    EXPECT_TRUE(test::FolderFiles(dir.path()).isEmpty());
}

}  // namespace
}  // namespace sw
