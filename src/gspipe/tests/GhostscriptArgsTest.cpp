/*
 * Checks the helpers between an option text and a Ghostscript run. These split words with quoting,
 * write argument-file lines that a real Ghostscript reads back unchanged, and build output paths.
 * Others read one key's value from an option block and pick the first error out of Ghostscript's
 * console output. The argument-file test needs a Ghostscript console found by
 * LocateGhostscriptConsole.
 */
#include "gspipe/Ghostscript.h"
#include "gspipe/GhostscriptArgs.h"

#include "base/ProcessRunner.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sw {
namespace {

TEST(GhostscriptArgs, SplitsAtBlanksWithQuotedGroups)
{
    struct Row {
        QString text;
        QStringList words;
    };
    // Blanks and tabs separate words, and runs of them make no empty words. Quotes group text and
    // may start mid-word. Inside quotes, a backslash escapes a quote or backslash; outside, it
    // stays literal, as in c:\dir. A lone "" gives one empty word.
    const Row rows[] = {
        {"", {}},
        {" -sDEVICE=png16m  -r150 ", {"-sDEVICE=png16m", "-r150"}},
        {" \"-sUserPassword=a b\" -dX", {"-sUserPassword=a b", "-dX"}},
        {"-sA=\"x y\"z", {"-sA=x yz"}},
        {"\"q\\\"uote\" \"back\\\\slash\" c:\\dir", {"q\"uote", "back\\slash", "c:\\dir"}},
        {"\"\" -dY", {"", "-dY"}},
        {"\t-dA\t-dB", {"-dA", "-dB"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SplitOptionWords(row.text), row.words) << row.text.toStdString();
    // Round trip: quoting any word, even an empty one or one ending in a backslash, and splitting
    // the result gives back just that word.
    for (const QString word : {"plain", "two words", "q\"", "\\\"", "", "tail\\"})
        EXPECT_EQ(SplitOptionWords(QuoteOptionWord(word)), QStringList{word}) << word.toStdString();
}

// Ghostscript itself reads the argument file back: every value must arrive
// byte for byte.
TEST(GhostscriptArgs, ArgumentFileCarriesWordsExactly)
{
    const QString gs = LocateGhostscriptConsole();
    ASSERT_FALSE(gs.isEmpty());
    // The values exercise the file syntax: blanks, quotes, backslashes, a leading hash, non-ASCII
    // letters and an opening parenthesis.
    const QStringList values = {"plain", "with blank", "q\"uo\"te", "\" starts", "back\\slash",
                                "trail\\", "\\\"mix", "#hash", "ünï €", "a=\"b\" c", "(paren"};
    QTemporaryDir dir;
    QString fileText;
    QString program;
    for (int i = 0; i < values.size(); ++i) {
        // Each value becomes a string parameter V0, V1 and so on, set with -s in the argument
        // file.
        const QString name = QStringLiteral("V%1").arg(i);
        QString line;
        ASSERT_TRUE(ArgumentFileLine(QStringLiteral("-s") + name + u'=' + values.at(i), line))
            << values.at(i).toStdString();
        fileText += line;
        // The PostScript program prints every parameter followed by a newline, so the output lists
        // the values in order.
        program += name + QStringLiteral(" print (\\n) print ");
    }
    QFile file(dir.filePath("args"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fileText.toUtf8());
    file.close();
    const ProcessResult result =
        RunConsoleCapture(gs, {"-q", "-dNODISPLAY", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                               u'@' + file.fileName(), "-c", program});
    // The output must give back every value, line by line and unchanged.
    EXPECT_EQ(result.output, values.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

    QString line;
    // ArgumentFileLine returns false for a value that has a blank and ends in a backslash, and for
    // one with a line break.
    EXPECT_FALSE(ArgumentFileLine(QStringLiteral("-sA=blank and trail\\"), line));
    EXPECT_FALSE(ArgumentFileLine(QStringLiteral("-sA=line\nbreak"), line));
}

TEST(GhostscriptArgs, PathHelpers)
{
    // The format replaces only the last extension and is appended when there is none. An empty
    // format leaves the path as it is.
    EXPECT_EQ(ApplyFileNameFormat("deck.png", "-%02d.png"), "deck-%02d.png");
    EXPECT_EQ(ApplyFileNameFormat("my.deck.png", "-%02d.png"), "my.deck-%02d.png");
    EXPECT_EQ(ApplyFileNameFormat("deck", "-%02d.png"), "deck-%02d.png");
    EXPECT_EQ(ApplyFileNameFormat("deck.pdf", ""), "deck.pdf");
    // Every percent sign is doubled so that Ghostscript reads none of them as a page-number
    // pattern in the output file name.
    EXPECT_EQ(EscapeOutputPercent("/a/100%/b%d.pdf"), "/a/100%%/b%%d.pdf");
}

TEST(GhostscriptOutput, ReadOptionValue)
{
    // The block mixes CRLF, CR and LF line ends, and puts the watermark key twice on one line.
    const QString block = "textdelimit=0\r\nghostscript= -sDEVICE=x \r\nfilenameformat=-%02d.png"
                          "\rwatermarkstring=a watermarkstring= b\nlast=";
    EXPECT_EQ(ReadOptionValue(block, "ghostscript="), " -sDEVICE=x ");
    EXPECT_EQ(ReadOptionValue(block, "filenameformat="), "-%02d.png");
    // The value runs to the end of its line. Removing both occurrences of the key from "a
    // watermarkstring= b" leaves "a " and " b".
    EXPECT_EQ(ReadOptionValue(block, "watermarkstring="), "a  b");  // every occurrence removed
    // Keys match case-sensitively. A key with nothing after it yields an empty value, the same as
    // a missing key.
    EXPECT_EQ(ReadOptionValue(block, "Ghostscript="), "");
    EXPECT_EQ(ReadOptionValue(block, "missing="), "");
    EXPECT_EQ(ReadOptionValue(block, "last="), "");
}

TEST(GhostscriptOutput, ScanFindsTheFirstErrorLine)
{
    struct Row {
        const char* name;
        QString output;
        QString error;
    };
    // A "****" line counts only when indented, and "Error:" only at the start of a line. The
    // result is the text after the marker, leading blank included. A repair notice is skipped up
    // to its blank line, but an "Error:" line inside or after it is still reported.
    const Row rows[] = {
        {"indented stars", "Page 1\r\n   **** Unable to open\r\n", " Unable to open"},
        {"stars at line start", "**** Unable to open the initial device\r\n", ""},
        {"Error: first wins", "Error: /undefined in x\r\n  **** later\r\n", " /undefined in x"},
        {"Error: after other text", "Warning Error: nothing\r\n", ""},
        {"clean run", "GPL Ghostscript 10.00.0\r\nPage 1\r\n", ""},
        {"repair notice alone",
         "The following errors were encountered at least once while processing this file:\r\n"
         "\tPDF file was repaired\r\n\r\n"
         "   **** This file had errors that were repaired or ignored.\r\n"
         "   **** The file was produced by: \r\n"
         "   **** >>>> Acrobat Distiller 9.5.2 (Windows) <<<<\r\n"
         "   **** Please notify the author of the software that produced this\r\n"
         "   **** file that it does not conform to Adobe's published PDF\r\n"
         "   **** specification.\r\n\r\n",
         ""},
        {"error after a repair notice",
         "   **** This file had errors that were repaired or ignored.\r\n"
         "   **** specification.\r\n\r\n   **** Error: page 2 broken\r\n",
         " Error: page 2 broken"},
        {"error inside a repair notice",
         "   **** This file had errors that were repaired or ignored.\r\n"
         "   **** Error: Couldn't initialise file.\r\n",
         " Error: Couldn't initialise file."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ScanGhostscriptOutput(row.output), row.error) << row.name;
}

}  // namespace
}  // namespace sw
