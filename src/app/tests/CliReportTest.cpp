// What a script sees of a command-line run: the JSON report, the live
// progress line on a terminal and nothing of it elsewhere.
#include "CliFixture.h"

#include "app/TerminalProgress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace sw::clitest;

namespace {

// Adds nothing to the fixture; it only names the suite.
class CliReportTest : public CliFixture {};

QJsonObject ReadJson(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened, or text that is not a JSON object, yields an empty object, so
    // the later field checks fail instead of crashing.
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

}  // namespace

TEST_F(CliReportTest, ReportListsEveryFileWithOutputsPagesAndOutcome)
{
    Put("annots.pdf", "in/annots.pdf");
    Put("colorcir.ps", "in/circle.ps");
    PutText("in/broken.pdf", "not a pdf at all");
    // The mask list after in/ is split at ';', so both *.pdf and *.ps match. The expected exit
    // code 1 matches the one broken file.
    const CliRun r = Exec({In("in/*.pdf;*.ps"), "/f:-6", "/d:" + In("out"), "--report", In("report.json")});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QJsonObject report = ReadJson(In("report.json"));
    EXPECT_EQ(report["format"].toString(), "slidewright-report/1");
    QHash<QString, QJsonObject> bySource;
    for (const QJsonValue& v : report["files"].toArray())
        bySource.insert(QFileInfo(v["source"].toString()).fileName(), v.toObject());
    ASSERT_EQ(bySource.size(), 3);

    const QJsonObject annots = bySource["annots.pdf"];
    EXPECT_TRUE(annots["ok"].toBool());
    EXPECT_EQ(annots["pages"].toInt(), 6);
    ASSERT_EQ(annots["outputs"].toArray().size(), 6);
    EXPECT_EQ(annots["outputs"][0].toString(), In("out/annots-01.png"));
    EXPECT_EQ(annots["outputs"][5].toString(), In("out/annots-06.png"));
    EXPECT_GT(annots["seconds"].toDouble(), 0.0);
    EXPECT_EQ(bySource["circle.ps"]["pages"].toInt(), 1);

    const QJsonObject broken = bySource["broken.pdf"];
    EXPECT_FALSE(broken["ok"].toBool());
    EXPECT_FALSE(broken["error"].toString().isEmpty());
    EXPECT_TRUE(broken["pages"].isNull());
    EXPECT_TRUE(broken["outputs"].toArray().isEmpty());

    const QJsonObject totals = report["totals"].toObject();
    EXPECT_EQ(totals["files"].toInt(), 3);
    EXPECT_EQ(totals["converted"].toInt(), 2);
    EXPECT_EQ(totals["failed"].toInt(), 1);
    // Pages are summed over converted files only: 6 from annots.pdf plus 1 from circle.ps gives 7,
    // and the broken file adds none.
    EXPECT_EQ(totals["pages"].toInt(), 7);
    EXPECT_EQ(totals["errors"].toInt(), 1);

    // A PDF destination counts the pages of the written file.
    ASSERT_EQ(Exec({In("in/annots.pdf"), "/f:-1", "/d:" + In("pdf"), "--report=" + In("pdf.json")}).exitCode, 0);
    EXPECT_EQ(ReadJson(In("pdf.json"))["files"][0]["pages"].toInt(), 6);
}

// On a terminal one line is redrawn in place, error lines print above it
// and it is cleared at the end; --quiet and a pipe get none of it.
TEST_F(CliReportTest, ProgressLineOnlyOnATerminal)
{
    Put("colorcir.ps", "in/a.ps");
    Put("colorcir.ps", "in/b.ps");
    PutText("in/c.pdf", "not a pdf at all");
    // Each path is wrapped in single quotes because script hands the whole string to a shell.
    const QString run = QStringLiteral("'%1' '%2' /f:-1 '/d:%3'").arg(kBinary, In("in/*.ps;*.pdf"), In("out"));
    auto viaScript = [&](const QString& extra) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SLIDEWRIGHT_HOME", home.path());
        env.insert("TMPDIR", temp.path());
        p.setProcessEnvironment(env);
        // script runs the command on a pseudo-terminal. -q drops its own banner, -e passes on the
        // child's exit status, -c names the command, and /dev/null takes the typescript, so stdout
        // carries what the terminal would show.
        p.start("script", {"-qec", run + extra, "/dev/null"});
        p.waitForFinished(180000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString shown = viaScript("");
    // \r\x1b[K returns to the start of the line and erases to its end; [3/3] is the final redraw
    // after all three files.
    EXPECT_TRUE(shown.contains("\r\x1b[K[3/3]")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("elapsed"));
    EXPECT_TRUE(shown.contains("c.pdf")) << "the error line";
    // The terminal may turn a closing newline into \r\n, so either ending is accepted.
    EXPECT_TRUE(shown.endsWith("\r\x1b[K") || shown.endsWith("\r\x1b[K\r\n")) << "cleared at the end";

    const QString quiet = viaScript(" --quiet");
    EXPECT_FALSE(quiet.contains("elapsed")) << quiet.toStdString();
    EXPECT_TRUE(quiet.contains("c.pdf"));

    // Exec connects stderr to a pipe, so only the error line is expected there and no progress
    // line.
    const CliRun piped = Exec({In("in/*.ps;*.pdf"), "/f:-1", "/d:" + In("out2")});
    EXPECT_FALSE(piped.err.contains("elapsed"));
    EXPECT_TRUE(piped.err.contains("c.pdf"));
}

TEST(TerminalProgressLine, CountsTimeAndEstimateFitTheWidth)
{
    using sw::TerminalProgress;
    // The arguments are files done, total files, current path, elapsed milliseconds and width.
    // Only the file name is shown, and with no file done there is no estimate.
    EXPECT_EQ(TerminalProgress::LineText(0, 4, "/in/deck.pptx", 5000, 80), "[0/4] deck.pptx  0:05 elapsed");
    // One of four files done in 10 s gives 10 / 1 * 3 = 30 s for the other three.
    EXPECT_EQ(TerminalProgress::LineText(1, 4, "/in/deck.pptx", 10000, 80),
              "[1/4] deck.pptx  0:10 elapsed, about 0:30 left");
    // 3725000 ms is 3725 s, shown as 1:02:05 once past an hour; with all four done, no estimate
    // follows.
    EXPECT_EQ(TerminalProgress::LineText(4, 4, "/in/deck.pptx", 3725000, 80), "[4/4] deck.pptx  1:02:05 elapsed");
    // A 65-character file name cannot fit in 60 columns, so it is shortened and marked with an
    // ellipsis (U+2026).
    const QString narrow = TerminalProgress::LineText(1, 4, "/in/" + QString(60, 'x') + ".pptx", 10000, 60);
    EXPECT_LE(narrow.size(), 60);
    EXPECT_TRUE(narrow.contains(QChar(0x2026)));
}
