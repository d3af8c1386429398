// The command-line program as a user runs it: the real binary, the real
// Ghostscript, a private data folder.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

const QString kCorpus = QStringLiteral(SLIDEWRIGHT_CORPUS_DIR);
const QString kBinary = QStringLiteral(SLIDEWRIGHT_BINARY);

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(work.isValid());
    }

    QProcess* Start(const QStringList& args)
    {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SLIDEWRIGHT_HOME", home.path());
        env.insert("XDG_RUNTIME_DIR", home.path());
        env.insert("TMPDIR", temp.path());
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(work.path());
        p->start(kBinary, args);
        p->waitForStarted();
        return p;
    }

    CliRun Finish(QProcess* p, int timeoutMs = 120000)
    {
        p->waitForFinished(timeoutMs);
        CliRun r{p->exitCode(), QString::fromUtf8(p->readAllStandardOutput()),
              QString::fromUtf8(p->readAllStandardError())};
        delete p;
        return r;
    }

    CliRun Exec(const QStringList& args) { return Finish(Start(args)); }

    void WriteSetting(const QString& key, const QString& value)
    {
        QFile f(home.filePath("set.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[Quillmark\\Slidewright]\r\n" + key + "=" + value + "\r\n").toUtf8());
    }

    QString In(const QString& name) { return work.filePath(name); }

    void Put(const QString& corpusFile, const QString& name)
    {
        QDir().mkpath(QFileInfo(In(name)).absolutePath());
        ASSERT_TRUE(QFile::copy(kCorpus + "/" + corpusFile, In(name))) << name.toStdString();
    }

    void PutText(const QString& name, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(In(name)).absolutePath());
        QFile f(In(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QTemporaryDir home;
    QTemporaryDir work;
    QTemporaryDir temp;  // the run's TMPDIR: its office is told apart from others'
};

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

bool WaitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        QThread::msleep(50);
    return condition();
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
    QProcess* p = Start({In("loop/*.ps"), "/f:-1", "/d:" + In("out")});
    const qint64 pid = p->processId();
    ASSERT_TRUE(WaitFor([&] { return GhostscriptRunningUnder(pid); }, 20000));
    ::kill(pid, SIGTERM);
    const CliRun r = Finish(p, 20000);
    // The interrupted file plus the interruption itself.
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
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
