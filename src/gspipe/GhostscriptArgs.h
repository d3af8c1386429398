#pragma once
#include <QString>
#include <QStringList>

namespace sw {

// Splits a device option text into argument words at blanks and tabs. A pair
// of double quotes groups a word that holds blanks; inside quotes \" stands
// for a quote and \\ for a backslash. The quotes themselves are dropped.
QStringList SplitOptionWords(const QString& text);

// The word written so that SplitOptionWords gives it back as one word.
QString QuoteOptionWord(const QString& word);

// Ghostscript reads "%" in an output file name as a page-number format;
// a literal one is written "%%".
QString EscapeOutputPercent(const QString& path);

// The file name with everything from its last dot replaced by tail (a name
// without a dot gets the tail appended). Empty tail: unchanged.
QString ApplyFileNameFormat(const QString& fileName, const QString& tail);

// Words that carry a secret (PDF passwords): they go to Ghostscript through
// a private argument file, never through the argument list.
bool IsSecretOptionWord(const QString& word);

// One word as a line of a Ghostscript "@" argument file, read back exactly.
// False (line untouched) for the few words that file syntax cannot carry: a
// line break or NUL, or a blank together with a trailing backslash.
bool ArgumentFileLine(const QString& word, QString& line);

}  // namespace sw
