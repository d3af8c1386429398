#pragma once
#include "app/BatchRun.h"

#include <QString>
#include <QStringList>

namespace sw {

struct AppContext;

// The number of arguments less those that are start options ("/min",
// "-Embedding", "--watch"). Above zero means a command-line conversion run.
int ConversionParameterCount(const QStringList& arguments);

// True for "/?", "-h" and "--help".
bool IsHelpArgument(const QString& argument);

// What the arguments of one run ask for.
struct CommandLineRequest {
    QString sourceFolder;
    QString fileMask;
    bool subFolders = false;
    QString excludeWords;
    QString excludeWordFile;
    QString rule;             // destination rule text
    QString destinationFile;  // "/dfn:", replaces the rule
    ManualSettings settings;
    // The open password is read after parsing from a file's or standard
    // input's first line; the last of /p:, --password-file, --password-stdin wins.
    QString passwordFile;
    bool passwordFromStdin = false;
    // "--set NAME=VALUE" of the output format settings, in order.
    QStringList settingAssignments;
    bool quiet = false;       // "--quiet": only errors are printed
    QString reportFile;       // "--report FILE": the JSON report of the run
    bool showHelp = false;
    bool haveSource = false;
    // Errors that end the run before anything is converted, in order.
    QStringList fatalErrors;
};

// Applies the switch table to the arguments, starting from the stored format
// index and delimiter in start.
CommandLineRequest ParseCommandLine(const QStringList& arguments, const FormatCatalogue& catalogue,
                                    const ManualSettings& start);

// Starts the command-line run: parse, add the row, submit its files. Error
// lines go to ctx.log; the caller turns their count into the exit status.
// True when conversions were started: ctx.batch sends finished() at their
// end.
bool RunCommandLine(AppContext& ctx, const QStringList& arguments);

// The exclusion word file's words (raw text, a byte-order mark skipped,
// line breaks separating words like ";"); false with error when unreadable.
bool ReadExcludeWordFile(const QString& path, QString& words, QString& error);

// The usage text printed for "/?", "-h" and "--help".
QString UsageText();

}  // namespace sw
