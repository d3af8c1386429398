// The dialog watchdog on a real X server: a private Xvfb and a small Xlib
// dialog (an edit field, the buttons OK and Cancel) that reports what it gets.
#include "engine/AccessibleWindowSystem.h"
#include "engine/DialogWatchdog.h"
#include "engine/OfficeHost.h"
#include "engine/tests/OfficeTestSupport.h"
#include "engine/X11WindowSystem.h"

#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace sw {
namespace {

// Fixture for tests that need a real X server. The Xvfb process and its display name are static,
// so one server serves every test of the suite, while each test starts its own dialog process in
// dialog_. An empty display_ means no server could be started, and SetUp then skips.
class X11DialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        // The search starts at 90 plus the process id modulo 50, so test binaries running side by
        // side tend to try different numbers. For example, pid 12345 gives 45 and starts at :135.
        // A number whose socket or lock file already exists is passed over, and no number reaches
        // 200.
        for (int n = 90 + int(QCoreApplication::applicationPid() % 50); n < 200; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
                || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            // A fresh QProcess is made for each attempt; StopServer deletes it when the display
            // never answers, before the next number is tried.
            server_ = new QProcess;
            server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            server_->start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"),
                                  QStringLiteral("0"), QStringLiteral("640x480x24"),
                                  QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                  // Keeps the server as it is between the tests' clients.
                                  QStringLiteral("-noreset")});
            // display_ is set before the poll because Connected() is asked of that name. The poll
            // lasts at most 100 × 50 ms, about 5 s, and stops early when Xvfb has exited, for
            // instance because another server took the number first.
            display_ = QStringLiteral(":%1").arg(n);
            for (int i = 0; i < 100; ++i) {
                if (X11WindowSystem(display_).Connected())
                    return;
                if (server_->state() == QProcess::NotRunning)
                    break;
                QThread::msleep(50);
            }
            // Also clears display_, so if every number fails the suite ends up with an empty
            // display and all its tests skip.
            StopServer();
        }
    }
    static void TearDownTestSuite() { StopServer(); }
    // Terminates the server, waits up to 5 s, and frees it. With no server it only clears
    // display_, which is what the failed attempts above rely on.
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
    // Called directly between cases as well, because dialog_ is reused and a QProcess that is
    // still running cannot be started again.
    void TearDown() override
    {
        if (dialog_.state() != QProcess::NotRunning) {
            dialog_.kill();
            dialog_.waitForFinished(5000);
        }
    }

    // The title and delay become the dialog's first two arguments; more adds a third one such as
    // "bare". DISPLAY points at the private server. The ASSERT only returns from this helper, not
    // from the test.
    void ShowDialog(const QString& title, int afterMs = 0, const QStringList& more = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        dialog_.setProcessEnvironment(env);
        dialog_.start(QStringLiteral(SW_TEST_DIALOG), QStringList{title, QString::number(afterMs)} + more);
        ASSERT_TRUE(dialog_.waitForStarted(5000));
    }

    // Reads the dialog's report lines until want shows or waitMs pass.
    bool DialogSays(const QString& want, int waitMs = 10000)
    {
        // Every line read is kept in said_ for failure messages. Lines before the match are
        // consumed, so a later call cannot see them again.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < waitMs) {
            while (dialog_.canReadLine()) {
                const QString line = QString::fromUtf8(dialog_.readLine()).trimmed();
                said_ << line;
                if (line == want)
                    return true;
            }
            // Bounded at 200 ms, so the clock is checked at least that often; the total wait can
            // exceed waitMs by up to about one such slice.
            dialog_.waitForReadyRead(200);
        }
        return false;
    }

    // Shared by every test of this suite and of OfficeDialogTest. gtest runs suites one after the
    // other, and each suite's teardown stops the server and clears the name.
    static inline QProcess* server_ = nullptr;
    static inline QString display_;
    QProcess dialog_;
    QStringList said_;
};

// The dialog creates its buttons in the order OK then Cancel, so button#1 is expected to press OK
// and button#2 Cancel. button(ok) is expected to reach the caption "OK" despite the case. The edit
// field reports its whole contents after each key, so the last report equals the typed text.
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
    // The office's window system keeps to the X windows of a toolkit that has them.
    const std::function<std::shared_ptr<WindowSystem>()> systems[] = {
        [] { return std::make_shared<X11WindowSystem>(display_); },
        [] { return std::make_shared<AccessibleWindowSystem>(std::make_shared<X11WindowSystem>(display_)); },
    };
    // 2 window systems × 4 macros gives 8 runs. Each run kills the previous dialog and clears
    // said_, so a failure message lists only this run's reports.
    for (const auto& system : systems) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.macro.toStdString());
            TearDown();
            said_.clear();
            // Shown after the watchdog started looking, as an office dialog is.
            ShowDialog(QStringLiteral("Convert - Warning"), 300);
            // The title is "Convert - Warning" while the trait is lower-case "warning", so the
            // match is expected to ignore case and accept part of the title. The dialog appears
            // 300 ms after it is started, after the watch begins.
            DialogWatchdog dog(system());
            dog.WatchForDialog({QStringLiteral("sw_test_dialog"), QStringLiteral("warning")}, c.macro,
                               std::chrono::seconds(30));
            EXPECT_TRUE(DialogSays(c.reply)) << said_.join(QLatin1Char('|')).toStdString();
            // Disarmed before Acted and MacroResult are read. An empty result means no macro line
            // was reported as failing.
            dog.Disarm();
            EXPECT_TRUE(dog.Acted());
            EXPECT_EQ(dog.MacroResult(), QString());
        }
    }
}

// Waits (bounded) until the watchdog has acted or given up.
bool Settled(const DialogWatchdog& dog)
{
    // Up to 400 × 25 ms, about 10 s. Returns false only when the watchdog is still active and has
    // not acted when the bound runs out.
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

// The 200 ms limit expires before any window exists; Settled returns once the watchdog is no
// longer active, and the dialog shown afterwards must get no answer.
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

// Offices side by side on one display: each one's watchdog sees its own windows.
TEST_F(X11DialogTest, OnlyWindowsOfTheGivenProcessAreSeen)
{
    // Both views use the same display and the same title. Only the one limited to the dialog's
    // process id may find it; WindowId(0) means no window was found.
    ShowDialog(QStringLiteral("Whose Dialog"));
    ASSERT_TRUE(DialogSays(QStringLiteral("shown")));
    const WindowTraits traits{{}, QStringLiteral("Whose Dialog")};
    AccessibleWindowSystem own(std::make_shared<X11WindowSystem>(display_), dialog_.processId());
    AccessibleWindowSystem other(std::make_shared<X11WindowSystem>(display_),
                                 QCoreApplication::applicationPid());
    EXPECT_NE(FindWindowByTraits(own, traits), WindowId(0));
    EXPECT_EQ(FindWindowByTraits(other, traits), WindowId(0));
}

// A window whose controls are not X windows, and no accessibility bus: the
// macro finds no control and says so, without waiting for a bus.
TEST_F(X11DialogTest, ControlsWithoutWindowsAndNoBusFailTheMacroLine)
{
    // The address is removed before the dialog and the watchdog start, so neither finds a bus. It
    // is put back only when one was set, which leaves an originally absent variable absent.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    ShowDialog(QStringLiteral("Drawn Dialog"), 0, {QStringLiteral("bare")});
    ASSERT_TRUE(DialogSays(QStringLiteral("shown")));
    DialogWatchdog dog(std::make_shared<AccessibleWindowSystem>(
        std::make_shared<X11WindowSystem>(display_)));
    dog.WatchForDialog({{}, QStringLiteral("Drawn Dialog")}, QStringLiteral("button#1"));
    EXPECT_TRUE(Settled(dog));
    dog.Disarm();
    if (!bus.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    EXPECT_TRUE(dog.Acted());
    EXPECT_EQ(dog.MacroResult(),
              QStringLiteral("Can not process No.1 line macro:button#1, the window found is not right!"));
}

// An office asked to run on a display still converts, with the dialog
// watchdog armed around the call and disarmed after it.
TEST_F(X11DialogTest, AnOfficeOnTheDisplayConverts)
{
    // An empty string from PrintToSpool means success. Release ends the office so no process
    // outlives the test.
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

// The office's own dialogs on the display: it draws them with GTK, whose
// controls are reached on a private session bus's accessibility bus. The
// plugin's BeforeConversion asks, and writes the answer onto the slide.
class OfficeDialogTest : public X11DialogTest {
protected:
    // Adds a private dbus-daemon to the base suite's Xvfb. With --print-address=1 it writes its
    // address as a line on stdout, and that first line becomes the process-wide session bus
    // address.
    static void SetUpTestSuite()
    {
        X11DialogTest::SetUpTestSuite();
        if (display_.isEmpty())
            return;
        bus_ = new QProcess;
        bus_->start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
        if (bus_->waitForReadyRead(10000) && bus_->canReadLine()) {
            savedBus_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
            // The office inherits it, and the watchdog finds the office there.
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->readLine().trimmed());
        }
    }
    // Setting an empty value and then unsetting it keeps an originally missing variable from being
    // left behind as an empty one.
    static void TearDownTestSuite()
    {
        if (bus_) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus_);
            if (savedBus_.isEmpty())
                qunsetenv("DBUS_SESSION_BUS_ADDRESS");
            bus_->terminate();
            bus_->waitForFinished(5000);
            delete bus_;
            bus_ = nullptr;
        }
        X11DialogTest::TearDownTestSuite();
    }
    // When the base skips, SetUpTestSuite returned before starting dbus-daemon, so bus_ is null
    // and the check below skips as well.
    void SetUp() override
    {
        X11DialogTest::SetUp();
        if (!bus_ || bus_->state() != QProcess::Running)
            GTEST_SKIP() << "no dbus-daemon";
        ASSERT_TRUE(out_.isValid());
        SetHostKind(QStringLiteral("powerpoint"));
        limits_.officeDisplay = display_;
        // A dialog left open holds the call this long.
        limits_.conversionTimeLimitSec = 60;
    }

    // A plugin whose BeforeConversion puts the text of a Basic expression
    // onto the first slide.
    QString Plugin(const QString& name, const QString& expression)
    {
        // The expression is substituted as Basic source, not as a quoted string, so it must itself
        // be a valid Basic expression. The file name is what the job receives as its plugin
        // module.
        QFile plugin(out_.filePath(name + QStringLiteral(".bas")));
        EXPECT_TRUE(plugin.open(QIODevice::WriteOnly));
        plugin.write(QStringLiteral(
                         "Sub BeforeConversion()\n"
                         "    Dim page As Object, shape As Object, size As New com.sun.star.awt.Size\n"
                         "    Set page = ThisComponent.getDrawPages().getByIndex(0)\n"
                         "    Set shape = ThisComponent.createInstance(\"com.sun.star.drawing.TextShape\")\n"
                         "    size.Width = 15000\n"
                         "    size.Height = 2000\n"
                         "    shape.setSize(size)\n"
                         "    page.add(shape)\n"
                         "    shape.setString(%1)\n"
                         "End Sub\n"
                         "Sub AfterConversion()\n"
                         "End Sub\n")
                         .arg(expression)
                         .toUtf8());
        return plugin.fileName();
    }

    // Applies limits_ on every call, so a test's changes to limits_ take effect on its next
    // conversion.
    QString Convert(OfficeHost& host, const QString& plugin, const QString& pdf)
    {
        host.SetLimits(limits_);
        PrintJob job;
        job.source = officetest::Corpus(QStringLiteral("minimal.pptx"));
        job.spoolFile = pdf;
        job.pluginModule = plugin;
        return host.PrintToSpool(job);
    }

    // pdftotext writes the text to stdout when given "-". If it cannot run, the result is empty
    // and the contains() checks fail.
    static QString PdfText(const QString& pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static inline QProcess* bus_ = nullptr;
    static inline QByteArray savedBus_;
    QTemporaryDir out_;
    EngineLimits limits_;
};

// MsgBox with 1 shows OK and Cancel and returns 1 or 2; InputBox returns the typed text. The same
// office serves all three cases, and each old PDF is removed first so it cannot satisfy the check.
TEST_F(OfficeDialogTest, TheWatchdogAnswersTheOfficesDialogs)
{
    const QString ask = QStringLiteral("\"ANSWER \" & MsgBox(\"Go on?\", 1)");
    struct Case {
        QString expression;
        QString macro;
        QString answer;
    } cases[] = {
        // The office's default macro: the second button, Cancel (2).
        {ask, EngineLimits().officeDialogMacro, QStringLiteral("ANSWER 2")},
        {ask, QStringLiteral("button(ok)"), QStringLiteral("ANSWER 1")},
        {QStringLiteral("InputBox(\"Stamp text\", \"Stamp\")"),
         QStringLiteral("edit#1=Typed by the watchdog\r\nbutton(OK)"),
         QStringLiteral("Typed by the watchdog")},
    };
    OfficeHost host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro.toStdString());
        limits_.officeDialogMacro = c.macro;
        const QString pdf = out_.filePath(QStringLiteral("answered.pdf"));
        QFile::remove(pdf);
        ASSERT_EQ(Convert(host, Plugin(QStringLiteral("ask"), c.expression), pdf).toStdString(), "");
        EXPECT_TRUE(PdfText(pdf).contains(c.answer)) << PdfText(pdf).toStdString();
    }
    host.Release();
}

// A dialog the macro does not answer holds the call until the conversion
// time limit; the office is then replaced for the next job.
TEST_F(OfficeDialogTest, AnUnansweredDialogEndsAtTheTimeLimit)
{
    // "button(Later)" names no button, so the MsgBox stays open. The first conversion, with no
    // plugin, records the office's pid. The held one must fail with the timeout message and leave
    // no file, end that office, and let the next job run on a new one.
    limits_.conversionTimeLimitSec = 10;
    limits_.officeDialogMacro = QStringLiteral("button(Later)");
    OfficeHost host;
    ASSERT_EQ(Convert(host, {}, out_.filePath(QStringLiteral("first.pdf"))).toStdString(), "");
    const qint64 first = host.OfficeProcessId();
    EXPECT_EQ(Convert(host, Plugin(QStringLiteral("ask"), QStringLiteral("MsgBox(\"Go on?\", 1)")),
                      out_.filePath(QStringLiteral("held.pdf")))
                  .toStdString(),
              "The office did not finish within 10 seconds and was stopped");
    EXPECT_FALSE(QFile::exists(out_.filePath(QStringLiteral("held.pdf"))));
    EXPECT_FALSE(officetest::ProcessAlive(first));
    const QString next = out_.filePath(QStringLiteral("next.pdf"));
    EXPECT_EQ(Convert(host, {}, next).toStdString(), "");
    EXPECT_EQ(officetest::PdfPages(next), 1);
    EXPECT_NE(host.OfficeProcessId(), first);
    host.Release();
}

// Runs without the fixture. An empty name and ":4711", a display this test never starts, must both
// leave the window system unconnected. A watchdog on it then settles within its 100 ms limit
// without acting.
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
