// The command line under hostile input and faults: a PostScript job that
// reaches for other files, a killed run, a read-only or full destination.
// Each run has a private temporary folder (TMPDIR) so what it leaves there
// can be seen.
#include "CliFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <ostream>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sched.h>
#include <unistd.h>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using namespace sw::clitest;

QStringList AllEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

int FilesBelow(const QString& folder)
{
    int count = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

QString PdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Process ids whose command line mentions text.
QList<qint64> ProcessesMentioning(const QString& text)
{
    QList<qint64> pids;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmd("/proc/" + pid + "/cmdline");
        if (pid.toLongLong() > 0 && cmd.open(QIODevice::ReadOnly) && cmd.readAll().contains(text.toUtf8()))
            pids.append(pid.toLongLong());
    }
    return pids;
}

QString OfficeProfileUrl(qint64 pid)
{
    QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmd.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& a : cmd.readAll().split('\0'))
        if (a.startsWith("-env:UserInstallation="))
            return QString::fromUtf8(a.mid(22));
    return {};
}

// The office's sockets (in /tmp whatever TMPDIR says): the pipe a run
// accepts on, named after the run's process id, and the single-instance
// pipe named after the profile.
QStringList AcceptPipes(qint64 runPid)
{
    const QString pattern = QStringLiteral("OSL_PIPE_%1_slidewright_%2_*").arg(::getuid()).arg(runPid);
    QStringList paths;
    for (const QString& name : QDir(QStringLiteral("/tmp")).entryList({pattern}, QDir::System | QDir::Files))
        paths.append("/tmp/" + name);
    return paths;
}

QString InstancePipe(const QString& profileUrl)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char*>(profileUrl.utf16()), profileUrl.size() * 2),
        QCryptographicHash::Md5);
    QString hex;
    for (const char byte : digest)
        hex += QString::number(uchar(byte), 16);
    return QStringLiteral("/tmp/OSL_PIPE_%1_SingleOfficeIPC_%2").arg(::getuid()).arg(hex);
}

// Whether this machine lets a child have a mount of its own.
bool PrivateMountsWork()
{
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("unshare"), {"--mount", "--propagation", "private", "mount", "-t", "tmpfs",
                                        "-o", "size=8k", "none", dir.path()});
    return p.waitForFinished() && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class CliFaultsTest : public CliFixture {};

// A PostScript job converted after a presentation, while the office runs:
// it looks for the office's profile anywhere under the temporary folder and
// tries to read and change it.
TEST_F(CliFaultsTest, PostScriptInAMixedBatchCannotReachTheOfficeProfile)
{
    Put("minimal.pptx", "mix/1-deck.pptx");
    QByteArray patterns;
    QString wildcards;
    for (int depth = 1; depth <= 4; ++depth) {
        wildcards += "/*";
        patterns += "(" + QFile::encodeName(temp.path() + wildcards) + "/user/registrymodifications.xcu) ";
    }
    PutText("mix/2-probe.ps",
            "%!PS\n/Helvetica findfont 8 scalefont setfont\n/y 760 def\n"
            "/say { 20 y moveto show /y y 10 sub def } def\n[ " + patterns + "]\n"
            "{ { dup (registrymodifications.xcu) search { pop pop pop\n"
            "    dup { (r) file 40 string readstring pop (READ ) say say } stopped { pop } if\n"
            "    { (a) file dup (<!-- changed -->) writestring closefile (WROTE) say } stopped { pop } if\n"
            "  } { pop } ifelse } 4096 string filenameforall } forall\n"
            "(DONE) say showpage\n");
    const CliRun r = Exec({In("mix/*.pptx;*.ps"), "/f:-1", "/d:" + In("out")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(In("out/1-deck.pdf")));
    const QString text = PdfText(In("out/2-probe.pdf"));
    EXPECT_TRUE(text.contains("DONE")) << text.toStdString();
    EXPECT_FALSE(text.contains("READ")) << text.toStdString();
    EXPECT_FALSE(text.contains("WROTE")) << text.toStdString();
}

// SIGKILL in the middle of a many-page PNG run: nothing that looks finished
// is left, and the next run into the folder removes the staged pages and the
// killed run's temporary folder.
TEST_F(CliFaultsTest, KilledRunLeavesNothingTheNextRunKeeps)
{
    QByteArray ps = "%!PS\n";
    for (int page = 1; page <= 40; ++page)
        ps += "1 1 1500 { dup 37 mul 600 mod exch dup 53 mul 780 mod exch 20 mod 10 add 0 360 arc "
              "0.5 setgray fill } for showpage\n";
    PutText("in/many.ps", ps);
    QProcess* first = Start({In("in/many.ps"), "/f:-6", "/d:" + In("out")});
    const qint64 firstPid = first->processId();
    ASSERT_TRUE(WaitFor([&] { return FilesBelow(In("out")) >= 3; }, 60000));
    ::kill(static_cast<pid_t>(firstPid), SIGKILL);
    first->waitForFinished();
    delete first;
    // Its Ghostscript goes with it.
    ASSERT_TRUE(WaitFor([&] { return ProcessesMentioning(In("in/many.ps")).isEmpty(); }, 10000));

    EXPECT_EQ(QDir(In("out")).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(AllEntries(temp.path()).isEmpty());

    const CliRun r = Exec({In("in/many.ps"), "/f:-6", "/d:" + In("out")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList pages;
    for (int page = 1; page <= 40; ++page)
        pages.append(QStringLiteral("many-%1.png").arg(page, 2, 10, QChar('0')));
    EXPECT_EQ(AllEntries(In("out")), pages);
    EXPECT_EQ(AllEntries(temp.path()), QStringList());
}

// The office's profile, its temporary files and its sockets: a killed run's
// are removed by the next run, and a clean run leaves nothing of its own.
TEST_F(CliFaultsTest, OfficeLeftoversOfAKilledRunGoWithTheNextRun)
{
    Put("2411-Performance_Up.pptx", "in/big.pptx");
    QProcess* first = Start({In("in/big.pptx"), "/f:-1", "/d:" + In("out")});
    const qint64 firstPid = first->processId();
    ASSERT_TRUE(WaitFor([&] { return !AcceptPipes(firstPid).isEmpty(); }, 120000));
    const QList<qint64> offices = ProcessesMentioning("-env:UserInstallation=file://" + temp.path());
    ASSERT_EQ(offices.size(), 1);
    const QString profileUrl = OfficeProfileUrl(offices.first());
    const QStringList acceptPipes = AcceptPipes(firstPid);
    ::kill(static_cast<pid_t>(firstPid), SIGKILL);
    first->waitForFinished();
    delete first;
    ASSERT_TRUE(WaitFor([&] { return ProcessesMentioning(temp.path()).isEmpty(); }, 15000));
    // What the kill left behind.
    EXPECT_TRUE(QFileInfo::exists(InstancePipe(profileUrl))) << profileUrl.toStdString();
    EXPECT_FALSE(AllEntries(temp.path()).isEmpty());

    Put("minimal.pptx", "in2/small.pptx");
    QProcess* second = Start({In("in2/small.pptx"), "/f:-1", "/d:" + In("out")});
    const qint64 secondPid = second->processId();
    const CliRun r = Finish(second);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(In("out/small.pdf")));
    EXPECT_EQ(AllEntries(temp.path()), QStringList());
    for (const QString& pipe : acceptPipes)
        EXPECT_FALSE(QFileInfo::exists(pipe)) << pipe.toStdString();
    EXPECT_FALSE(QFileInfo::exists(InstancePipe(profileUrl)));
    EXPECT_EQ(AcceptPipes(secondPid), QStringList());
}

// An encrypted presentation opened with its password into a folder that can
// not be written: the line names that folder's file and the system's reason,
// and the decrypted spool does not stay behind.
TEST_F(CliFaultsTest, ReadOnlyDestinationIsNamedAndNoPlaintextStays)
{
    Put("testPPT_protected_passtika.pptx", "in/secret.pptx");
    ASSERT_TRUE(QDir().mkpath(In("ro")));
    ASSERT_TRUE(QFile::setPermissions(In("ro"), QFile::ReadOwner | QFile::ExeOwner));
    // root writes anywhere: the run goes without that privilege.
    const CliRun r = Exec({In("in/secret.pptx"), "/f:-1", "/p:tika", "/d:" + In("ro")}, [] {
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
    });
    QFile::setPermissions(In("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(In("ro/secret.pdf") + ": Permission denied")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("~sw")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(".slidewright-")) << r.err.toStdString();
    EXPECT_EQ(AllEntries(In("ro")), QStringList());
    EXPECT_EQ(AllEntries(temp.path()), QStringList());
}

// A destination on a full file system, for a PDF and for PNG pages.
TEST_F(CliFaultsTest, FullDiskIsNamed)
{
    if (!PrivateMountsWork())
        GTEST_SKIP() << "no private mounts here";
    Put("annots.pdf", "in/deck.pdf");
    ASSERT_TRUE(QDir().mkpath(In("full")));
    const QByteArray full = QFile::encodeName(In("full"));
    // A small file system of the run's own, mounted over the destination.
    const auto smallDisk = [full] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("none", full.constData(), "tmpfs", 0, "size=200k") != 0)
            ::_exit(99);
    };
    for (const char* code : {"-1", "-6"}) {
        SCOPED_TRACE(code);
        const CliRun r = Exec({In("in/deck.pdf"), QStringLiteral("/f:") + code, "/d:" + In("full")}, smallDisk);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        const QString name = QByteArray(code) == "-1" ? "full/deck.pdf" : "full/deck.png";
        EXPECT_TRUE(r.err.contains(In(name) + ": No space left on device")) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(".slidewright-")) << r.err.toStdString();
        EXPECT_EQ(AllEntries(temp.path()), QStringList());
    }
}

}  // namespace
