// The dialog watchdog on a real X server: a private Xvfb and a small Xlib
// dialog (an edit field, the buttons OK and Cancel) that reports what it gets.
#include "engine/DialogWatchdog.h"
#include "engine/OfficeHost.h"
#include "engine/tests/OfficeTestSupport.h"
#include "engine/X11WindowSystem.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace sw {
namespace {

class X11DialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        for (int n = 90 + int(QCoreApplication::applicationPid() % 50); n < 200; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
                || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            server_ = new QProcess;
            server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            server_->start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"),
                                  QStringLiteral("0"), QStringLiteral("640x480x24"),
                                  QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                  // Keeps the server as it is between the tests' clients.
                                  QStringLiteral("-noreset")});
            display_ = QStringLiteral(":%1").arg(n);
            for (int i = 0; i < 100; ++i) {
                if (X11WindowSystem(display_).Connected())
                    return;
                if (server_->state() == QProcess::NotRunning)
                    break;
                QThread::msleep(50);
            }
            StopServer();
        }
    }
    static void TearDownTestSuite() { StopServer(); }
    static void StopServer()
    {
        if (server_) {
            server_->terminate();
            server_->waitForFinished(5000);
            delete server_;
            server_ = nullptr;
        }
        display_.clear();
    }

    void SetUp() override
    {
        if (display_.isEmpty())
            GTEST_SKIP() << "no Xvfb";
    }
    void TearDown() override
    {
        if (dialog_.state() != QProcess::NotRunning) {
            dialog_.kill();
            dialog_.waitForFinished(5000);
        }
    }

    void ShowDialog(const QString& title, int afterMs = 0)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        dialog_.setProcessEnvironment(env);
        dialog_.start(QStringLiteral(SW_TEST_DIALOG), {title, QString::number(afterMs)});
        ASSERT_TRUE(dialog_.waitForStarted(5000));
    }

    // Reads the dialog's report lines until want shows or waitMs pass.
    bool DialogSays(const QString& want, int waitMs = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < waitMs) {
            while (dialog_.canReadLine()) {
                const QString line = QString::fromUtf8(dialog_.readLine()).trimmed();
                said_ << line;
                if (line == want)
                    return true;
            }
            dialog_.waitForReadyRead(200);
        }
        return false;
    }

    static inline QProcess* server_ = nullptr;
    static inline QString display_;
    QProcess dialog_;
    QStringList said_;
};

TEST_F(X11DialogTest, FindsTheDialogAndAnswersIt)
{
    struct Case {
        QString macro;
        QString reply;
    } cases[] = {
        {QStringLiteral("[answer]\r\ndelay(300)\r\nbutton#1"), QStringLiteral("clicked OK")},
        {QStringLiteral("button#2"), QStringLiteral("clicked Cancel")},
        {QStringLiteral("button(ok)"), QStringLiteral("clicked OK")},
        {QStringLiteral("edit#1=Hello, World! 1+1=2"), QStringLiteral("text Hello, World! 1+1=2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro.toStdString());
        TearDown();
        said_.clear();
        // Shown after the watchdog started looking, as an office dialog is.
        ShowDialog(QStringLiteral("Convert - Warning"), 300);
        DialogWatchdog dog(std::make_shared<X11WindowSystem>(display_));
        dog.WatchForDialog({QStringLiteral("sw_test_dialog"), QStringLiteral("warning")}, c.macro,
                           std::chrono::seconds(30));
        EXPECT_TRUE(DialogSays(c.reply)) << said_.join(QLatin1Char('|')).toStdString();
        dog.Disarm();
        EXPECT_TRUE(dog.Acted());
        EXPECT_EQ(dog.MacroResult(), QString());
    }
}

// Waits (bounded) until the watchdog has acted or given up.
bool Settled(const DialogWatchdog& dog)
{
    for (int i = 0; i < 400 && dog.Active() && !dog.Acted(); ++i)
        QThread::msleep(25);
    return !dog.Active() || dog.Acted();
}

TEST_F(X11DialogTest, ABadLineIsReportedAndTheRestIsNotPlayed)
{
    ShowDialog(QStringLiteral("Warning"));
    ASSERT_TRUE(DialogSays(QStringLiteral("shown")));
    DialogWatchdog dog(std::make_shared<X11WindowSystem>(display_));
    // The class of the window is a criterion as well as its title.
    dog.WatchForDialog({{}, QStringLiteral("SwDialog")}, QStringLiteral("click#1\r\nbutton#1"));
    ASSERT_TRUE(Settled(dog));
    dog.Disarm();
    EXPECT_EQ(dog.MacroResult(),
              QStringLiteral("Can not process No.1 line macro:click#1, the window found is not right!"));
    EXPECT_FALSE(DialogSays(QStringLiteral("clicked OK"), 1000));
}

TEST_F(X11DialogTest, ADialogShownAfterTheTimeLimitIsLeftAlone)
{
    DialogWatchdog dog(std::make_shared<X11WindowSystem>(display_));
    dog.WatchForDialog({{}, QStringLiteral("Late Warning")}, QStringLiteral("button#1"),
                       std::chrono::milliseconds(200));
    ASSERT_TRUE(Settled(dog));
    ShowDialog(QStringLiteral("Late Warning"));
    ASSERT_TRUE(DialogSays(QStringLiteral("shown")));
    EXPECT_FALSE(dog.Acted());
    EXPECT_FALSE(DialogSays(QStringLiteral("clicked OK"), 1000));
    dog.Disarm();
}

// An office asked to run on a display still converts, with the dialog
// watchdog armed around the call and disarmed after it.
TEST_F(X11DialogTest, AnOfficeOnTheDisplayConverts)
{
    QTemporaryDir out;
    SetHostKind(QStringLiteral("powerpoint"));
    OfficeHost host;
    EngineLimits limits;
    limits.officeDisplay = display_;
    host.SetLimits(limits);
    PrintJob job;
    job.source = officetest::Corpus(QStringLiteral("minimal.pptx"));
    job.spoolFile = out.filePath(QStringLiteral("out.pdf"));
    EXPECT_EQ(host.PrintToSpool(job).toStdString(), "");
    EXPECT_EQ(officetest::PdfPages(job.spoolFile), 1);
    host.Release();
}

TEST(X11WindowSystemTest, WithoutADisplaySeesNothingAndDoesNothing)
{
    for (const QString& name : {QString(), QStringLiteral(":4711")}) {
        auto ws = std::make_shared<X11WindowSystem>(name);
        EXPECT_FALSE(ws->Connected());
        EXPECT_TRUE(ws->TopLevelWindows().empty());
        EXPECT_FALSE(ws->Click(1));
        DialogWatchdog dog(ws);
        dog.WatchForDialog({}, QStringLiteral("button#1"), std::chrono::milliseconds(100));
        ASSERT_TRUE(Settled(dog));
        EXPECT_FALSE(dog.Acted());
    }
}

}  // namespace
}  // namespace sw
