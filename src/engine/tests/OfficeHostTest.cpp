/*
 * Integration tests of OfficeHost's print path against a real office, with one host shared across
 * the suite. Each test builds a PrintJob from a source and a spool file in its own temporary
 * folder and calls PrintToSpool. It judges the result by the returned message, which is empty on
 * success, and by the PDF's page count and info. The cases cover format families, page and sheet
 * ranges, passwords, damaged or empty input and embedded macros. They also cover an office that
 * dies or hangs mid-export, restart after a set number of conversions, Release cleanup, a user's
 * own office running alongside, and availability messages per host kind.
 */
#include "engine/OfficeHost.h"
#include "engine/tests/OfficeTestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace sw {
namespace {

using namespace officetest;

// Most cases share one office: a fresh start costs seconds.
class OfficeHostTest : public ::testing::Test {
protected:
    // One host for the whole suite; the tests that kill or release its office rely on the next
    // PrintToSpool starting a fresh one.
    static void SetUpTestSuite()
    {
        App();
        host_ = std::make_unique<OfficeHost>();
    }
    static void TearDownTestSuite() { host_.reset(); }

    // Host kind and limits are restored around every test, because several tests change them on
    // the shared host.
    void SetUp() override
    {
        SetHostKind(QStringLiteral("powerpoint"));
        host_->SetLimits(EngineLimits{});
        ASSERT_TRUE(out_.isValid());
    }
    void TearDown() override
    {
        SetHostKind(QStringLiteral("powerpoint"));
        host_->SetLimits(EngineLimits{});
    }

    // Sets only source and spool; the spool goes into this test's folder, named out.pdf unless
    // another name is given.
    PrintJob Job(const QString& source, const QString& spoolName = QStringLiteral("out.pdf"))
    {
        PrintJob job;
        job.source = source;
        job.spoolFile = out_.filePath(spoolName);
        return job;
    }

    // Writes bytes into the test folder and returns the full path; a failed open is recorded but
    // the path is still returned.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        QFile f(out_.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    static std::unique_ptr<OfficeHost> host_;
    QTemporaryDir out_;
};

// Static storage for the suite's shared host, created in SetUpTestSuite and reset in
// TearDownTestSuite.
std::unique_ptr<OfficeHost> OfficeHostTest::host_;

TEST_F(OfficeHostTest, ConvertsOnePagePerSlideAndLeavesTheSourceAlone)
{
    QString message;
    ASSERT_TRUE(host_->Connect(message)) << message.toStdString();
    // ParseVersionNumber of the office's version text must be 7 or more; the text is printed on
    // failure.
    EXPECT_GE(ParseVersionNumber(host_->VersionText()), 7) << host_->VersionText().toStdString();

    // A name that needs escaping in a URL: brackets, comma, blanks, quotes, accents.
    const QString tricky = out_.filePath(QStringLiteral("a [b], 'c' \"d\" é #1%20.pptx"));
    ASSERT_TRUE(QFile::copy(Corpus(QStringLiteral("minimal.pptx")), tricky));
    struct Case {
        QString source;
        int pages;
    };
    const Case cases[] = {
        {Corpus(QStringLiteral("minimal.pptx")), 1},
        {Corpus(QStringLiteral("layouts.pptx")), 10},
        {Corpus(QStringLiteral("日本語-with_japanese.pptx")), 1},
        {Corpus(QStringLiteral("ecdl paris.ppt")), 16},
        {Corpus(QStringLiteral("SampleShow.pps")), 2},
        {tricky, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        // Checksums before and after show that printing leaves the source unchanged, including the
        // copy with the awkward name.
        const QByteArray before = Checksum(c.source);
        const PrintJob job = Job(c.source);
        EXPECT_EQ(host_->PrintToSpool(job).toStdString(), "");
        EXPECT_EQ(PdfPages(job.spoolFile), c.pages);
        // Every output must carry a non-empty Title in its PDF info.
        EXPECT_FALSE(PdfInfo(job.spoolFile, QStringLiteral("Title")).isEmpty());
        EXPECT_EQ(Checksum(c.source), before);
        // Removes the spool so the next row starts with no file at the same path.
        QFile::remove(job.spoolFile);
    }
}

TEST_F(OfficeHostTest, EmptyTitleBecomesTheFileName)
{
    // A presentation whose title property is empty.
    const QString source = Write(QStringLiteral("untitled deck.fodp"), R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:body><office:presentation><draw:page draw:name="p1"/><draw:page draw:name="p2"/></office:presentation></office:body>
</office:document>
)");
    const PrintJob job = Job(source);
    ASSERT_EQ(host_->PrintToSpool(job).toStdString(), "");
    EXPECT_EQ(PdfPages(job.spoolFile), 2);
    // With an empty title property, the PDF Title becomes the source's file name, blank included.
    EXPECT_EQ(PdfInfo(job.spoolFile, QStringLiteral("Title")), QStringLiteral("untitled deck.fodp"));
}

TEST_F(OfficeHostTest, PasswordsAndEncryption)
{
    // A prompt that waited for a person would run into this limit instead.
    host_->SetLimits(EngineLimits{60, 600, 200});
    struct Case {
        const char* file;
        const char* password;
        const char* expected;  // part of the message; empty: converts
    };
    // The encrypted .pptx opens with the right password and fails with none or a wrong one; the
    // .ppt files report their form of encryption with or without a password.
    const Case cases[] = {
        {"testPPT_protected_passtika.pptx", "", "a password is needed"},
        {"testPPT_protected_passtika.pptx", "tika", ""},
        {"testPPT_protected_passtika.pptx", "wrong", "password given for"},
        {"Password_Protected-hello.ppt", "", "encrypted with a password in a form"},
        {"Password_Protected-hello.ppt", "hello", "encrypted with a password in a form"},
        {"Password_Protected-56-hello.ppt", "hello", "encrypted with a password in a form"},
        {"ppt_with_png_encrypted.ppt", "", "encrypted with a password in a form"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.password);
        PrintJob job = Job(Corpus(QString::fromUtf8(c.file)));
        job.openPassword = QString::fromUtf8(c.password);
        const QString message = host_->PrintToSpool(job);
        // *c.expected is non-zero for a non-empty string, so this branch expects a failure message
        // and no spool file.
        if (*c.expected) {
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected))) << message.toStdString();
            EXPECT_FALSE(QFile::exists(job.spoolFile));
        } else {
            EXPECT_EQ(message.toStdString(), "");
            EXPECT_GT(PdfPages(job.spoolFile), 0);
        }
        QFile::remove(job.spoolFile);
    }
}

TEST_F(OfficeHostTest, UnreadableSourcesFailWithAClearMessage)
{
    struct Case {
        QString source;
        const char* expected;
    };
    // Each source must fail with a message holding the given part and leave no spool. The empty
    // file's message gives its 0-byte size, and the missing path reports that it does not exist.
    const Case cases[] = {
        {Corpus(QStringLiteral("Divino_Revelado.pptx")), "damaged"},
        {Corpus(QStringLiteral("clusterfuzz-testcase-minimized-POIXSLFFuzzer-6254434927378432.pptx")),
         "damaged"},
        {Corpus(QStringLiteral("clusterfuzz-testcase-minimized-POIHSLFFuzzer-6614960949821440.ppt")),
         "damaged"},
        {Corpus(QStringLiteral("pictures.ppt")), "damaged"},
        // The office would open an empty file as a new blank document.
        {Write(QStringLiteral("empty.ppt"), {}), "empty (0 bytes)"},
        {Write(QStringLiteral("notes.pptx"), "just some text, no presentation\n"), "office can"},
        {out_.filePath(QStringLiteral("missing.pptx")), "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        const PrintJob job = Job(c.source);
        const QString message = host_->PrintToSpool(job);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected))) << message.toStdString();
        EXPECT_FALSE(QFile::exists(job.spoolFile));
    }
    // The office is still there for the next file.
    const PrintJob next = Job(Corpus(QStringLiteral("minimal.pptx")));
    EXPECT_EQ(host_->PrintToSpool(next).toStdString(), "");
}

TEST_F(OfficeHostTest, MacrosInTheDocumentNeverRun)
{
    const QString marker = out_.filePath(QStringLiteral("macro-ran.txt"));
    QByteArray doc = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:script="urn:oasis:names:tc:opendocument:xmlns:script:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:ooo="http://openoffice.org/2004/office" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:scripts>
  <office:script script:language="ooo:Basic">
   <ooo:libraries>
    <ooo:library-embedded ooo:name="Standard">
     <ooo:module ooo:name="Module1">
      <ooo:source-code>Sub WriteMarker
  Dim n As Integer
  n = FreeFile
  Open "MARKER" For Output As #n
  Print #n, "macro ran"
  Close #n
End Sub
</ooo:source-code>
     </ooo:module>
    </ooo:library-embedded>
   </ooo:libraries>
  </office:script>
  <office:event-listeners>
   <script:event-listener script:language="ooo:script" script:event-name="dom:load" xlink:href="vnd.sun.star.script:Standard.Module1.WriteMarker?language=Basic&amp;location=document" xlink:type="simple"/>
  </office:event-listeners>
 </office:scripts>
 <office:body><office:presentation><draw:page draw:name="p1"/></office:presentation></office:body>
</office:document>
)";
    // MARKER becomes a path in the test folder, so any run of the load-event macro would create
    // that file.
    doc.replace("MARKER", marker.toUtf8());
    const PrintJob job = Job(Write(QStringLiteral("macro.fodp"), doc));
    EXPECT_EQ(host_->PrintToSpool(job).toStdString(), "");
    EXPECT_EQ(PdfPages(job.spoolFile), 1);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(OfficeHostTest, WordPageRangeExcelSheetAndFamilyCheck)
{
    QByteArray text = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles><style:style style:name="B" style:family="paragraph"><style:paragraph-properties fo:break-before="page"/></style:style></office:automatic-styles>
 <office:body><office:text><text:p>one</text:p><text:p text:style-name="B">two</text:p><text:p text:style-name="B">three</text:p><text:p text:style-name="B">four</text:p></office:text></office:body>
</office:document>
)";
    // Four paragraphs, each after the first breaking before it, make a four-page text document for
    // the range rows.
    const QString fodt = Write(QStringLiteral("four pages.fodt"), text);
    const QString fods = Write(QStringLiteral("book.fods"), R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet>
  <table:table table:name="First"><table:table-row><table:table-cell><text:p>SheetOne</text:p></table:table-cell></table:table-row></table:table>
  <table:table table:name="Second"><table:table-row><table:table-cell><text:p>SheetTwo</text:p></table:table-cell></table:table-row></table:table>
 </office:spreadsheet></office:body>
</office:document>
)");
    struct Case {
        const char* kind;
        QString source;
        int from, to, sheet;
        int pages;  // -1: fails
    };
    // from and to give the page range and sheet the sheet number, with 0 meaning no limit. 2-3 and
    // 3-0 each give two of the four pages, and 0-2 gives the first two. Sheet 2 prints only the
    // second sheet, sheet 3 of two fails, and a document of the wrong family for the host kind
    // fails.
    const Case cases[] = {
        {"word", fodt, 0, 0, 0, 4},
        {"word", fodt, 2, 3, 0, 2},
        {"word", fodt, 3, 0, 0, 2},
        {"word", fodt, 0, 2, 0, 2},
        {"excel", fods, 0, 0, 0, 2},
        {"excel", fods, 0, 0, 2, 1},
        {"excel", fods, 0, 0, 3, -1},
        {"powerpoint", fodt, 0, 0, 0, -1},  // not a presentation
        {"word", fods, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.source.toStdString() + " " +
                     std::to_string(c.from) + "-" + std::to_string(c.to) + " sheet " +
                     std::to_string(c.sheet));
        SetHostKind(QString::fromLatin1(c.kind));
        PrintJob job = Job(c.source);
        job.pageFrom = c.from;
        job.pageTo = c.to;
        job.sheet = c.sheet;
        const QString message = host_->PrintToSpool(job);
        if (c.pages < 0) {
            EXPECT_FALSE(message.isEmpty());
            EXPECT_FALSE(QFile::exists(job.spoolFile));
        } else {
            EXPECT_EQ(message.toStdString(), "");
            EXPECT_EQ(PdfPages(job.spoolFile), c.pages);
        }
        QFile::remove(job.spoolFile);
    }
}

// Kills the office a moment after the conversion has begun.
class DelayedKill : public QThread {
public:
    // Sleeps delayMs and then sends signal to pid, so a signal can reach the office while
    // PrintToSpool blocks the test thread.
    DelayedKill(qint64 pid, int signal, int delayMs) : pid_(pid), signal_(signal), delayMs_(delayMs) {}
    void run() override
    {
        msleep(static_cast<unsigned long>(delayMs_));
        ::kill(static_cast<pid_t>(pid_), signal_);
    }

private:
    qint64 pid_;
    int signal_;
    int delayMs_;
};

TEST_F(OfficeHostTest, OfficeKilledDuringExportThenAFreshOfficeServes)
{
    QString message;
    ASSERT_TRUE(host_->Connect(message)) << message.toStdString();
    const qint64 first = host_->OfficeProcessId();
    // SIGKILL lands 1.5 s in, while the large deck is still exporting.
    DelayedKill killer(first, SIGKILL, 1500);
    killer.start();
    // The slowest file of the corpus: tens of seconds in the office.
    const PrintJob big = Job(Corpus(QStringLiteral("2411-Performance_Up.pptx")));
    message = host_->PrintToSpool(big);
    killer.wait();
    // The message must report that the office ended and the old process must be gone; the next job
    // then has to be served by a new office with a different id.
    EXPECT_TRUE(message.contains(QStringLiteral("office ended"))) << message.toStdString();
    EXPECT_FALSE(ProcessAlive(first));

    const PrintJob next = Job(Corpus(QStringLiteral("minimal.pptx")), QStringLiteral("next.pdf"));
    EXPECT_EQ(host_->PrintToSpool(next).toStdString(), "");
    EXPECT_EQ(PdfPages(next.spoolFile), 1);
    EXPECT_NE(host_->OfficeProcessId(), first);
}

TEST_F(OfficeHostTest, HangingOfficeIsStoppedAtTheTimeLimit)
{
    QString message;
    ASSERT_TRUE(host_->Connect(message)) << message.toStdString();
    const qint64 hung = host_->OfficeProcessId();
    // Stop the office in the middle of a long conversion.
    DelayedKill stopper(hung, SIGSTOP, 1000);
    stopper.start();
    host_->SetLimits(EngineLimits{3, 600, 200});
    message = host_->PrintToSpool(Job(Corpus(QStringLiteral("2411-Performance_Up.pptx"))));
    stopper.wait();
    EXPECT_TRUE(message.contains(QStringLiteral("did not finish within 3 seconds")))
        << message.toStdString();
    EXPECT_FALSE(ProcessAlive(hung));

    host_->SetLimits(EngineLimits{});
    const PrintJob next = Job(Corpus(QStringLiteral("minimal.pptx")), QStringLiteral("next.pdf"));
    EXPECT_EQ(host_->PrintToSpool(next).toStdString(), "");
    EXPECT_EQ(PdfPages(next.spoolFile), 1);
}

TEST_F(OfficeHostTest, RestartsAfterTheConfiguredNumberOfConversions)
{
    // Release first so the count starts with a fresh office; with a limit of 2, the first two jobs
    // share one office and the third gets a new one while the old one ends.
    host_->Release();
    host_->SetLimits(EngineLimits{300, 600, 2});
    std::vector<qint64> pids;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(host_->PrintToSpool(Job(Corpus(QStringLiteral("minimal.pptx")))).toStdString(),
                  "");
        pids.push_back(host_->OfficeProcessId());
    }
    EXPECT_EQ(pids[0], pids[1]);
    EXPECT_NE(pids[1], pids[2]);
    EXPECT_FALSE(ProcessAlive(pids[0]));
}

TEST_F(OfficeHostTest, ReleaseEndsTheOfficeAndRemovesItsProfile)
{
    QString message;
    ASSERT_TRUE(host_->Connect(message)) << message.toStdString();
    const qint64 pid = host_->OfficeProcessId();
    // The office's command line gives the profile path through -env:UserInstallation (a
    // 22-character prefix) and must contain no socket argument.
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    const QList<QByteArray> args = cmdline.readAll().split('\0');
    QString profile;
    for (const QByteArray& a : args) {
        if (a.startsWith("-env:UserInstallation="))
            profile = QUrl(QString::fromUtf8(a.mid(22))).toLocalFile();
        EXPECT_FALSE(a.contains("socket")) << "no TCP port";
    }
    ASSERT_TRUE(QFileInfo(profile).isDir());
    host_->Release();
    EXPECT_FALSE(ProcessAlive(pid));
    EXPECT_FALSE(QFileInfo::exists(profile));
    // After Release the process id reads 0 and the version text is empty.
    EXPECT_EQ(host_->OfficeProcessId(), 0);
    EXPECT_TRUE(host_->VersionText().isEmpty());
}

TEST_F(OfficeHostTest, UsersOwnOfficeIsNeitherUsedNorDisturbed)
{
    // The user's office: default profile (under its own HOME), started by the
    // soffice script in a process group of its own.
    QTemporaryDir home;
    const QString pipe = QStringLiteral("sw_user_office_%1").arg(QCoreApplication::applicationPid());
    // The user's office listens on a named pipe that appears as a file in /tmp under this user's
    // id; the file's existence marks that office as ready.
    const QString pipeFile = QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(pipe);
    QProcess user;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    user.setProcessEnvironment(env);
    user.setStandardOutputFile(QProcess::nullDevice());
    user.setStandardErrorFile(QProcess::nullDevice());
    // setsid gives the user's soffice its own session and process group, so the whole group can be
    // signalled at the end with a negative id.
    user.setChildProcessModifier([] { ::setsid(); });
    user.start(QStringLiteral("soffice"),
               {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                QStringLiteral("--accept=pipe,name=%1;urp;").arg(pipe)});
    ASSERT_TRUE(user.waitForStarted());
    const pid_t group = static_cast<pid_t>(user.processId());
    QDeadlineTimer ready(120000);
    // Waits up to two minutes, in 100 ms steps, for the pipe file, and stops early if the user's
    // process exits.
    while (!QFileInfo::exists(pipeFile) && !ready.hasExpired() && !user.waitForFinished(100)) {
    }
    ASSERT_TRUE(QFileInfo::exists(pipeFile));

    host_->Release();  // ours starts while theirs runs
    const PrintJob job = Job(Corpus(QStringLiteral("minimal.pptx")));
    EXPECT_EQ(host_->PrintToSpool(job).toStdString(), "");
    EXPECT_EQ(PdfPages(job.spoolFile), 1);
    host_->Release();

    // The user's office must still run and keep its pipe after ours has started, served a job and
    // been released.
    EXPECT_EQ(user.state(), QProcess::Running);
    EXPECT_TRUE(QFileInfo::exists(pipeFile));
    ::kill(-group, SIGTERM);
    // The group gets SIGTERM first and SIGKILL if it has not ended within 15 s; the pipe file is
    // then removed by hand.
    if (!user.waitForFinished(15000)) {
        ::kill(-group, SIGKILL);
        user.waitForFinished();
    }
    QFile::remove(pipeFile);
}

TEST(OfficeHostAvailability, HostTableMessages)
{
    App();
    struct Case {
        const char* kind;
        bool officeThere;
        const char* expected;  // empty: available
    };
    // With the office present, powerpoint is available while autocad and acrobat still fail; with
    // no usable office, powerpoint, word and excel each report their own missing host.
    const Case cases[] = {
        {"powerpoint", true, ""},
        {"powerpoint", false, "Can not load Microsoft PowerPoint, you must install Microsoft PowerPoint first, please try again!"},
        {"word", false, "Can not load Microsoft Word, you must install Microsoft Word first, please try again!"},
        {"excel", false, "Can not load Microsoft Excel, you must install Microsoft Excel first, please try again!"},
        {"autocad", true, "Can not load AutoCAD, you must install AutoCAD first, please try again!"},
        {"acrobat", true, "Can not Load acrobridge.dll, please try again!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SetHostKind(QString::fromLatin1(c.kind));
        // When officeThere is false, the host gets only a path that does not exist.
        OfficeHost host(c.officeThere ? DefaultOfficeCandidates()
                                      : QStringList{QStringLiteral("/nonexistent/soffice")});
        QString message;
        // Available returns true exactly when the expected message is empty; on failure, Connect
        // must fail with the same text.
        EXPECT_EQ(host.Available(message), !*c.expected);
        EXPECT_EQ(message.toStdString(), c.expected);
        if (*c.expected) {
            EXPECT_FALSE(host.Connect(message));
            EXPECT_EQ(message.toStdString(), c.expected);
        }
    }
    // Resets the host kind here, because this test is outside the fixture that does so.
    SetHostKind(QStringLiteral("powerpoint"));
}

}  // namespace
}  // namespace sw
