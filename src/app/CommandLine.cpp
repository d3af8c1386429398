#include "app/CommandLine.h"

#include "app/AppContext.h"
#include "base/Language.h"
#include "base/OptionBlock.h"
#include "naming/DestinationRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <exception>

namespace sw {

namespace {

bool IsStartOption(const QString& a)
{
    return a == QLatin1String("/min") || a == QLatin1String("-Embedding") || a == QLatin1String("--watch");
}

// Integer switch values: an optional minus sign and digits.
bool ReadInteger(const QString& text, int& value)
{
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
    if (!mask.contains(u'.'))
        mask = QStringLiteral("*.ppt");
    r.sourceFolder = folder;
    r.fileMask = mask;
    r.haveSource = true;
}

// Selects the catalogue entry whose code text equals the value exactly.
bool SelectFormatByCode(CommandLineRequest& r, const FormatCatalogue& catalogue, const QString& code)
{
    r.settings.formatIndex = 0;
    if (code.isEmpty() || catalogue.size() < 2)
        return true;
    const int index = IndexOfCode(catalogue, code);
    if (index >= 0) {
        r.settings.formatIndex = index;
        return true;
    }
    r.fatalErrors << TrFormat("Error, File Format %s do not exist!", {code});
    return false;
}

// Returns false when the argument ends the run.
bool ApplyArgument(CommandLineRequest& r, const FormatCatalogue& catalogue, const QString& argument)
{
    const QString lower = argument.toLower();
    auto value = [&](qsizetype switchLength) { return argument.mid(switchLength); };
    int number = 0;

    if (lower.contains(QLatin1String("/f:"))) {
        if (!SelectFormatByCode(r, catalogue, value(3))) {
            r.fatalErrors << Tr("Error, Cann't get Destination File Format!");
            return false;
        }
    } else if (lower.contains(QLatin1String("/t:"))) {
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
    } else if (lower.startsWith(QLatin1String("/sr:"))) {
        if (!ReadInteger(value(4), number)) {
            r.fatalErrors << TrFormat("Error, Sheet Range %s must be integer!", {value(4)});
            return false;
        }
        r.settings.appointedSheet = true;
        r.settings.sheet = number;
    } else if (lower.startsWith(QLatin1String("/prf:")) || lower.startsWith(QLatin1String("/prt:"))) {
        if (!ReadInteger(value(5), number)) {
            r.fatalErrors << TrFormat("Error, Page Range %s must be integer!", {value(5)});
            return false;
        }
        r.settings.pagesFromTo = true;
        (lower.startsWith(QLatin1String("/prf:")) ? r.settings.pageFrom : r.settings.pageTo) = number;
    } else if (IsHelpArgument(argument)) {
        r.showHelp = true;
    } else if (IsStartOption(argument)) {
        // Start options are not conversion arguments.
    } else {
        ApplySource(r, argument);
    }
    return true;
}

// The exclusion word file replaces the words: raw text, a byte-order mark
// skipped, line breaks separating words like ";".
bool ReadExcludeWordFile(const QString& path, QString& words, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // A UTF-16 file: decoding it as bytes would give words full of NULs.
        auto decode = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                                   : QStringDecoder::Utf16BE);
        words = decode(bytes.mid(2));
    } else {
        words = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    }
    words.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return true;
}

QString RuleForDestinationFile(const QString& destinationFile)
{
    const QFileInfo info(destinationFile);
    QString folder = info.absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + SpecifiedFileMarker() + u'"' + info.fileName() + u'"';
}

}  // namespace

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
    r.settings.formatIndex = start.formatIndex;
    r.settings.textDelimit = start.textDelimit;
    r.rule = SameFilePathText();
    for (const QString& argument : arguments)
        if (!ApplyArgument(r, catalogue, argument))
            break;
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
    if (!request.fatalErrors.isEmpty() || request.showHelp)
        return false;

    if (!request.excludeWordFile.isEmpty()) {
        QString words, error;
        if (ReadExcludeWordFile(request.excludeWordFile, words, error))
            request.excludeWords = words;
        else
            ctx.log.AddErrorLine(TrFormat("Error, Cann't read the exclusion word file %s, error reason is %s",
                                          {request.excludeWordFile, error}));
    }

    ManualList list;
    QString message;
    if (!AddManualItem(list, true, request.sourceFolder, request.rule, request.fileMask,
                       request.excludeWords, request.subFolders, &message)) {
        // The windows show this in a message box; here it is a failure.
        if (!message.isEmpty())
            ctx.log.AddErrorLine(message);
        return false;
    }
    ctx.batch.Settings() = request.settings;
    try {
        return ctx.batch.RunManualBatch(list, false) && ctx.batch.Busy();
    } catch (const std::exception& e) {
        ctx.log.AddErrorLine(TrFormat("Error, reason is %s", {QString::fromUtf8(e.what())}));
    }
    return false;
}

QString UsageText()
{
    return QStringLiteral(
        "Usage: slidewright [SOURCE] [SWITCHES]\n"
        "       slidewright --watch | --list-watches | --add-watch SOURCE RULE FILTERS FORMAT\n"
        "                   [--exclude WORDS] [--subfolders]\n"
        "\n"
        "SOURCE is a folder with an optional file mask: /data/talks/ (every *.ppt),\n"
        "\"/data/talks/*.pptx\", \"/data/in/*.pdf;*.ps\" or one file /data/talks/q3.pptx.\n"
        "\n"
        "  /f:CODE     destination format: -1 PDF, -5 PS, -15 PS2, -16 EPS, -18 PXL,\n"
        "              -6 PNG, -7 JPEG, -8 BMP, -9 PNM, -10 TIFF, -17 FAX, -11 PCX, -12 PSD\n"
        "  /d:RULE     destination folder (or rule); default: beside the source\n"
        "  /dfn:FILE   destination file path\n"
        "  /s          include sub-folders (the tree is mirrored below /d:)\n"
        "  /e:WORDS    skip files whose path matches a word (words separated by ;)\n"
        "  /ef:FILE    read the exclusion words from a file (one per line)\n"
        "  /p:PASS     open password of the documents\n"
        "  /t:N        text delimiter 0-6 (spreadsheet sources)\n"
        "  /sr:N       only sheet N (spreadsheets)\n"
        "  /prf:N /prt:N  first and last page (documents, spreadsheets)\n"
        "  /plugin /pluginsave  run the plugin macros\n"
        "  /h          hide the window (a command-line run never shows one)\n"
        "  /?, -h, --help  this text;  --version  the version\n"
        "\n"
        "The exit status is the number of errors (at most 255).\n");
}

}  // namespace sw
