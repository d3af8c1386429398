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

// Each test gets its own temporary folder with a "home" folder inside it, and the built program is
// pointed at that home through SLIDEWRIGHT_HOME, so the watcher.ini and set.ini one test writes
// never reach another test or the user's own data.
class WatchCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_home = m_dir.path() + "/home";
        QDir().mkpath(m_home);
    }

    // Starts from the whole system environment so the program still finds Ghostscript and its
    // other tools on PATH, and overrides only the home folder.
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
    // Runs the program to its end with the temporary folder as working directory, so relative
    // paths given to a command resolve against it; both outputs are read only after the process
    // has finished or the 60 s wait has run out.
    Result Run(const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(Env());
        p.setWorkingDirectory(m_dir.path());
        p.start(SLIDEWRIGHT_BINARY, args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // The watch service, its standard output collected as it comes.
    void StartService(QProcess& service, QString& output)
    {
        service.setProcessEnvironment(Env());
        // The lambda holds service and output by reference, so both must outlive the process, as
        // they do when they are locals of the calling test; Qt delivers readyReadStandardOutput
        // through the event loop, so output grows only while the test thread processes events.
        QObject::connect(&service, &QProcess::readyReadStandardOutput,
                         [&] { output += QString::fromUtf8(service.readAllStandardOutput()); });
        service.start(SLIDEWRIGHT_BINARY, {"--watch"});
    }

    // An empty string stands for a missing or unreadable watcher.ini, which lets the checks
    // compare the whole file byte for byte.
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
    // With no watcher.ini at all the service refuses to start and names the file; a file whose
    // header declares zero records fails the same way.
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
    // The relative source "in" is stored as an absolute path under the working folder,
    // --subfolders becomes "Yes" and its absence "No", the bare "-6" is expanded to its full
    // format line, a format line in other letter case is stored in its canonical spelling, and
    // exclude words become a "<-...->" prefix on the filters.
    Result r = Run({"--add-watch", "in", "/out", "*.pdf", "-6", "--subfolders"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = Run({"--add-watch", "/in2", "Same File Path", "*.ppt", "-1=pdf files(*.PDF)", "--exclude", "old;backup"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(WatcherIni(), "record count2=2\r\n"
                            "1\r\n" + m_dir.path() + "/in\r\n/out\r\n*.pdf\r\nYes\r\n-6=PNG Files(*.png)\r\n"
                            "1\r\n/in2\r\nSame File Path\r\n<-old;backup->*.ppt\r\nNo\r\n-1=PDF Files(*.pdf)\r\n");

    // Each command here must exit with 1 and mention its text: an unknown format, an empty source,
    // an empty destination, a missing filter (only four values, so the usage text) and --exclude
    // with nothing after it.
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
    // None of the refused commands may touch the file: it still holds the two rows added above.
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
    // The folder exists before the watch is added, and the service is waited on until it prints
    // its "Watching" line, so no file is written before the folder is watched.
    ASSERT_EQ(Run({"--add-watch", in, out, "*.pdf", "-6", "--subfolders"}).code, 0);

    QProcess service;
    QString stdoutText;
    StartService(service, stdoutText);
    ASSERT_TRUE(WaitUntil([&] { return stdoutText.contains("Watching " + in); }, 15000)) << stdoutText.toStdString();

    const QByteArray pdf = SmallPdf();
    Touch(in + "/written.pdf", pdf);
    // The moved file is written outside the watched folder and only renamed in, so it arrives
    // whole in one step rather than through writes.
    Touch(m_dir.path() + "/elsewhere/moved.pdf", pdf);
    ASSERT_TRUE(QFile::rename(m_dir.path() + "/elsewhere/moved.pdf", in + "/moved.pdf"));
    // The sub-folder is made after the service started, so converting deep.pdf shows new
    // sub-folders are picked up; skipped.txt does not match *.pdf and must not be converted.
    QDir().mkpath(in + "/later");
    Touch(in + "/later/deep.pdf", pdf);
    Touch(in + "/skipped.txt", "not a pdf");

    ASSERT_TRUE(WaitUntil([&] { return stdoutText.count("successfully convert") >= 3; }, 60000))
        << stdoutText.toStdString();
    // The three conversions split 2 and 1: the top-level PNGs land in out, while deep.pdf's lands
    // in out/later, following the source tree.
    EXPECT_EQ(CountFiles(out, "*.png"), 2) << stdoutText.toStdString();
    EXPECT_EQ(CountFiles(out + "/later", "*.png"), 1);

    // A separate command adds a row while the service runs, making two rows on disk; after SIGTERM
    // the file must still count two, so the service does not write its own one-row list back on
    // exit.
    ASSERT_EQ(Run({"--add-watch", "/other", "/out2", "*.ppt", "-1"}).code, 0);
    ::kill(static_cast<pid_t>(service.processId()), SIGTERM);
    ASSERT_TRUE(service.waitForFinished(30000));
    EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service.exitCode(), 0);
    // Still three after shutdown: ending the service starts no further conversion.
    EXPECT_EQ(stdoutText.count("successfully convert"), 3);
    EXPECT_TRUE(WatcherIni().startsWith("record count2=2\r\n"));
}

// Scanning forced in set.ini on a plain folder: the service says once how it
// watches, and a file written into a sub-folder made later is converted
// once, after it has settled.
TEST_F(WatchCommandsTest, ServicePollsWhenSetIniSaysSo)
{
    const QString in = m_dir.path() + "/in";
    const QString out = m_dir.path() + "/out";
    QDir().mkpath(in);
    QFile ini(m_home + "/set.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The interval is in milliseconds: 200 appears in the service's line below as "0.2 s".
    ini.write("[Quillmark\\Slidewright]\r\nWatch Polling=Always\r\nWatch Poll Interval=200\r\n");
    ini.close();
    ASSERT_EQ(Run({"--add-watch", in, out, "*.pdf", "-6", "--subfolders"}).code, 0);

    QProcess service;
    QString stdoutText;
    StartService(service, stdoutText);
    ASSERT_TRUE(WaitUntil([&] { return stdoutText.contains("Watching " + in); }, 15000)) << stdoutText.toStdString();
    EXPECT_TRUE(stdoutText.contains("Watching " + in + " by polling every 0.2 s (Watch Polling = always)"))
        << stdoutText.toStdString();

    QDir().mkpath(in + "/later");
    Touch(in + "/later/deep.pdf", SmallPdf());
    ASSERT_TRUE(WaitUntil([&] { return stdoutText.count("successfully convert") >= 1; }, 60000))
        << stdoutText.toStdString();
    ::kill(static_cast<pid_t>(service.processId()), SIGTERM);
    ASSERT_TRUE(service.waitForFinished(30000));
    EXPECT_EQ(CountFiles(out + "/later", "*.png"), 1);
    EXPECT_EQ(stdoutText.count("successfully convert"), 1);
    // Exactly one "Watching" line: the sub-folder made later is polled without the folder being
    // announced again.
    EXPECT_EQ(stdoutText.count("Watching "), 1) << stdoutText.toStdString();
}

// The width of a PNG from its header.
int PngWidth(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A PNG starts with an 8-byte signature and then the IHDR chunk's 4-byte length and 4-byte
    // type, so the width is the big-endian 32-bit value in bytes 16 to 19; bytes 00 00 02 58 there
    // give 2×256+88 = 600. An unopenable file or one shorter than 24 bytes yields -1.
    const QByteArray head = f.read(24);
    if (head.size() < 24)
        return -1;
    const auto* b = reinterpret_cast<const unsigned char*>(head.constData() + 16);
    return (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

// A row's own settings follow the records, where readers of the records
// alone skip them, and apply to that row's files only; a password is never
// stored, only where to read it.
TEST_F(WatchCommandsTest, RowSettingsApplyToTheirRowOnly)
{
    const QString sharp = m_dir.path() + "/sharp", plain = m_dir.path() + "/plain";
    QDir().mkpath(sharp);
    QDir().mkpath(plain);
    // Both spellings of the option are accepted: "--set" followed by its value, and "--set=value".
    Result r = Run({"--add-watch", sharp, sharp + "/out", "*.pdf", "-6", "--set", "png.resolution=300",
                    "--set=png.color=pnggray"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_EQ(Run({"--add-watch", plain, plain + "/out", "*.pdf", "-6"}).code, 0);
    const QString ini = WatcherIni();
    EXPECT_TRUE(ini.startsWith("record count2=2\r\n"));
    // The settings come after the last record in a [Row Settings] section, each line prefixed with
    // its row number, 1 for the sharp row added first; the header still counts two records.
    EXPECT_TRUE(ini.endsWith("-6=PNG Files(*.png)\r\n[Row Settings]\r\n1 png.resolution=300\r\n1 png.color=pnggray\r\n"))
        << ini.toStdString();
    EXPECT_TRUE(Run({"--list-watches"}).out.contains("png.resolution=300; png.color=pnggray"));

    // A value that is not a number, a password written out on the command line and the "@-" form
    // are each refused with exit 1, the error output must not repeat the password, and afterwards
    // the file is byte for byte what it was.
    for (const QStringList& bad : {QStringList{"--set", "png.resolution=huge"},
                                   QStringList{"--set", "pdf.openpassword=hunter2"},
                                   QStringList{"--set", "pdf.openpassword=@-"}}) {
        r = Run(QStringList{"--add-watch", plain, "/out", "*.pdf", "-1"} + bad);
        EXPECT_EQ(r.code, 1) << bad.join(' ').toStdString();
        EXPECT_FALSE(r.err.contains("hunter2"));
    }
    EXPECT_EQ(WatcherIni(), ini);

    QProcess service;
    QString stdoutText;
    StartService(service, stdoutText);
    // Each row prints its own "Watching" line, so two lines mean both folders are watched.
    ASSERT_TRUE(WaitUntil([&] { return stdoutText.count("Watching ") >= 2; }, 15000)) << stdoutText.toStdString();
    Touch(sharp + "/page.pdf", SmallPdf());
    Touch(plain + "/page.pdf", SmallPdf());
    ASSERT_TRUE(WaitUntil([&] { return stdoutText.count("successfully convert") >= 2; }, 60000))
        << stdoutText.toStdString();
    ::kill(static_cast<pid_t>(service.processId()), SIGTERM);
    ASSERT_TRUE(service.waitForFinished(30000));
    const int plainWidth = PngWidth(plain + "/out/page-01.png");
    ASSERT_GT(plainWidth, 0);
    // The sharp row asked for 300 and the plain row keeps its default, and the sharp page must
    // come out twice as wide, within one pixel for rounding.
    EXPECT_NEAR(PngWidth(sharp + "/out/page-01.png"), 2 * plainWidth, 1);
}

}  // namespace
}  // namespace sw
