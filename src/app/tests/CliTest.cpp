// The command-line program as a user runs it: the real binary, the real
// Ghostscript, a private data folder.
#include "CliFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

using namespace sw::clitest;

class CliTest : public CliFixture {};

// Ghostscript reads its switches from a file, so it is found as a child
// of the run rather than by its command line.
bool GhostscriptRunningUnder(qint64 pid)
{
    QProcess ps;
    ps.start("pgrep", {"-P", QString::number(pid), "-x", "gs"});
    ps.waitForFinished();
    return ps.exitCode() == 0;
}

bool AnyGhostscriptReading(const QString& path)
{
    QProcess ps;
    ps.start("pgrep", {"-x", "gs"});
    ps.waitForFinished();
    for (const QByteArray& pid : ps.readAllStandardOutput().split('\n')) {
        if (pid.isEmpty())
            continue;
        const QDir fds("/proc/" + QString::fromLatin1(pid) + "/fd");
        for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == path)
                return true;
    }
    return false;
}

QString LineStarting(const QString& text, const QString& start)
{
    for (const QString& line : text.split('\n'))
        if (line.startsWith(start))
            return line;
    return {};
}

// The number of text lines from the word first to the word last on a page
// of a PDF, by their positions.
int LinesBetweenWords(const QString& pdf, int page, const QString& first, const QString& last)
{
    QProcess p;
    const QString n = QString::number(page);
    p.start("pdftotext", {"-f", n, "-l", n, "-bbox", pdf, "-"});
    p.waitForFinished();
    static const QRegularExpression word("yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    QSet<QString> lineTops;
    bool inside = false;
    for (auto m = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); m.hasNext();) {
        const auto w = m.next();
        inside = inside || w.captured(2) == first;
        if (!inside)
            continue;
        lineTops.insert(w.captured(1));
        if (w.captured(2) == last)
            return int(lineTops.size());
    }
    return 0;
}

}  // namespace

TEST_F(CliTest, HelpAndVersionConvertNothing)
{
    for (const char* flag : {"/?", "-h", "--help"}) {
        const CliRun r = Exec({flag});
        EXPECT_EQ(r.exitCode, 0) << flag;
        EXPECT_TRUE(r.out.contains("/f:CODE")) << flag;
    }
    const CliRun v = Exec({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_TRUE(v.out.startsWith("Slidewright ")) << v.out.toStdString();
}

TEST_F(CliTest, ConvertsPdfPagesToPngFilesAndLogs)
{
    Put("annots.pdf", "in/deck.pdf");
    const CliRun r = Exec({In("in/*.pdf"), "/f:-6", "/d:" + In("out")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (int page = 1; page <= 6; ++page) {
        QFile png(In(QString("out/deck-%1.png").arg(page, 2, 10, QChar('0'))));
        ASSERT_TRUE(png.open(QIODevice::ReadOnly)) << page;
        EXPECT_EQ(png.read(4), QByteArray("\x89PNG"));
    }
    // First start writes set.ini; the day log holds the success line.
    EXPECT_TRUE(QFile::exists(home.filePath("set.ini")));
    const QString dayLog = home.filePath(QDate::currentDate().toString("dd") + ".log");
    QFile log(dayLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("        successfully convert " + In("in/deck.pdf")));
    EXPECT_FALSE(QFile::exists(home.filePath("error.log")));
}

TEST_F(CliTest, ExitStatusCountsFailedFilesAndTheRunGoesOn)
{
    Put("annots.pdf", "mix/a-good.pdf");
    PutText("mix/b-empty.pdf", "");
    PutText("mix/c-broken.ps", "%!PS\n/foo cvx exec\nshowpage\n");
    Put("colorcir.ps", "mix/d-good.ps");
    const CliRun r = Exec({In("mix/*.pdf;*.ps"), "/f:-1", "/d:" + In("out")});
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(In("out/a-good.pdf")));
    EXPECT_TRUE(QFile::exists(In("out/d-good.pdf")));
    // A failed conversion leaves nothing at the destination.
    EXPECT_FALSE(QFile::exists(In("out/b-empty.pdf")));
    EXPECT_FALSE(QFile::exists(In("out/c-broken.pdf")));
    EXPECT_EQ(r.err.count("Error, Cann't convert "), 2) << r.err.toStdString();
    QFile errorLog(home.filePath("error.log"));
    ASSERT_TRUE(errorLog.open(QIODevice::ReadOnly));
    EXPECT_EQ(errorLog.readAll().count("\r\n"), 2);
}

TEST_F(CliTest, BadArgumentsAreErrorLines)
{
    Put("annots.pdf", "in/x.pdf");
    PutText("words-bom.txt", "\xEF\xBB\xBFnothing-matches\r\n");
    struct Case {
        QStringList args;
        int exitCode;
        const char* text;
    };
    const Case cases[] = {
        {{In("in/*.pdf"), "/f:99"}, 2, "Error, Cann't get Destination File Format!"},
        {{In("in/*.pdf"), "/t:x"}, 1, "must be integer"},
        {{In("in/*.pdf"), "/sr:x"}, 1, "must be integer"},
        {{In("nowhere/*.pdf")}, 1, "is not exists!"},
        {{In("in/missing.pdf")}, 1, "Cann't find files"},
        {{In("in/*.pdf"), "/f:-1", "/e:[abc"}, 1, "invalid mask"},
        {{In("in/*.pdf"), "/f:-1", "/ef:" + In("no-such-words.txt"), "/d:" + In("o1")}, 1, "exclusion word file"},
        {{In("in/*.pdf"), "/f:-1", "/d:/proc/slidewright-cannot"}, 1, "directory do not exist"},
    };
    for (const Case& c : cases) {
        const CliRun r = Exec(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.text)) << c.text << "\n" << r.err.toStdString();
    }
    // The run with the unreadable word file still converted its file.
    EXPECT_TRUE(QFile::exists(In("o1/x.pdf")));
    // A word file with a byte-order mark is read without it.
    const CliRun bom = Exec({In("in/*.pdf"), "/f:-1", "/ef:" + In("words-bom.txt"), "/d:" + In("o2")});
    EXPECT_EQ(bom.exitCode, 0) << bom.err.toStdString();
    EXPECT_TRUE(QFile::exists(In("o2/x.pdf")));
}

TEST_F(CliTest, AnyFileNameIsSafe)
{
    const QStringList names = {"a b,c.pdf", "q\"uote'.pdf", "br[1].pdf", "$(touch pwned).pdf",
                               "-sDEVICE=x.pdf", "日本語 ü.pdf", "100%.pdf"};
    for (const QString& n : names)
        Put("annots.pdf", "odd/" + n);
    const CliRun r = Exec({In("odd/*.pdf"), "/f:-1", "/d:" + In("out")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (QString n : names) {
        n.replace('[', '(').replace(']', ')');
        EXPECT_TRUE(QFile::exists(In("out/" + n))) << n.toStdString();
    }
    EXPECT_FALSE(QFile::exists(In("pwned")));
    EXPECT_FALSE(QFile::exists(work.filePath("odd/pwned")));
}

TEST_F(CliTest, RunsAreSerialisedAlsoAfterSigkill)
{
    PutText("loop/forever.ps", "%!PS\n{ 1 pop } loop\n");
    Put("colorcir.ps", "quick/c.ps");
    QProcess* first = Start({In("loop/*.ps"), "/f:-1", "/d:" + In("out")});
    const qint64 firstPid = first->processId();
    // Wait until the first run has started Ghostscript (and holds the lock).
    ASSERT_TRUE(WaitFor([&] { return GhostscriptRunningUnder(firstPid); }, 20000));

    QProcess* second = Start({In("quick/*.ps"), "/f:-1", "/d:" + In("out")});
    // The second waits for the first.
    EXPECT_FALSE(second->waitForFinished(1500));
    EXPECT_FALSE(QFile::exists(In("out/c.pdf")));

    ::kill(first->processId(), SIGKILL);
    first->waitForFinished();
    delete first;
    const CliRun r = Finish(second, 60000);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(In("out/c.pdf")));
    // Ghostscript of the killed run does not live on.
    EXPECT_TRUE(WaitFor([&] { return !AnyGhostscriptReading(In("loop/forever.ps")); }, 5000));
}

TEST_F(CliTest, GhostscriptTimeLimitEndsALoopingFile)
{
    WriteSetting("Ghostscript Time Limit", "2");
    PutText("loop/a-forever.ps", "%!PS\n{ 1 pop } loop\n");
    Put("colorcir.ps", "loop/b-fine.ps");
    const CliRun r = Exec({In("loop/*.ps"), "/f:-1", "/d:" + In("out")});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("2 seconds")) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(In("out/b-fine.pdf")));
    EXPECT_FALSE(QFile::exists(In("out/a-forever.pdf")));
    EXPECT_FALSE(AnyGhostscriptReading(In("loop/a-forever.ps")));
}

TEST_F(CliTest, SigtermEndsTheRunCleanly)
{
    PutText("loop/forever.ps", "%!PS\n{ 1 pop } loop\n");
    Put("colorcir.ps", "loop/later.ps");
    // One at a time, so that later.ps is still waiting when the signal comes.
    WriteSetting("Parallel Conversions", "1");
    QProcess* p = Start({In("loop/*.ps"), "/f:-1", "/d:" + In("out")});
    const qint64 pid = p->processId();
    ASSERT_TRUE(WaitFor([&] { return GhostscriptRunningUnder(pid); }, 20000));
    ::kill(pid, SIGTERM);
    const CliRun r = Finish(p, 20000);
    // The line of the stopped run (two files not converted) and the
    // interruption itself.
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("2 files were not converted")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("interrupted")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(In("out/later.pdf")));
    EXPECT_FALSE(AnyGhostscriptReading(In("loop/forever.ps")));
    EXPECT_TRUE(QFile::exists(home.filePath("error.log")));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// Presentations through the real office: a mirrored tree of PNG pages, a
// damaged file counted as one error, and no office left behind.
TEST_F(CliTest, PresentationTreeToPngPagesWithTheOffice)
{
    Put("minimal.pptx", "talks/minimal.pptx");
    Put("testPPT.ppsx", "talks/2026/show.ppsx");
    Put("Divino_Revelado.pptx", "talks/2026/broken.pptx");
    const CliRun r = Exec({In("talks/*.pptx;*.ppsx"), "/s", "/f:-6", "/d:" + In("out")});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("broken.pptx")) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(In("out/minimal-01.png")));
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(QFile::exists(In(QString("out/2026/show-0%1.png").arg(page)))) << page;
    EXPECT_FALSE(QFile::exists(In("out/2026/show-04.png")));
    EXPECT_FALSE(QFile::exists(In("out/2026/broken-01.png")));

    QProcess ps;
    ps.start("pgrep", {"-f", "UserInstallation=file://" + temp.path() + "/"});
    ps.waitForFinished();
    EXPECT_NE(ps.exitCode(), 0) << ps.readAllStandardOutput().toStdString();
    // No profile, spool, office temporary file or Ghostscript folder stays.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// Old decks to current formats in bulk: the office writes them itself.
TEST_F(CliTest, FolderOfOldDecksToPptxAndOdp)
{
    Put("testPPT.ppt", "old/a.ppt");
    Put("empty.ppt", "old/sub/b.ppt");
    const CliRun r = Exec({In("old/"), "/s", "/f:24", "/d:" + In("new")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const QString& name : {QString("new/a.pptx"), QString("new/sub/b.pptx")}) {
        QProcess unzip;
        unzip.start("unzip", {"-Z1", In(name)});
        unzip.waitForFinished();
        EXPECT_TRUE(unzip.readAllStandardOutput().contains("ppt/slides/slide1.xml")) << name.toStdString();
    }
    const CliRun odp = Exec({In("old/a.ppt"), "/f:35", "/d:" + In("odp")});
    EXPECT_EQ(odp.exitCode, 0) << odp.err.toStdString();
    QFile mimetype(In("odp/a.odp"));
    ASSERT_TRUE(mimetype.open(QIODevice::ReadOnly));
    EXPECT_TRUE(mimetype.read(120).contains("application/vnd.oasis.opendocument.presentation"));
}

// Switch-like text that is no switch, or a switch without its value, is an
// error line naming it, and nothing is converted; a real path beginning with
// "-" is still a source.
TEST_F(CliTest, UnknownSwitchesConvertNothing)
{
    Put("colorcir.ps", "x.ps");
    Put("colorcir.ps", "in/t.ps");
    const struct {
        QStringList args;
        QString named;
    } cases[] = {
        {{"--frobnicate", "/f:-1"}, "--frobnicate"},
        {{In("in/*.ps"), "/zzz", "/f:-1"}, "/zzz"},
        {{In("in/*.ps"), "/f:"}, "/f:"},
        {{In("in/*.ps"), "/f:-1", "/d:"}, "/d:"},
    };
    for (const auto& c : cases) {
        const CliRun r = Exec(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("Error, ") && r.err.contains(c.named)) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(In("x.pdf")));
    EXPECT_FALSE(QFile::exists(In("in/t.pdf")));

    Put("colorcir.ps", "-dash.ps");
    const CliRun dash = Exec({"-dash.ps", "/f:-1"});
    EXPECT_EQ(dash.exitCode, 0) << dash.err.toStdString();
    EXPECT_TRUE(QFile::exists(In("-dash.pdf")));
}

// The open password from a file or standard input opens an encrypted
// presentation like /p: does, without being on the command line.
TEST_F(CliTest, PasswordFromFileOrStandardInput)
{
    Put("testPPT_protected_passtika.pptx", "enc/secret.pptx");
    PutText("pw.txt", "tika\r\nsecond line\n");
    PutText("empty.txt", "");

    const CliRun fromFile = Exec({In("enc/*.pptx"), "/f:-1", "/d:" + In("o1"), "--password-file", In("pw.txt")});
    EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err.toStdString();
    EXPECT_TRUE(QFile::exists(In("o1/secret.pdf")));

    QProcess* p = Start({In("enc/*.pptx"), "/f:-1", "/d:" + In("o2"), "--password-stdin"});
    p->write("tika\n");
    p->closeWriteChannel();
    const CliRun fromStdin = Finish(p);
    EXPECT_EQ(fromStdin.exitCode, 0) << fromStdin.err.toStdString();
    EXPECT_TRUE(QFile::exists(In("o2/secret.pdf")));

    const struct {
        QStringList args;
        const char* text;
    } failures[] = {
        {{"--password-file", In("no-such-file")}, "password file"},
        {{"--password-file", In("empty.txt")}, "holds no password"},
        {{"--password-stdin"}, "Standard input holds no password"},
    };
    for (const auto& f : failures) {
        QProcess* run = Start(QStringList{In("enc/*.pptx"), "/f:-1", "/d:" + In("o3")} + f.args);
        run->closeWriteChannel();
        const CliRun r = Finish(run);
        EXPECT_EQ(r.exitCode, 1) << f.text << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(f.text)) << r.err.toStdString();
    }
    EXPECT_FALSE(QDir(In("o3")).exists());
}

// --check: here everything is installed, and Calibri is set in its
// metric-compatible family (the set-up installs Carlito). This checks the
// fonts fontconfig hands the office, not the rendered pages.
TEST_F(CliTest, CheckReportsWhatAConversionNeeds)
{
    const CliRun r = Exec({"--check"});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    auto line = [&](const QString& start) { return LineStarting(r.out, start); };
    EXPECT_TRUE(line("office ").contains(QRegularExpression(" ok .*soffice\\.bin, LibreOffice \\d+\\.\\d+")))
        << r.out.toStdString();
    EXPECT_TRUE(line("Ghostscript ").contains(QRegularExpression(" ok .*/gs, \\d+\\.\\d+"))) << r.out.toStdString();
    for (const char* folder : {"data folder ", "temporary folder ", "spool folder "})
        EXPECT_TRUE(line(folder).contains(" ok ")) << folder << "\n" << r.out.toStdString();
    EXPECT_TRUE(line("font Calibri ").contains("Carlito (metric-compatible)")) << r.out.toStdString();
    EXPECT_TRUE(line("font Times New Roman ").contains("Liberation Serif (metric-compatible)"));
    EXPECT_TRUE(line("font MS PGothic (Japanese) ").contains("glyphs")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Everything a conversion needs is usable."));
    // The check reads set.ini but does not create it.
    EXPECT_FALSE(QFile::exists(home.filePath("set.ini")));

    // Without any Ghostscript the check fails and names what is missing.
    WriteSetting("Ghostscript Path", "/nowhere/gs");
    const CliRun missing = Finish(Start({"--check"}, {"PATH=/nonexistent"}));
    EXPECT_NE(missing.exitCode, 0) << missing.out.toStdString();
    const QString gsLine = LineStarting(missing.out, "Ghostscript ");
    EXPECT_TRUE(gsLine.contains("MISSING") && gsLine.contains("/nowhere/gs")) << missing.out.toStdString();
}

// Slide 5 of a deck set in Calibri: in Calibri's metrics its title takes
// three lines above the chart; in a wider family it takes four, and the last
// ("less likely to graduate") is hidden behind the chart although it stays in
// the text layer. Hiding the metric-compatible families from fontconfig
// brings that back, and --check then warns about Calibri.
TEST_F(CliTest, CalibriTitleKeepsItsLinesWithTheMetricCompatibleFamily)
{
    Put("aascu.org_hbcu_leadershipsummit_cooper_.pptx", "deck/deck.pptx");
    PutText("no-crosextra.conf", "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                 "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                                 "<selectfont><rejectfont><glob>*/crosextra/*</glob></rejectfont></selectfont>\n"
                                 "</fontconfig>\n");
    auto titleLines = [&](const QStringList& env, const QString& out) {
        const CliRun r = Finish(Start({In("deck/*.pptx"), "/f:-1", "/d:" + In(out)}, env));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return LinesBetweenWords(In(out + "/deck.pdf"), 5, "Low-income", "graduate");
    };
    EXPECT_EQ(titleLines({}, "carlito"), 3);

    const QStringList withoutCarlito = {"FONTCONFIG_FILE=" + In("no-crosextra.conf")};
    EXPECT_EQ(titleLines(withoutCarlito, "substitute"), 4);
    // The run's note names Calibri now.
    QFile log(home.filePath(QDate::currentDate().toString("dd") + ".log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList notes = QString::fromUtf8(log.readAll()).split("\r\n").filter("note:");
    ASSERT_EQ(notes.size(), 2) << notes.join('\n').toStdString();
    EXPECT_FALSE(notes.first().contains("Calibri")) << notes.first().toStdString();
    EXPECT_TRUE(notes.last().contains("Calibri -> ")) << notes.last().toStdString();

    const CliRun check = Finish(Start({"--check"}, withoutCarlito));
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    const QString calibri = LineStarting(check.out, "font Calibri ");
    EXPECT_TRUE(calibri.contains(" warning ") && calibri.contains("fonts-crosextra-carlito")) << check.out.toStdString();
}

// The office draws Verdana and a few others of the aascu deck in families of
// other metrics: one note line for that file, before its success line, that
// does not count as an error; Calibri and Cambria have their metric-compatible
// families and are not named, and minimal.pptx gets no note at all.
TEST_F(CliTest, FontsOfOtherMetricsAreOneNoteLinePerFile)
{
    Put("aascu.org_hbcu_leadershipsummit_cooper_.pptx", "fonts/aascu.pptx");
    Put("minimal.pptx", "fonts/minimal.pptx");
    const CliRun r = Exec({In("fonts/*.pptx"), "/f:-1", "/d:" + In("out")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("note:")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(home.filePath("error.log")));

    QFile log(home.filePath(QDate::currentDate().toString("dd") + ".log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
    const QStringList notes = lines.filter("note:");
    ASSERT_EQ(notes.size(), 1) << lines.join('\n').toStdString();
    const QString note = notes.first();
    EXPECT_TRUE(note.contains(QRegularExpression(
        "^\\d\\d:\\d\\d:\\d\\d {8}note: " + QRegularExpression::escape(In("fonts/aascu.pptx"))
        + ": fonts replaced by families of other metrics: .*Verdana -> ")))
        << note.toStdString();
    EXPECT_FALSE(note.contains("Calibri") || note.contains("Cambria")) << note.toStdString();
    const qsizetype success = lines.indexOf(QRegularExpression(".*successfully convert "
                                                               + QRegularExpression::escape(In("fonts/aascu.pptx"))
                                                               + " .*"));
    EXPECT_EQ(lines.indexOf(note), success - 1) << lines.join('\n').toStdString();
}
