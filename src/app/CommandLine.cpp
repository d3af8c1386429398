/*
 * Parses the command line of a conversion run and starts it through the batch runner.
 * ParseCommandLine walks the arguments once. Each ApplyArgument call fills a CommandLineRequest
 * and may consume the following argument by advancing the shared index, and parsing stops at the
 * first argument that yields a fatal error. RunCommandLine then logs those errors, reads the open
 * password, applies the --set assignments to the output format settings and reads the exclusion
 * word file. It then builds a one-row manual list and hands it to the batch run with the request's
 * settings. Its result tells the caller whether conversions are still running, so that a
 * finished() is still to come.
 */
#include "app/CommandLine.h"

#include "app/AppContext.h"
#include "base/Language.h"
#include "base/OptionBlock.h"
#include "base/PasswordFile.h"
#include "gspipe/SettingNames.h"
#include "naming/DestinationRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>
#include <cstring>
#include <exception>

namespace sw {

namespace {

// These start the program in other modes. ApplyArgument ignores them, and ConversionParameterCount
// does not count them.
bool IsStartOption(const QString& a)
{
    return a == QLatin1String("/min") || a == QLatin1String("-Embedding") || a == QLatin1String("--watch");
}

// Integer switch values: an optional minus sign and digits.
bool ReadInteger(const QString& text, int& value)
{
    // ParseIntegerText throws on bad text. Any std::exception becomes false, and value is then
    // left unassigned by this call.
    try {
        value = ParseIntegerText(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void ApplySource(CommandLineRequest& r, const QString& argument)
{
    const qsizetype slash = argument.lastIndexOf(u'/');
    QString folder = argument.left(slash + 1);
    QString mask = argument.mid(slash + 1);
    if (!folder.startsWith(u'/')) {
        QString cwd = QDir::currentPath();
        if (!cwd.endsWith(u'/'))
            cwd += u'/';
        folder = cwd + folder;
    }
    // A mask without a dot, such as the empty one of "/data/talks/", becomes "*.ppt". A later
    // source argument overwrites an earlier one.
    if (!mask.contains(u'.'))
        mask = QStringLiteral("*.ppt");
    r.sourceFolder = folder;
    r.fileMask = mask;
    r.haveSource = true;
}

// Selects the catalogue entry whose code text equals the value exactly.
bool SelectFormatByCode(CommandLineRequest& r, const FormatCatalogue& catalogue, const QString& code)
{
    // The index is reset first, so an empty code, or a catalogue of fewer than two entries,
    // selects entry 0 and succeeds.
    r.settings.formatIndex = 0;
    if (code.isEmpty() || catalogue.size() < 2)
        return true;
    const int index = IndexOfCode(catalogue, code);
    if (index >= 0) {
        r.settings.formatIndex = index;
        return true;
    }
    // The caller adds a second line of its own after this one, so an unknown code logs two errors.
    r.fatalErrors << TrFormat("Error, File Format %s do not exist!", {code});
    return false;
}

// Switches whose value is the rest of the argument, and how long their name
// is; "/f:" and "/t:" are found anywhere in the argument, the rest at its start.
qsizetype ValueSwitchLength(const QString& lower)
{
    // Returns the length of the switch name, so that value(length) cuts the name off; 0 means the
    // argument takes no value. Example: "/dfn:out.pdf" returns 5, and its value is "out.pdf".
    if (lower.contains(QLatin1String("/f:")) || lower.contains(QLatin1String("/t:")))
        return 3;
    for (const char* name : {"/ef:", "/e:", "/d:", "/dfn:", "/p:", "/sr:", "/prf:", "/prt:"})
        if (lower.startsWith(QLatin1String(name)))
            return qsizetype(std::strlen(name));
    return 0;
}

// Switch-like text ("/zzz", "--frobnicate") must not silently become a
// source; a path qualifies when its first name exists ("/srv" of
// "/srv/talks/*.ppt", "-dir" of "-dir/x.ppt"), so "/zzz /s" cannot turn
// into a search of the whole file system.
bool IsUnknownSwitch(const QString& argument)
{
    if (!argument.startsWith(u'/') && !argument.startsWith(u'-'))
        return false;
    // A switch-like word with no further '/', such as "--frobnicate", is looked up whole as a
    // path.
    const qsizetype end = argument.indexOf(u'/', 1);
    return !QFileInfo::exists(end < 0 ? argument : argument.left(end));
}

// "--password-file FILE" or "--password-file=FILE"; false when FILE is missing.
bool ApplyPasswordFile(CommandLineRequest& r, const QStringList& arguments, qsizetype& i)
{
    const QString& argument = arguments.at(i);
    // The first '=' comes right after the switch name, so a FILE that holds '=' is kept whole.
    const qsizetype equals = argument.indexOf(u'=');
    QString path;
    if (equals >= 0)
        path = argument.mid(equals + 1);
    else if (i + 1 < arguments.size())
        path = arguments.at(++i);
    // Without '=', the next argument is taken and i advances past it, so the loop does not read
    // FILE as a source. The switch with nothing after it is an error.
    if (path.isEmpty()) {
        r.fatalErrors << TrFormat("Error, Switch %s needs a value!", {argument});
        return false;
    }
    r.passwordFile = path;
    // The last of --password-file, --password-stdin and /p: wins, since each one clears the
    // others.
    r.passwordFromStdin = false;
    return true;
}

// "--set NAME=VALUE" or "--set=NAME=VALUE"; false when the value is missing.
bool ApplySetArgument(CommandLineRequest& r, const QStringList& arguments, qsizetype& i)
{
    const QString& argument = arguments.at(i);
    QString assignment;
    if (argument.startsWith(QLatin1String("--set=")))
        assignment = argument.mid(6);
    else if (i + 1 < arguments.size())
        assignment = arguments.at(++i);
    if (assignment.isEmpty()) {
        r.fatalErrors << TrFormat("Error, Switch %s needs a value!", {argument});
        return false;
    }
    // Assignments are only collected here, in order. ApplySettingAssignments applies them after
    // parsing, once the password options are known.
    r.settingAssignments << assignment;
    return true;
}

// "--report FILE" or "--report=FILE".
bool ApplyReportArgument(CommandLineRequest& r, const QStringList& arguments, qsizetype& i)
{
    const QString& argument = arguments.at(i);
    QString path;
    if (argument.startsWith(QLatin1String("--report=")))
        path = argument.mid(9);
    else if (i + 1 < arguments.size())
        path = arguments.at(++i);
    if (path.isEmpty()) {
        r.fatalErrors << TrFormat("Error, Switch %s needs a value!", {argument});
        return false;
    }
    // Made absolute against the current folder at parse time.
    r.reportFile = QFileInfo(path).absoluteFilePath();
    return true;
}

// Returns false when the argument ends the run. May consume the next
// argument (the file of "--password-file").
bool ApplyArgument(CommandLineRequest& r, const FormatCatalogue& catalogue, const QStringList& arguments,
                   qsizetype& i)
{
    const QString& argument = arguments.at(i);
    // Switch names are matched on the lowercased text while values come from the original, so
    // "/D:Out" keeps "Out".
    const QString lower = argument.toLower();
    auto value = [&](qsizetype switchLength) { return argument.mid(switchLength); };
    int number = 0;

    // Checked first, so a path holding "/f:" stays the password file's path.
    if (argument == QLatin1String("--password-file") || argument.startsWith(QLatin1String("--password-file=")))
        return ApplyPasswordFile(r, arguments, i);
    if (argument == QLatin1String("--set") || argument.startsWith(QLatin1String("--set=")))
        return ApplySetArgument(r, arguments, i);
    if (argument == QLatin1String("--quiet")) {
        r.quiet = true;
        return true;
    }
    if (argument == QLatin1String("--report") || argument.startsWith(QLatin1String("--report=")))
        return ApplyReportArgument(r, arguments, i);
    if (argument == QLatin1String("--password-stdin")) {
        r.passwordFromStdin = true;
        r.passwordFile.clear();
        return true;
    }

    const qsizetype valueStart = ValueSwitchLength(lower);
    // A value switch with nothing after its name, such as "/e:", stops the parse here, before any
    // branch below sees it.
    if (valueStart > 0 && value(valueStart).isEmpty()) {
        r.fatalErrors << TrFormat("Error, Switch %s needs a value!", {argument});
        return false;
    }

    if (lower.contains(QLatin1String("/f:"))) {
        if (!SelectFormatByCode(r, catalogue, value(3))) {
            r.fatalErrors << Tr("Error, Cann't get Destination File Format!");
            return false;
        }
    } else if (lower.contains(QLatin1String("/t:"))) {
        // Example: "/t:x" fails this integer check, and "/t:7" fails the range check below.
        if (!ReadInteger(value(3), number)) {
            r.fatalErrors << Tr("Error, Source Text File Delimited Format must be integer!");
            return false;
        }
        if (number < 0 || number > 6) {
            r.fatalErrors << Tr("Error, Source Text File Delimited Format must be between 0 and 6!");
            return false;
        }
        r.settings.textDelimit = number;
    } else if (lower.startsWith(QLatin1String("/ef:"))) {
        r.excludeWordFile = value(4);
    } else if (lower.startsWith(QLatin1String("/e:"))) {
        r.excludeWords = value(3);
    } else if (lower.startsWith(QLatin1String("/d:"))) {
        r.rule = value(3);
    } else if (lower.startsWith(QLatin1String("/dfn:"))) {
        r.destinationFile = value(5);
    } else if (lower == QLatin1String("/s")) {
        r.subFolders = true;
    } else if (lower == QLatin1String("/h")) {
        // A command-line run never shows the window.
    } else if (lower == QLatin1String("/plugin")) {
        r.settings.runPlugin = true;
    } else if (lower == QLatin1String("/pluginsave")) {
        r.settings.runPlugin = true;
        r.settings.pluginSave = true;
    } else if (lower.startsWith(QLatin1String("/p:"))) {
        r.settings.openPassword = value(3);
        r.passwordFile.clear();
        r.passwordFromStdin = false;
    } else if (lower.startsWith(QLatin1String("/sr:"))) {
        if (!ReadInteger(value(4), number)) {
            r.fatalErrors << TrFormat("Error, Sheet Range %s must be integer!", {value(4)});
            return false;
        }
        // Giving a sheet turns appointedSheet on; the number is not range-checked here.
        r.settings.appointedSheet = true;
        r.settings.sheet = number;
    } else if (lower.startsWith(QLatin1String("/prf:")) || lower.startsWith(QLatin1String("/prt:"))) {
        if (!ReadInteger(value(5), number)) {
            r.fatalErrors << TrFormat("Error, Page Range %s must be integer!", {value(5)});
            return false;
        }
        // Either switch turns the page range on and sets only its own end; the conditional picks
        // which field to assign. The other end keeps its earlier or default value.
        r.settings.pagesFromTo = true;
        (lower.startsWith(QLatin1String("/prf:")) ? r.settings.pageFrom : r.settings.pageTo) = number;
    } else if (IsHelpArgument(argument)) {
        r.showHelp = true;
    } else if (IsStartOption(argument)) {
        // Start options are not conversion arguments.
    } else if (IsUnknownSwitch(argument)) {
        // Returning false stops the parse, and RunCommandLine then converts nothing.
        r.fatalErrors << TrFormat("Error, %s is neither a switch nor an existing path!", {argument});
        return false;
    } else {
        // Any argument not handled above becomes the source.
        ApplySource(r, argument);
    }
    return true;
}

// The open password from "--password-file" or "--password-stdin". Empty on
// success, else the error line.
QString ReadPassword(const CommandLineRequest& r, QString& password)
{
    // Standard input is opened through QFile on the C stream, and only its first line is used; an
    // empty first line is an error.
    if (r.passwordFromStdin) {
        QFile file;
        if (!file.open(stdin, QIODevice::ReadOnly))
            return TrFormat("Error, Cann't read the password from standard input, error reason is %s",
                            {file.errorString()});
        password = FirstLine(file);
        return password.isEmpty() ? Tr("Error, Standard input holds no password!") : QString();
    }
    return ReadPasswordFile(r.passwordFile, password);
}

// A PDF password of "--set": the first line of a file, or of standard
// input for "-".
QString ReadSettingSecret(const QString& source, QString& secret)
{
    // A throwaway request reuses ReadPassword's two roads: "-" selects standard input, and
    // anything else is a file path.
    CommandLineRequest from;
    from.passwordFromStdin = source == QLatin1String("-");
    from.passwordFile = from.passwordFromStdin ? QString() : source;
    return ReadPassword(from, secret);
}

// The output format settings of this run; empty on success, else the error.
QString ApplySettingAssignments(GhostscriptSettings& settings, const CommandLineRequest& r)
{
    // Standard input gives one password in all. --password-stdin starts the count at 1, so a
    // single "=@-" assignment after it already fails. Example: --password-stdin plus --set
    // pdf.openpassword=@- counts 2.
    int fromStdin = r.passwordFromStdin ? 1 : 0;
    for (const QString& assignment : r.settingAssignments) {
        if (assignment.endsWith(QLatin1String("=@-")) && ++fromStdin > 1)
            return Tr("Error, Standard input can give only one password!");
        // Assignments apply in order and the first error stops the loop; the ones applied before
        // it stay in settings.
        const QString error = ApplySetting(settings, assignment, ReadSettingSecret);
        if (!error.isEmpty())
            return error;
    }
    // Settings that are wrong only in combination are checked after all are applied, and Rebuild
    // runs only when they pass.
    const QString error = CheckSettingsTogether(settings);
    if (error.isEmpty())
        settings.Rebuild();
    return error;
}

QString RuleForDestinationFile(const QString& destinationFile)
{
    const QFileInfo info(destinationFile);
    QString folder = info.absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    // Example: "out/a.pdf" with current folder /w gives "/w/out/", then the marker, then
    // "\"a.pdf\"".
    return folder + SpecifiedFileMarker() + u'"' + info.fileName() + u'"';
}

}  // namespace

bool ReadExcludeWordFile(const QString& path, QString& words, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The byte order mark picks the decoding. FF FE means little-endian and FE FF big-endian
    // UTF-16, and either mark's two bytes are skipped. An EF BB BF UTF-8 mark is dropped, and
    // anything else is read as UTF-8.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // A UTF-16 file: decoding it as bytes would give words full of NULs.
        auto decode = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                                   : QStringDecoder::Utf16BE);
        words = decode(bytes.mid(2));
    } else {
        words = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    }
    // CRLF line ends become '\n', which SubmitFolder splits words on, so no word keeps a trailing
    // '\r'.
    words.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return true;
}

int ConversionParameterCount(const QStringList& arguments)
{
    int count = 0;
    for (const QString& a : arguments)
        if (!IsStartOption(a))
            ++count;
    return count;
}

bool IsHelpArgument(const QString& argument)
{
    return argument == QLatin1String("/?") || argument == QLatin1String("-h")
           || argument == QLatin1String("--help");
}

CommandLineRequest ParseCommandLine(const QStringList& arguments, const FormatCatalogue& catalogue,
                                    const ManualSettings& start)
{
    CommandLineRequest r;
    // Only the format index and text delimiter carry over from the current settings; every other
    // field of r.settings starts at its default.
    r.settings.formatIndex = start.formatIndex;
    r.settings.textDelimit = start.textDelimit;
    // Without /d: or /dfn:, the destination rule is SameFilePathText().
    r.rule = SameFilePathText();
    // The first argument that returns false ends the loop, so later arguments are neither parsed
    // nor checked.
    for (qsizetype i = 0; i < arguments.size(); ++i)
        if (!ApplyArgument(r, catalogue, arguments, i))
            break;
    // /dfn: wins over /d: whatever their order.
    if (!r.destinationFile.isEmpty())
        r.rule = RuleForDestinationFile(r.destinationFile);
    return r;
}

bool RunCommandLine(AppContext& ctx, const QStringList& arguments)
{
    // The run's error count starts here; its own argument errors count.
    ctx.log.ClearErrors();
    CommandLineRequest request = ParseCommandLine(arguments, ctx.catalogue, ctx.batch.Settings());
    for (const QString& error : request.fatalErrors)
        ctx.log.AddErrorLine(error);
    // Help also returns false, with no error logged for it. Returning here leaves standard input
    // unread.
    if (!request.fatalErrors.isEmpty() || request.showHelp)
        return false;
    // The password is read only after parsing, so whichever password option came last decides. A
    // read error ends the run before anything is converted.
    if (request.passwordFromStdin || !request.passwordFile.isEmpty()) {
        const QString error = ReadPassword(request, request.settings.openPassword);
        if (!error.isEmpty()) {
            ctx.log.AddErrorLine(error);
            return false;
        }
    }
    if (!request.settingAssignments.isEmpty()) {
        // These change ctx.gsSettings itself, the settings BuildOptionBlock later reads for every
        // job.
        const QString error = ApplySettingAssignments(ctx.gsSettings, request);
        if (!error.isEmpty()) {
            ctx.log.AddErrorLine(error);
            return false;
        }
    }

    if (!request.excludeWordFile.isEmpty()) {
        QString words, error;
        // An unreadable word file is logged and counted but does not stop the run; the /e: words,
        // if any, stay in force.
        if (ReadExcludeWordFile(request.excludeWordFile, words, error))
            request.excludeWords = words;
        else
            ctx.log.AddErrorLine(TrFormat("Error, Cann't read the exclusion word file %s, error reason is %s",
                                          {request.excludeWordFile, error}));
    }

    ManualList list;
    QString message;
    // The request becomes a single row of a new list. A false result with an empty message still
    // fails the run.
    if (!AddManualItem(list, true, request.sourceFolder, request.rule, request.fileMask,
                       request.excludeWords, request.subFolders, &message)) {
        // The windows show this in a message box; here it is a failure.
        if (!message.isEmpty())
            ctx.log.AddErrorLine(message);
        return false;
    }
    // This replaces the batch's manual settings as a whole, so switches not given fall back to
    // defaults, apart from the format index and text delimiter.
    ctx.batch.Settings() = request.settings;
    try {
        // Passing false keeps the lines logged above in the error count. The result is true only
        // while jobs are outstanding; if every row failed or found nothing, the batch has already
        // finished and this returns false.
        return ctx.batch.RunManualBatch(list, false) && ctx.batch.Busy();
    } catch (const std::exception& e) {
        // Any std::exception raised while submitting becomes one logged error line instead of
        // leaving this function.
        ctx.log.AddErrorLine(TrFormat("Error, reason is %s", {QString::fromUtf8(e.what())}));
    }
    return false;
}

QString UsageText()
{
    // The whole text goes through Tr as one string, like every other message here.
    return Tr(
        "Usage: slidewright [SOURCE] [SWITCHES]\n"
        "       slidewright --watch | --list-watches | --add-watch SOURCE RULE FILTERS FORMAT\n"
        "                   [--exclude WORDS] [--subfolders] [--set NAME=VALUE]...\n"
        "       slidewright --submit redis://HOST[:PORT]/STREAM SOURCE [SWITCHES]\n"
        "       slidewright --worker redis://HOST[:PORT]/STREAM\n"
        "       slidewright --results redis://HOST[:PORT]/STREAM [--report FILE]\n"
        "\n"
        "SOURCE is a folder with an optional file mask: /data/talks/ (every *.ppt),\n"
        "\"/data/talks/*.pptx\", \"/data/in/*.pdf;*.ps\" or one file /data/talks/q3.pptx.\n"
        "\n"
        "  /f:CODE     destination format: -1 PDF, -5 PS, -15 PS2, -16 EPS, -18 PXL,\n"
        "              -6 PNG, -7 JPEG, -8 BMP, -9 PNM, -10 TIFF, -17 FAX, -11 PCX, -12 PSD\n"
        "              saved by the office itself: 24 PPTX, 35 ODP, 1 PPT, 7 PPS, 5 POT,\n"
        "              28 PPSX, 26 POTX, 25 PPTM, 32 PDF, 18/19/21 PNG/BMP/TIFF per slide\n"
        "  /d:RULE     destination folder (or rule); default: beside the source\n"
        "  /dfn:FILE   destination file path\n"
        "  /s          include sub-folders (the tree is mirrored below /d:)\n"
        "  /e:WORDS    skip files whose path matches a word (words separated by ;)\n"
        "  /ef:FILE    read the exclusion words from a file (one per line)\n"
        "  /p:PASS     open password of the documents (visible to every user in the\n"
        "              process list; prefer one of the next two)\n"
        "  --password-file FILE  the open password is the first line of FILE\n"
        "  --password-stdin      the open password is the first line of standard input\n"
        "  /t:N        text delimiter 0-6 (spreadsheet sources)\n"
        "  /sr:N       only sheet N (spreadsheets)\n"
        "  /prf:N /prt:N  first and last page (documents, spreadsheets)\n"
        "  /plugin     run BeforeConversion and AfterConversion of plugin.bas in the\n"
        "              data folder on each document; /pluginsave also saves the\n"
        "              source after BeforeConversion\n"
        "  /h          hide the window (a command-line run never shows one)\n"
        "  --set NAME=VALUE  an output format setting for this run, e.g.\n"
        "              --set png.resolution=300 --set watermark.text=DRAFT\n"
        "              (PDF passwords: --set pdf.openpassword=@FILE or =@- for stdin)\n"
        "  --list-settings  every setting name, its values and its default\n"
        "  --report FILE  write a JSON report of the run (files, outputs, pages, times)\n"
        "  --quiet     print only errors (no progress line)\n"
        "  --add FILE...  open the window with the files on the manual list\n"
        "  /?, -h, --help  this text;  --version  the version\n"
        "  --check     show what a conversion needs and whether it is usable\n"
        "  --submit URL SOURCE  add one job per file to a Redis stream (no /p:, no\n"
        "              @-: the workers read passwords from files they can reach)\n"
        "  --worker URL  convert the stream's jobs until SIGTERM\n"
        "  --results URL  print the jobs' results until all are answered\n"
        "\n"
        "An argument beginning with / or - that is no switch must be an existing path\n"
        "(at least its first folder); anything else is an error and nothing is converted.\n"
        "The exit status is the number of errors (at most 255).\n");
}

}  // namespace sw
