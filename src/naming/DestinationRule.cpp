/*
 * Builds the path a converted file gets from its source path and a destination rule. DecodeRule
 * splits the rule into a destination part and an optional name pattern. GetDestBaseFile builds the
 * target path: either the source's own path with a new extension, or a given folder (optionally
 * mirroring the source's place under a tree root) plus the source's base name. GetDestFileName
 * then puts the expanded name pattern in place of that name when a pattern is given. Folders are
 * created along the way, and only a missing tree and directory creation running out of path are
 * reported as errors.
 */
#include "naming/DestinationRule.h"

#include "base/Language.h"
#include "naming/DateTimePattern.h"
#include "naming/ForceFolders.h"
#include "naming/PathText.h"

#include <QDir>

#include <optional>

namespace sw {

namespace {

struct DecodedRule {
    bool samePath = false;
    QString destFolder;
    QString namePattern;
};

DecodedRule DecodeRule(const QString& rule)
{
    const QString specified = SpecifiedFileMarker();
    DecodedRule decoded;
    // The name pattern is whatever follows the specified-file marker; without the marker the
    // source's own name is kept.
    if (rule.contains(specified))
        decoded.namePattern = CopyBetween(rule, specified, QString(), false);
    QString destination = CopyBetween(rule, QString(), specified, false);
    const QString tree = SameFileTreeMarker();
    const qsizetype marker = destination.indexOf(tree);
    // The tree marker is removed so that "Same File Path" followed by that marker still counts as
    // the same path.
    if (marker >= 0)
        destination.remove(marker, tree.size());
    decoded.samePath = destination == SameFilePathText();
    decoded.destFolder = destination;
    return decoded;
}

QString ResolveFolder(const QString& destFolder)
{
    QString folder = destFolder;
    // Relative folders are resolved against the process's current directory: "out" under "/home/u"
    // becomes "/home/u/out/".
    if (!folder.startsWith(u'/')) {
        QString cwd = QDir::currentPath();
        if (!cwd.endsWith(u'/'))
            cwd += u'/';
        folder = cwd + folder;
    }
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// The source's folder below the tree root, ending in "/" (or empty). The
// root is cut at its first occurrence only: a sub-folder that repeats the
// root's name further down stays part of the mirrored tree.
std::optional<QString> MirroredSubFolder(const QString& source, const QString& treeRoot)
{
    // The added slash keeps a root "/data" from matching inside "/database/".
    const QString root = treeRoot.endsWith(u'/') ? treeRoot : treeRoot + u'/';
    const QString folder = FolderPart(source);
    const qsizetype at = folder.indexOf(root, 0, Qt::CaseInsensitive);
    // A source outside the tree root gives no sub-folder, which the caller reports as the tree
    // error.
    if (at < 0)
        return std::nullopt;
    return folder.mid(at + root.size());
}

struct BaseFile {
    QString path;
    bool treeNotFound = false;
};

BaseFile GetDestBaseFile(const QString& source, bool samePath, const QString& destFolder,
                         const QString& extension, const QString& treeRoot)
{
    // Same-path output ignores both the destination folder and the tree root.
    if (samePath)
        return {ReplaceExtension(source, extension)};
    // With no folder and no same-path rule, the result is an empty path and no error.
    if (destFolder.isEmpty())
        return {};
    const QString name = BaseNamePart(source) + extension;
    QString folder = ResolveFolder(destFolder);
    if (!treeRoot.isEmpty()) {
        const std::optional<QString> sub = MirroredSubFolder(source, treeRoot);
        if (!sub)
            return {QString(), true};
        folder += *sub;
    }
    ForceFolders(folder);  // a failure shows when the file is written
    return {folder + name};
}

}  // namespace

DestNameResult GetDestFileName(const QString& source, const QString& rule, const QString& extension,
                               const QString& treeRoot)
{
    // The name pattern is expanded with the current clock.
    return GetDestFileName(source, rule, extension, treeRoot, QDateTime::currentDateTime());
}

DestNameResult GetDestFileName(const QString& source, const QString& rule, const QString& extension,
                               const QString& treeRoot, const QDateTime& now)
{
    const DecodedRule decoded = DecodeRule(rule);
    const BaseFile base =
        GetDestBaseFile(source, decoded.samePath, decoded.destFolder, extension, treeRoot);
    if (base.treeNotFound)
        return {QString(), Tr("Error, Cann't get same file tree!")};
    // Without a name pattern the base path is the result, whether or not it is empty.
    if (decoded.namePattern.isEmpty())
        return {base.path, QString()};

    const QString name = ExpandNamePattern(decoded.namePattern, source, now);
    QString result = FolderPart(base.path) + name;
    // The extension is added only when the expanded name doesn't already end in it, in any case:
    // "Report.PDF" with ".pdf" is kept as it is.
    if (ExtensionPart(name).compare(extension, Qt::CaseInsensitive) != 0)
        result += extension;
    // Only running out of path stops here; other results let the path through.
    if (ForceFoldersDetailed(FolderPart(result)) == ForceFoldersResult::RanOutOfPath)
        return {QString(), Tr("Unable to create directory")};
    return {result, QString()};
}

}  // namespace sw
