/*
 * Splits "/"-separated paths into folder, name, base name and extension by text alone, without
 * touching the disk. A dot counts only in the last segment, so "/in.d/noext" has no extension.
 */
#include "naming/PathText.h"

namespace sw {

QString FolderPart(const QString& path)
{
    // With no "/", lastIndexOf gives -1, so left(0) returns empty text.
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString FileNamePart(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString BaseNamePart(const QString& path)
{
    const QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString ExtensionPart(const QString& path)
{
    const QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QString ReplaceExtension(const QString& path, const QString& extension)
{
    return FolderPart(path) + BaseNamePart(path) + extension;
}

}  // namespace sw
