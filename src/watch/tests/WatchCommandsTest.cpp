// The watch commands as users run them: the built program, a private data
// folder, real folders and real Ghostscript conversions.
#include "WatchTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace sw {
namespace {

using test::CountFiles;
using test::SmallPdf;
using test::Touch;
using test::WaitUntil;

class WatchCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_home = m_dir.path() + "/home";
        QDir().mkpath(m_home);
    }

    QProcessEnvironment Env() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SLIDEWRIGHT_HOME", m_home);
        return env;
    }

    struct Result {
        int code = -1;
        QString out;
        QString err;
    };
    Result Run(const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(Env());
        p.setWorkingDirectory(m_dir.path());
        p.start(SLIDEWRIGHT_BINARY, args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    QString WatcherIni() const
    {
        QFile f(m_home + "/watcher.ini");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir m_dir;
    QString m_home;
};

TEST_F(WatchCommandsTest, WatchWithoutWatchesSaysSoAndFails)
{
    Result r = Run({"--watch"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("watcher.ini")) << r.err.toStdString();

    Touch(m_home + "/watcher.ini", "record count2=0\r\n");
    r = Run({"--watch"});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.isEmpty());
}

TEST_F(WatchCommandsTest, AddWatchStoresRowsAndRefusesBadValues)
{
    Result r = Run({"--add-watch", "in", "/out", "*.pdf", "-6", "--subfolders"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = Run({"--add-watch", "/in2", "Same File Path", "*.ppt", "-1=pdf files(*.PDF)", "--exclude", "old;backup"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(WatcherIni(), "record count2=2\r\n"
                            "1\r\n" + m_dir.path() + "/in\r\n/out\r\n*.pdf\r\nYes\r\n-6=PNG Files(*.png)\r\n"
                            "1\r\n/in2\r\nSame File Path\r\n<-old;backup->*.ppt\r\nNo\r\n-1=PDF Files(*.pdf)\r\n");

    const struct {
        QStringList args;
        const char* message;
    } refused[] = {
        {{"--add-watch", "/in", "/out", "*.pdf", "-99"}, "-99"},
        {{"--add-watch", "", "/out", "*.pdf", "-1"}, "Source File Path can not be empty!"},
        {{"--add-watch", "/in", "", "*.pdf", "-1"}, "Destination File Path can not be empty!"},
        {{"--add-watch", "/in", "/out", "-1"}, "Usage"},
        {{"--add-watch", "/in", "/out", "*.pdf", "-1", "--exclude"}, "--exclude"},
    };
    for (const auto& c : refused) {
        r = Run(c.args);
        EXPECT_EQ(r.code, 1) << c.message;
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    EXPECT_TRUE(WatcherIni().startsWith("record count2=2\r\n"));

    r = Run({"--list-watches"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains("/in2")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("<-old;backup->*.ppt"));
    EXPECT_TRUE(r.out.contains("-6=PNG Files(*.png)"));
}

// The service converts what arrives (written, moved in, in a sub-folder
// made later), echoes its log lines, ends on SIGTERM, and leaves watcher.ini
// as another command left it meanwhile.
TEST_F(WatchCommandsTest, ServiceConvertsArrivalsUntilSigterm)
{
    const QString in = m_dir.path() + "/in";
    const QString out = m_dir.path() + "/out";
    QDir().mkpath(in);
    QDir().mkpath(m_dir.path() + "/elsewhere");
    ASSERT_EQ(Run({"--add-watch", in, out, "*.pdf", "-6", "--subfolders"}).code, 0);

    QProcess service;
    service.setProcessEnvironment(Env());
    service.start(SLIDEWRIGHT_BINARY, {"--watch"});
    QString stdoutText;
    QObject::connect(&service, &QProcess::readyReadStandardOutput,
                     [&] { stdoutText += QString::fromUtf8(service.readAllStandardOutput()); });
    ASSERT_TRUE(WaitUntil([&] { return stdoutText.contains("Watching " + in); }, 15000)) << stdoutText.toStdString();

    const QByteArray pdf = SmallPdf();
    Touch(in + "/written.pdf", pdf);
    Touch(m_dir.path() + "/elsewhere/moved.pdf", pdf);
    ASSERT_TRUE(QFile::rename(m_dir.path() + "/elsewhere/moved.pdf", in + "/moved.pdf"));
    QDir().mkpath(in + "/later");
    Touch(in + "/later/deep.pdf", pdf);
    Touch(in + "/skipped.txt", "not a pdf");

    ASSERT_TRUE(WaitUntil([&] { return stdoutText.count("successfully convert") >= 3; }, 60000))
        << stdoutText.toStdString();
    EXPECT_EQ(CountFiles(out, "*.png"), 2) << stdoutText.toStdString();
    EXPECT_EQ(CountFiles(out + "/later", "*.png"), 1);

    ASSERT_EQ(Run({"--add-watch", "/other", "/out2", "*.ppt", "-1"}).code, 0);
    ::kill(static_cast<pid_t>(service.processId()), SIGTERM);
    ASSERT_TRUE(service.waitForFinished(30000));
    EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service.exitCode(), 0);
    EXPECT_EQ(stdoutText.count("successfully convert"), 3);
    EXPECT_TRUE(WatcherIni().startsWith("record count2=2\r\n"));
}

}  // namespace
}  // namespace sw
