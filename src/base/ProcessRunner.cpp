/*
 * Runs one child process with merged output and polls it in short slices, so that a cancel token,
 * a shutdown request or a deadline ends it promptly. It then collects the child's exit state and
 * output.
 */
#include "base/ProcessRunner.h"

#include "base/Shutdown.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>

namespace sw {

namespace {
constexpr int kPollMs = 50;
}

QString NormaliseLineEnds(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CR LF is first collapsed to LF so it does not become CR CR LF: "a\r\nb\nc" gives
    // "a\r\nb\r\nc".
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t;
}

ProcessResult RunConsoleCapture(const QString& program, const QStringList& arguments,
                                const ProcessOptions& options)
{
    ProcessResult result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A child that reads its input sees end of file at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!options.workingDir.isEmpty())
        process.setWorkingDirectory(options.workingDir);
    if (!options.environment.isEmpty())
        process.setProcessEnvironment(options.environment);
    // Runs in the child after fork, so the child receives SIGKILL when its parent dies.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });

    process.start();
    if (!process.waitForStarted(-1)) {
        result.startError = process.errorString();
        return result;
    }
    result.started = true;
    // A value of -1 makes the deadline never expire.
    QDeadlineTimer deadline(options.timeLimitMs > 0 ? options.timeLimitMs : -1);
    // Short slices, so that a stop or the time limit is seen at once; the
    // waits read the child's output as it comes.
    while (process.state() != QProcess::NotRunning) {
        if (options.cancel.cancelled() || ShutdownRequested()) {
            result.interrupted = true;
            break;
        }
        if (deadline.hasExpired()) {
            result.timedOut = true;
            break;
        }
        process.waitForFinished(kPollMs);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
    }
    const QByteArray output = process.readAll();
    // A child killed above also ends with CrashExit, so timed-out and interrupted runs report
    // crashed and exit code -1.
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = result.crashed ? -1 : process.exitCode();
    result.output = NormaliseLineEnds(QString::fromLocal8Bit(output));
    return result;
}

}  // namespace sw
