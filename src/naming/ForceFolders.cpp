/*
 * Creates a folder by first recursing on its parent's text, so missing parents are made from the
 * top down. It returns Created, Failed or RanOutOfPath, and the first failure found on the way
 * down is passed back up unchanged.
 */
#include "naming/ForceFolders.h"

#include "naming/DestinationRule.h"
#include "naming/PathText.h"

#include <QDir>
#include <QFileInfo>

namespace sw {

ForceFoldersResult ForceFoldersDetailed(const QString& folder)
{
    // Empty text is reported as RanOutOfPath. This also ends a relative path whose levels are all
    // missing, because FolderPart of "nowhere" is empty.
    if (folder.isEmpty())
        return ForceFoldersResult::RanOutOfPath;
    QString path = folder;
    if (path.endsWith(u'/'))
        path.chop(1);
    // After the chop, "/" becomes empty text and counts as the existing root.
    if (path.isEmpty() || QFileInfo(path).isDir())  // the root, or already there
        return ForceFoldersResult::Created;

    const ForceFoldersResult parent = ForceFoldersDetailed(FolderPart(path));
    if (parent != ForceFoldersResult::Created)
        return parent;
    // Another process may have made it meanwhile; that still counts.
    if (QDir().mkdir(path) || QFileInfo(path).isDir())
        return ForceFoldersResult::Created;
    return ForceFoldersResult::Failed;
}

bool ForceFolders(const QString& folder)
{
    return ForceFoldersDetailed(folder) == ForceFoldersResult::Created;
}

}  // namespace sw
