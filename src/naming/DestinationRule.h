#pragma once
#include <QDateTime>
#include <QString>

namespace sw {

// Marker-delimited extraction used wherever list and option texts are taken
// apart. Case-sensitive, first occurrences; an empty marker counts as not
// found. Strict: nothing when a marker is missing; lenient: the whole text.
QString CopyBetween(const QString& text, const QString& startMarker, const QString& stopMarker,
                    bool strict);

// Resource texts of the rule language (translated).
QString SameFilePathText();      // "Same File Path"
QString SameFileTreeMarker();    // "[With Same File Tree]"
QString SpecifiedFileMarker();   // "[Specified File]"

struct DestNameResult {
    QString path;   // empty when no destination could be formed
    QString error;  // "Error, Cann't get same file tree!" or "Unable to create directory"
};

// The destination path of a source under a rule, for a destination extension
// (".pdf") and an optional tree root (folder rows and watches). Creates the
// destination folder. Paths are POSIX paths.
DestNameResult GetDestFileName(const QString& source, const QString& rule, const QString& extension,
                               const QString& treeRoot);
// The same with a fixed clock (tests, previews).
DestNameResult GetDestFileName(const QString& source, const QString& rule, const QString& extension,
                               const QString& treeRoot, const QDateTime& now);

// Creates a folder with all missing parents; false when it cannot.
bool ForceFolders(const QString& folder);

}  // namespace sw
