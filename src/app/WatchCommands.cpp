/*
 * Implements the three watch commands over the watch list file in the data folder. Adding parses
 * the arguments, validates them, resolves the format, appends a checked row, saves the list and
 * prints the row. Listing prints every row with its number. The service loads the list, starts the
 * watches and runs the event loop until a signal arrives and the conversions are idle. All output
 * goes through PrintTo with a trailing newline.
 */
#include "app/WatchCommands.h"

#include "app/AppContext.h"
#include "watch/RowSettings.h"
#include "base/Language.h"
#include "engine/Host.h"
#include "base/Shutdown.h"
#include "watch/WatchExecution.h"
#include "watch/WatchList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace sw {

namespace {

// The byte count comes from the UTF-8 encoding, not from the character count.
void PrintTo(FILE* stream, const QString& text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void Out(const QString& text)
{
    PrintTo(stdout, text);
}

void Err(const QString& text)
{
    PrintTo(stderr, text);
}

// When error is set, the other fields may be only partly filled.
struct AddWatchArgs {
    QString source;
    QString rule;
    QString filters;
    QString format;
    QString exclude;
    QStringList settings;  // "--set NAME=VALUE"
    bool subFolders = false;
    QString error;
};

// Switches may appear anywhere, and everything else is positional; there must be exactly four
// positional values. For example, ["src", "r", "*.pptx", "-1", "--subfolders"] parses. An unknown
// "--foo" counts as a positional value, and a repeated "--exclude" keeps the last one.
AddWatchArgs ParseAddWatchArgs(const QStringList& args)
{
    AddWatchArgs parsed;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--subfolders")) {
            parsed.subFolders = true;
        } else if (arg == QLatin1String("--set") || arg.startsWith(QLatin1String("--set="))) {
            if (arg == QLatin1String("--set") && i + 1 >= args.size()) {
                parsed.error = TrFormat("Error, %s needs a value", {arg});
                return parsed;
            }
            // "--set=NAME=VALUE" loses its six-character prefix, and "--set" takes the next
            // argument.
            parsed.settings << (arg == QLatin1String("--set") ? args[++i] : arg.mid(6));
        } else if (arg == QLatin1String("--exclude")) {
            if (i + 1 >= args.size()) {
                parsed.error = TrFormat("Error, %s needs a value", {arg});
                return parsed;
            }
            parsed.exclude = args[++i];
        } else {
            positional << arg;
        }
    }
    if (positional.size() != 4) {
        parsed.error =
            Tr("Usage: slidewright --add-watch SOURCE RULE FILTERS FORMAT [--exclude WORDS] [--subfolders] "
               "[--set NAME=VALUE]...");
        return parsed;
    }
    parsed.source = positional[0];
    parsed.rule = positional[1];
    parsed.filters = positional[2];
    parsed.format = positional[3];
    return parsed;
}

// A code ("-6") or an entry text ("-6=PNG Files(*.png)", any case); the
// stored text is the catalogue's own.
QString ResolveFormatText(const FormatCatalogue& catalogue, const QString& format)
{
    int index = IndexOfCode(catalogue, format.trimmed());
    if (index < 0)
        index = IndexOfEntryText(catalogue, format);
    return index < 0 ? QString() : catalogue[index].EntryText;
}

bool HasLineBreak(const QStringList& values)
{
    for (const QString& value : values) {
        if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
            return true;
    }
    return false;
}

// Prints, for example, "2. [x] /data/in" followed by indented fields. The TrNoop labels are
// translated only when printed.
void PrintRow(int number, const WatchEntry& row)
{
    Out(QStringLiteral("%1. [%2] %3").arg(number).arg(row.Checked ? QLatin1Char('x') : QLatin1Char(' ')).arg(row.SourcePath));
    const QList<QPair<const char*, QString>> fields = {
        {TrNoop("Convert to"), row.ConvertTo},
        {TrNoop("File Filter"), row.FileFilterText},
        {TrNoop("Sub-Folder"), row.WatchSubFolders() ? Tr("Yes") : Tr("No")},
        {TrNoop("Destination Format"), row.DestFormatText},
    };
    for (const auto& field : fields)
        Out(QStringLiteral("   %1: %2").arg(Tr(field.first), field.second));
    if (!row.Settings.isEmpty())
        Out(QStringLiteral("   %1: %2").arg(Tr("Settings"), row.Settings.join(QStringLiteral("; "))));
}

}  // namespace

// A list with no rows returns 1 before any watch starts. The running count comes from the Monitor
// flags after StartAllWatches.
int RunWatchService(AppContext& ctx)
{
    const QString path = WatchListFilePath(ctx.dataDir);
    WatchList list;
    LoadWatchList(path, list);
    if (list.Rows.isEmpty()) {
        Err(TrFormat("No folder watch is set up in %s; add one with --add-watch.", {path}));
        return 1;
    }
    InstallShutdownSignalHandlers();
    ctx.log.SetEchoToStdout(true);

    WatchExecution execution(ctx.conversion, list);
    execution.SetQuietTimeMs(ctx.settings.watchQuietTime);
    execution.SetPolling(WatchPollingFromText(ctx.settings.watchPolling), ctx.settings.watchPollInterval);
    execution.StartAllWatches();
    int running = 0;
    for (const WatchEntry& row : list.Rows)
        running += row.Monitor ? 1 : 0;
    if (running == 0) {
        Err(TrFormat("No folder watch in %s is checked.", {path}));
        return 1;
    }

    // SIGINT or SIGTERM: no more files are taken, the running conversions
    // are stopped, and the program ends once they are over.
    ConversionService& service = ctx.conversion.service;
    // Quitting waits for the service to be idle; if it is not, the runFinished handler tries again
    // when the running conversions end.
    auto quitWhenIdle = [&service] {
        if (service.idle())
            QCoreApplication::quit();
    };
    // Both lambdas capture locals by reference, which outlive them because exec returns before
    // this function does.
    QObject::connect(ShutdownNotifier::instance(), &ShutdownNotifier::requested, &execution, [&] {
        execution.StopAllWatches();
        service.stop();
        quitWhenIdle();
    });
    QObject::connect(&service, &ConversionService::runFinished, &execution, [&] {
        if (ShutdownRequested())
            quitWhenIdle();
    });
    // A signal that arrived before this point skips the loop entirely.
    if (!ShutdownRequested())
        QCoreApplication::exec();

    // The service never changes the list, so it does not write watcher.ini
    // back: that would undo an --add-watch made while it ran.
    execution.StopAllWatches();
    ReleaseHost();
    ctx.log.SaveLogFiles();
    return 0;
}

// The checks run in order: arguments, source and rule, line breaks, row settings, then format. The
// first failure is printed and gives status 1, and the list file is not touched.
int AddWatchCommand(AppContext& ctx, const QStringList& args)
{
    const AddWatchArgs parsed = ParseAddWatchArgs(args);
    if (!parsed.error.isEmpty()) {
        Err(parsed.error);
        return 1;
    }
    QString message = CheckWatchValues(parsed.source, parsed.rule);
    if (message.isEmpty() && HasLineBreak({parsed.source, parsed.rule, parsed.filters, parsed.exclude}))
        message = Tr("Error, a watch value can not hold a line break");
    if (message.isEmpty())
        message = CheckRowSettings(parsed.settings);
    if (!message.isEmpty()) {
        Err(message);
        return 1;
    }
    const QString formatText = ResolveFormatText(ctx.catalogue, parsed.format);
    if (formatText.isEmpty()) {
        Err(TrFormat("Error, destination format %s is not one of:", {parsed.format}));
        Err(CatalogueText(ctx.catalogue));
        return 1;
    }

    const QString path = WatchListFilePath(ctx.dataDir);
    WatchList list;
    LoadWatchList(path, list);
    // The service runs in another working folder.
    const QString source = QFileInfo(parsed.source).absoluteFilePath();
    // The new row is always checked, and the sub-folder choice is stored as "Yes" or "No".
    WatchEntry& row = AddWatchEntry(list, true, source, parsed.rule, parsed.filters, parsed.exclude,
                                    parsed.subFolders ? QStringLiteral("Yes") : QStringLiteral("No"), formatText);
    row.Settings = parsed.settings;
    if (!SaveWatchList(path, list)) {
        Err(TrFormat("Error, reason is %s", {TrFormat("Cann't write %s", {path})}));
        return 1;
    }
    // The new row is last, so its number is the row count.
    PrintRow(list.Rows.size(), row);
    return 0;
}

int ListWatchesCommand(AppContext& ctx)
{
    const QString path = WatchListFilePath(ctx.dataDir);
    WatchList list;
    LoadWatchList(path, list);
    if (list.Rows.isEmpty()) {
        Out(TrFormat("No folder watch is set up in %s.", {path}));
        return 0;
    }
    // Rows are numbered from 1.
    for (int i = 0; i < list.Rows.size(); ++i)
        PrintRow(i + 1, list.Rows[i]);
    return 0;
}

}  // namespace sw
