/*
 * Checks that no office process, profile or socket outlives a program that is killed outright, or
 * that gets SIGTERM mid-conversion. The test reruns its own binary as a child, chosen by an
 * environment variable and a gtest filter. The child connects an office and prints its process id;
 * the parent reads that id from the child's stdout and ends the child in one of two ways. The
 * parent then waits for the office to go and runs RemoveDeadRunFolders, which must clear what a
 * killed run left.
 */
#include "engine/OfficeHost.h"
#include "base/RunFolder.h"
#include "base/Shutdown.h"
#include "engine/tests/OfficeTestSupport.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace sw {
namespace {

using namespace officetest;

// The variable both enables the child test and picks its mode; when it is unset, the child test
// skips in normal runs.
constexpr char kChildMode[] = "SLIDEWRIGHT_OFFICE_TEST_CHILD";

// Run only as the child of the test below: starts an office, says its
// process id, then either waits to be killed ("crash") or converts a large
// presentation until a SIGTERM ends the run ("term").
TEST(OfficeHostChild, ServesTheParentTest)
{
    const QByteArray mode = qgetenv(kChildMode);
    if (mode.isEmpty())
        GTEST_SKIP() << "started by OfficeHostExit only";
    App();
    // Routes SIGTERM through the program's shutdown handlers; in term mode the parent expects the
    // printed message to say was stopped.
    InstallShutdownSignalHandlers();
    OfficeHost host;
    QString message;
    ASSERT_TRUE(host.Connect(message)) << message.toStdString();
    // The parent parses this line; flushing matters because stdout is a pipe and would otherwise
    // stay buffered.
    std::printf("office %lld\n", static_cast<long long>(host.OfficeProcessId()));
    std::fflush(stdout);
    if (mode == "crash") {
        // Crash mode idles in pause until the parent sends SIGKILL, so none of the program's own
        // cleanup runs.
        for (;;)
            ::pause();
    }
    QTemporaryDir out;
    PrintJob job;
    job.source = Corpus(QStringLiteral("2411-Performance_Up.pptx"));  // tens of seconds
    job.spoolFile = out.filePath(QStringLiteral("big.pdf"));
    message = host.PrintToSpool(job);
    std::printf("message %s\n", message.toUtf8().constData());
    std::fflush(stdout);
}

// Polls every 50 ms until the process is gone or ms has passed, then reports whether it has ended.
bool EndsWithin(qint64 pid, int ms)
{
    QDeadlineTimer deadline(ms);
    while (ProcessAlive(pid) && !deadline.hasExpired())
        QThread::msleep(50);
    return !ProcessAlive(pid);
}

// Reads the office's command line from /proc and returns the local path of its
// -env:UserInstallation URL, 22 being that prefix's length; the result is empty if the process is
// gone or has no such argument.
QString ProfileOf(qint64 pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& a : cmdline.readAll().split('\0')) {
        if (a.startsWith("-env:UserInstallation="))
            return QUrl(QString::fromUtf8(a.mid(22))).toLocalFile();
    }
    return {};
}

// The office's single-instance socket: /tmp/OSL_PIPE_<uid>_SingleOfficeIPC_
// and the MD5 of the profile URL (UTF-16), bytes in hex without padding.
QString InstancePipeOf(const QString& profile)
{
    // Hashes the URL's UTF-16 code units as they lie in memory, two bytes each; every byte is
    // printed in hex with no leading zero, so 0x0a gives a, not 0a.
    const QString url = QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded);
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char*>(url.utf16()), url.size() * 2), QCryptographicHash::Md5);
    QString hex;
    for (const char byte : digest)
        hex += QString::number(uchar(byte), 16);
    return QStringLiteral("/tmp/OSL_PIPE_%1_SingleOfficeIPC_%2").arg(::getuid()).arg(hex);
}

TEST(OfficeHostExit, NoOfficeRemainsAfterACrashOrASigterm)
{
    App();
    for (const char* mode : {"crash", "term"}) {
        SCOPED_TRACE(mode);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildMode), QString::fromLatin1(mode));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=OfficeHostChild.*")});
        ASSERT_TRUE(child.waitForStarted());
        const qint64 childPid = child.processId();

        qint64 office = 0;
        QByteArray output;
        QDeadlineTimer ready(180000);
        // Reads stdout for up to three minutes, or until the child exits, until a complete office
        // line arrives; 7 skips the office prefix.
        while (office == 0 && !ready.hasExpired() && child.state() == QProcess::Running) {
            child.waitForReadyRead(1000);
            output += child.readAllStandardOutput();
            const int at = output.indexOf("office ");
            const int end = output.indexOf('\n', at);
            if (at >= 0 && end > at)
                office = output.mid(at + 7, end - at - 7).toLongLong();
        }
        ASSERT_GT(office, 0) << output.toStdString();
        const QString profile = ProfileOf(office);

        if (QByteArray(mode) == "crash") {
            child.kill();
            child.waitForFinished();
        } else {
            QThread::msleep(1500);  // let the long conversion begin
            ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
            EXPECT_TRUE(child.waitForFinished(60000));
            output += child.readAllStandardOutput();
            EXPECT_TRUE(output.contains("was stopped")) << output.toStdString();
        }
        EXPECT_TRUE(EndsWithin(office, 10000));
        // What a killed run left (profile, office temporary files, sockets in
        // /tmp) goes when the next run starts; a clean exit leaves nothing.
        if (QByteArray(mode) == "crash")
            EXPECT_TRUE(QFileInfo::exists(InstancePipeOf(profile)));
        // Clears the folders of runs that are no longer alive; afterwards the profile, this
        // child's pipes and the instance socket must all be gone.
        RemoveDeadRunFolders();
        EXPECT_FALSE(profile.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(profile));
        // Pipes named for this user and the child's process id; none may remain.
        const QString pipes = QStringLiteral("OSL_PIPE_%1_slidewright_%2_*").arg(::getuid()).arg(childPid);
        EXPECT_EQ(QDir(QStringLiteral("/tmp")).entryList({pipes}, QDir::System | QDir::Files), QStringList());
        EXPECT_FALSE(QFileInfo::exists(InstancePipeOf(profile)));
    }
}

}  // namespace
}  // namespace sw
