#include "engine/ProcessRunner.h"

#include "engine/Shutdown.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>

namespace sw {

QString NormaliseLineEnds(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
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
    process.setStandardInputFile(QProcess::nullDevice());
    if (!options.workingDir.isEmpty())
        process.setWorkingDirectory(options.workingDir);
    if (!options.environment.isEmpty())
        process.setProcessEnvironment(options.environment);
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });

    QByteArray output;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::readyRead, &loop,
                     [&] { output += process.readAll(); });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        result.timedOut = true;
        loop.quit();
    });
    QObject::connect(ShutdownNotifier::instance(), &ShutdownNotifier::requested, &loop, [&] {
        result.interrupted = true;
        loop.quit();
    });

    process.start();
    if (!process.waitForStarted(-1)) {
        result.startError = process.errorString();
        return result;
    }
    result.started = true;
    if (options.timeLimitMs > 0)
        limit.start(options.timeLimitMs);
    if (ShutdownRequested())
        result.interrupted = true;
    else if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
        if (!result.timedOut)
            result.interrupted = true;
    }
    output += process.readAll();
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = result.crashed ? -1 : process.exitCode();
    result.output = NormaliseLineEnds(QString::fromLocal8Bit(output));
    return result;
}

}  // namespace sw
