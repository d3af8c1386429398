/*
 * Decides a run mode from the process arguments and runs it, returning an exit status. RunProgram
 * turns argv into a list. It hands a windowed start to the supplied runner. Otherwise it builds a
 * console application and checks the switches in a fixed order: informational switches first, then
 * the Redis modes, the watch-list commands, a conversion, `--watch`, and finally the usage text.
 * Each mode that converts brackets its work with PrepareContext and FinishContext on one
 * AppContext. The exit status is the number of error lines, capped at 255.
 */
#include "app/Startup.h"

#include "app/AppContext.h"
#include "app/CommandLine.h"
#include "app/DependencyCheck.h"
#include "base/DataDirs.h"
#include "app/InstanceLock.h"
#include "app/RedisResults.h"
#include "app/RedisSubmit.h"
#include "app/RedisWorker.h"
#include "app/RunReport.h"
#include "app/TerminalProgress.h"
#include "base/Language.h"
#include "engine/Host.h"
#include "engine/OfficeHost.h"
#include "base/RunFolder.h"
#include "base/Shutdown.h"
#include "gspipe/Ghostscript.h"
#include "gspipe/SettingNames.h"
#include "app/WatchCommands.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <csignal>
#include <memory>
#include <cstdio>
#include <unistd.h>

namespace sw {

namespace {

// Only the low eight bits of a status reach the parent, so without the cap 256 errors would read
// as success.
constexpr int kMaxExitStatus = 255;

// Flushed at once so the text keeps its place among other writes to the same stream, such as the
// live progress line on stderr.
void Print(FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

// For example, 3 error lines give status 3, and 300 give 255.
int ExitStatus(const ConversionLog& log)
{
    return std::min<int>(log.ErrorLines().size(), kMaxExitStatus);
}

// What follows the version line, as GNU programs print it.
QString VersionNotice()
{
    return QStringLiteral("Copyright (C) 2026 The Slidewright developers.\n"
                          "License MIT: <https://opensource.org/licenses/MIT>.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n");
}

}  // namespace

// The leading space lets it follow a name directly, as in the `--version` line "Slidewright" +
// VersionText(). The number comes from the build's SLIDEWRIGHT_VERSION macro.
QString VersionText()
{
    return QStringLiteral(" ") + QStringLiteral(SLIDEWRIGHT_VERSION);
}

// An empty list counts as windowed because all_of over nothing is true. When "--add" comes first,
// the rest does not matter. Otherwise every argument must be "/min" in any case: ["/MIN"] gives
// true, ["/min", "x"] gives false.
bool IsWindowedStart(const QStringList& arguments)
{
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("--add"))
        return true;
    return std::all_of(arguments.begin(), arguments.end(),
                       [](const QString& a) { return a.compare(QLatin1String("/min"), Qt::CaseInsensitive) == 0; });
}

// The day log is loaded first so that later steps can add lines to it. The settings are loaded
// before the language, the log-file flag, the Ghostscript path and the format index, which all
// read them.
QString PrepareContext(AppContext& ctx)
{
    ctx.log.LoadDayLog();
    ctx.settings.Load();
    // The stored interface language, for the windows and the command line alike.
    const QString languageError = SetInterfaceLanguage(ctx.settings.language);
    if (!languageError.isEmpty())
        ctx.log.AddLogLine(Tr(kLocalizationProblem) + QStringLiteral(": ") + languageError);
    ctx.log.SetCreateLogFile(ctx.settings.createLogFile);
    SetConfiguredGhostscriptPath(ctx.settings.ghostscriptPath);
    SetHostKind(QStringLiteral("powerpoint"));
    // Never started: it answers whether an office can be found at all
    // before a run submits anything. The workers start their own.
    SetCurrentHost(MakeOfficeHost());

    // An unknown stored code is logged only when a code was set. Either way the index falls back
    // to 0, so an empty setting gives -1 and then 0 with no error.
    const int index = IndexOfCode(ctx.catalogue, ctx.settings.manualDestinationFormat);
    if (index < 0 && !ctx.settings.manualDestinationFormat.isEmpty())
        ctx.log.AddErrorLine(TrFormat("Error, File Format %s do not exist!", {ctx.settings.manualDestinationFormat}));
    ctx.batch.Settings().formatIndex = std::max(index, 0);
    ctx.batch.Settings().textDelimit = ctx.settings.textFileDelimitedFormat;
    return languageError;
}

// Release the host, save the logs, count the errors.
int FinishContext(AppContext& ctx)
{
    ctx.conversion.service.releaseWorkers();
    ReleaseHost();
    RemoveRunFolder();
    ctx.log.SaveLogFiles();
    return ExitStatus(ctx.log);
}


namespace {

// Only one conversion run can hold the lock file in the runtime folder. If a shutdown was already
// requested when Acquire fails, the message says the run was interrupted; otherwise it names the
// lock file. Both cases return 1.
int RunConversionCommandLine(const QStringList& arguments)
{
    const QString lockPath = RuntimeDir() + QStringLiteral("/slidewright.lock");
    InstanceLock lock(lockPath);
    if (!lock.Acquire()) {
        Print(stderr, (ShutdownRequested() ? Tr("Error, the run was interrupted before it started")
                                           : TrFormat("Error, can not open the lock file %s", {lockPath}))
                          + u'\n');
        return 1;
    }
    // The lock object lives until the return, so it is held through the whole run, including
    // FinishContext.
    AppContext ctx(DataDir());
    ctx.log.SetEchoErrorsToStderr(true);
    PrepareContext(ctx);
    // Only the quiet flag and the report file are taken from this parse here.
    const CommandLineRequest wanted = ParseCommandLine(arguments, ctx.catalogue, ctx.batch.Settings());
    std::unique_ptr<TerminalProgress> progress;
    // The live line is shown only when stderr is a terminal and the run is not quiet. Its
    // constructor turns off the log's own echo of error lines.
    if (!wanted.quiet && isatty(STDERR_FILENO))
        progress = std::make_unique<TerminalProgress>(ctx.conversion.service, ctx.log, stderr);
    std::unique_ptr<RunReport> report;
    // The report is created before the run starts so it observes the service from the first file.
    if (!wanted.reportFile.isEmpty())
        report = std::make_unique<RunReport>(ctx.conversion.service, ctx.log);
    // SIGINT and SIGTERM end the running conversions; the run then ends.
    QObject::connect(ShutdownNotifier::instance(), &ShutdownNotifier::requested, &ctx.batch,
                     &BatchRun::RequestStop);
    // The connection is queued, so a finished signal emitted before exec starts still ends the
    // loop once the loop runs.
    QObject::connect(&ctx.batch, &BatchRun::finished, QCoreApplication::instance(),
                     &QCoreApplication::quit, Qt::QueuedConnection);
    // If the run started and no signal came, the loop waits for the batch to finish. Otherwise a
    // batch that is still busy is asked to stop, and the loop runs until its finished signal quits
    // it.
    if (RunCommandLine(ctx, arguments) && !ShutdownRequested())
        QCoreApplication::exec();
    else if (ctx.batch.Busy()) {
        ctx.batch.RequestStop();
        QCoreApplication::exec();
    }
    // This line counts as an error, so an interrupted run never ends with status 0.
    if (ShutdownRequested())
        ctx.log.AddErrorLine(TrFormat("Error, the run was interrupted by signal %d",
                                      {QString::number(ShutdownNotifier::signalNumber())}));
    // The report is written after the loop so it covers the whole run. A write failure becomes an
    // error line and raises the status.
    if (report) {
        const QString error = report->Write(wanted.reportFile);
        if (!error.isEmpty())
            ctx.log.AddErrorLine(error);
    }
    // The destructor erases the live line, so it is gone before FinishContext saves the logs.
    progress.reset();
    return FinishContext(ctx);
}

// What a conversion depends on; the status counts what is missing. Reads
// set.ini but never creates it.
int RunCheckCommand()
{
    ProgramSettings settings(DataDir());
    settings.Load(false);
    const std::vector<DependencyItem> items = CheckDependencies(settings.ghostscriptPath);
    Print(stdout, DependencyReport(items));
    // Each missing dependency adds one to the status, capped like the error count.
    return std::min(MissingDependencyCount(items), kMaxExitStatus);
}

// The usage text and every error line in the stored language; set.ini is
// read, never created.
void ApplyStoredLanguage()
{
    ProgramSettings settings(DataDir());
    settings.Load(false);
    const QString error = SetInterfaceLanguage(settings.language);
    if (!error.isEmpty())
        Print(stderr, Tr(kLocalizationProblem) + QStringLiteral(": ") + error + u'\n');
}

// The watches without any window, until SIGINT or SIGTERM.
int RunWatchMode()
{
    AppContext ctx(DataDir());
    ctx.log.SetEchoToStdout(true);
    PrepareContext(ctx);
    // The service stops its watches, releases the host and saves the logs.
    const int status = RunWatchService(ctx);
    // RunWatchService neither releases the workers nor removes the run folder, so both are done
    // here.
    ctx.conversion.service.releaseWorkers();
    RemoveRunFolder();
    return status;
}

// Only the settings are loaded, without PrepareContext. The first argument is one of the two
// switches, and everything after "--add-watch" is passed on.
int RunWatchListCommand(const QStringList& arguments)
{
    AppContext ctx(DataDir());
    ctx.settings.Load();
    if (arguments.first() == QLatin1String("--list-watches"))
        return ListWatchesCommand(ctx);
    return AddWatchCommand(ctx, arguments.mid(1));
}

// Only the first argument selects a Redis mode; "--submit" appearing later in the list does not
// count.
bool IsRedisCommand(const QStringList& arguments)
{
    static const QStringList modes = {QStringLiteral("--submit"), QStringLiteral("--worker"),
                                      QStringLiteral("--results")};
    return !arguments.isEmpty() && modes.contains(arguments.first());
}

// "--report FILE" or "--report=FILE" after the address of --results.
QString ResultsReportFile(const QStringList& rest, QString& error)
{
    // With nothing after the address there is no report and no error. "--report=" is nine
    // characters long, so "--report=out.txt" yields "out.txt" as an absolute path, while a bare
    // "--report=" falls through to the error.
    if (rest.isEmpty())
        return {};
    if (rest.size() == 2 && rest.first() == QLatin1String("--report"))
        return QFileInfo(rest.at(1)).absoluteFilePath();
    if (rest.size() == 1 && rest.first().startsWith(QLatin1String("--report=")) && rest.first().size() > 9)
        return QFileInfo(rest.first().mid(9)).absoluteFilePath();
    error = TrFormat("Error, %s is neither a switch nor an existing path!", {rest.first()});
    return {};
}

// --submit, --worker and --results: a queue of jobs in a Redis stream that
// several machines work on.
int RunRedisCommand(const QStringList& arguments)
{
    // IsRedisCommand has already ensured this is one of the three modes. A missing address is
    // reported the same way as an address that ParseRedisUrl rejects.
    const QString& mode = arguments.first();
    RedisUrl url;
    const QString urlError = arguments.size() < 2 ? TrFormat("Error, Switch %s needs a value!", {mode})
                                                   : ParseRedisUrl(arguments.at(1), url);
    if (!urlError.isEmpty()) {
        Print(stderr, urlError + u'\n');
        return 1;
    }
    const QStringList rest = arguments.mid(2);
    QString error;
    const QString reportFile = mode == QLatin1String("--results") ? ResultsReportFile(rest, error) : QString();
    // A worker takes nothing after the address, while `--submit` passes the rest on as jobs.
    if (mode == QLatin1String("--worker") && !rest.isEmpty())
        error = TrFormat("Error, %s is neither a switch nor an existing path!", {rest.first()});
    if (!error.isEmpty()) {
        Print(stderr, error + u'\n');
        return 1;
    }
    // A server or an office that goes away mid-write is an error to handle
    // (reconnect, retry), not a reason for the process to die.
    std::signal(SIGPIPE, SIG_IGN);
    AppContext ctx(DataDir());
    // The worker returns its own status; the error count from FinishContext is discarded here.
    if (mode == QLatin1String("--worker")) {
        // Its own signal handling: a stop lets the running jobs finish.
        ctx.log.SetEchoToStdout(true);
        PrepareContext(ctx);
        const int status = RunRedisWorker(ctx, url);
        FinishContext(ctx);
        return status;
    }
    // Only `--submit` echoes error lines to stderr; `--results` does not.
    InstallShutdownSignalHandlers();
    ctx.log.SetEchoErrorsToStderr(mode == QLatin1String("--submit"));
    PrepareContext(ctx);
    if (mode == QLatin1String("--submit"))
        SubmitRedisJobs(ctx, url, rest);
    else
        ShowRedisResults(ctx, url, reportFile);
    return FinishContext(ctx);
}

}  // namespace

int RunProgram(int argc, char** argv, const WindowRunner& runWindows)
{
    // argv[0] is skipped, and each argument is decoded with the local 8-bit encoding.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // A windowed start needs a runner; without one it falls through to the usage text at the end.
    // trayOnly holds only for a non-empty list of "/min" arguments. The "--add" paths are made
    // absolute against the current folder.
    if (runWindows && IsWindowedStart(arguments)) {
        const bool adding = !arguments.isEmpty() && arguments.first() == QLatin1String("--add");
        QStringList addPaths;
        for (const QString& path : adding ? arguments.mid(1) : QStringList())
            addPaths << QFileInfo(path).absoluteFilePath();
        return runWindows(argc, argv, !adding && !arguments.isEmpty(), addPaths);
    }

    // The stored language is applied before any text is printed, so the version, usage and error
    // lines come out translated.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Slidewright"));
    ApplyStoredLanguage();

    // Switches are matched anywhere in the list, and this order gives precedence: `--version` over
    // `--check`, then `--list-settings`, then help.
    if (arguments.contains(QStringLiteral("--version"))) {
        Print(stdout, QStringLiteral("Slidewright") + VersionText() + u'\n' + VersionNotice());
        return 0;
    }
    if (arguments.contains(QStringLiteral("--check")))
        return RunCheckCommand();
    if (arguments.contains(QStringLiteral("--list-settings"))) {
        Print(stdout, SettingListing());
        return 0;
    }
    if (std::any_of(arguments.begin(), arguments.end(), IsHelpArgument)) {
        Print(stdout, UsageText());
        return 0;
    }
    // The Redis modes come before the general signal handlers because the worker handles signals
    // itself.
    if (IsRedisCommand(arguments))
        return RunRedisCommand(arguments);
    InstallShutdownSignalHandlers();

    if (!arguments.isEmpty() && (arguments.first() == QLatin1String("--add-watch")
                                 || arguments.first() == QLatin1String("--list-watches")))
        return RunWatchListCommand(arguments);
    // Any conversion parameter wins over `--watch` when both are given.
    if (ConversionParameterCount(arguments) > 0)
        return RunConversionCommandLine(arguments);
    if (arguments.contains(QStringLiteral("--watch")))
        return RunWatchMode();

    // The windows are not part of this build: say how to use it instead.
    Print(stdout, UsageText());
    return 0;
}

}  // namespace sw
