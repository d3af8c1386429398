/*
 * Runs real programs through RunConsoleCapture. Both output streams end up in one text with LF
 * turned into CR LF. Arguments reach the program without a shell, a missing program reports a
 * start error, and a time limit kills the program. SetUp makes sure a QCoreApplication exists.
 */
#include "base/ProcessRunner.h"

#include "QtApp.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

using namespace sw;

class ProcessRunnerTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
};

TEST_F(ProcessRunnerTest, CollectsBothStreamsWithCrLfLineEnds)
{
    const ProcessResult r = RunConsoleCapture("/bin/sh", {"-c", "printf 'one\\ntwo\\r\\n'; printf 'err\\n' >&2; exit 3"});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);
    // "two\r\n" comes back as "two\r\n", without a second CR.
    EXPECT_TRUE(r.output.contains("one\r\ntwo\r\n")) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("err\r\n"));
    EXPECT_FALSE(r.timedOut);
}

TEST_F(ProcessRunnerTest, ArgumentsAreNeverSeenByAShell)
{
    const ProcessResult r = RunConsoleCapture("/bin/echo", {"$(touch /tmp/sw-never)", "a;b", "'q'"});
    // echo joins its arguments with blanks; the literal $(...) shows no shell expanded it.
    EXPECT_EQ(r.output, "$(touch /tmp/sw-never) a;b 'q'\r\n");
    EXPECT_FALSE(QFile::exists("/tmp/sw-never"));
}

TEST_F(ProcessRunnerTest, MissingProgramIsReportedNotStarted)
{
    const ProcessResult r = RunConsoleCapture("/nonexistent/program", {});
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.startError.isEmpty());
}

TEST_F(ProcessRunnerTest, TimeLimitKillsTheProgram)
{
    ProcessOptions options;
    options.timeLimitMs = 300;
    // A 30 s sleep against a 300 ms limit; a killed program also counts as crashed.
    const ProcessResult r = RunConsoleCapture("/bin/sleep", {"30"}, options);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    EXPECT_TRUE(r.crashed);
}
