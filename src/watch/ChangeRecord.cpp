/*
 * Maps each change kind to the fixed English word used in reports and in the watcher's duplicate
 * keys; any other value gives an empty string.
 */
#include "watch/ChangeRecord.h"

namespace sw {

QString FileOperationText(TFileOperation op)
{
    switch (op) {
    case TFileOperation::foAdded:
        return QStringLiteral("Added");
    case TFileOperation::foRemoved:
        return QStringLiteral("Removed");
    case TFileOperation::foModified:
        return QStringLiteral("Modified");
    case TFileOperation::foRenamed:
        return QStringLiteral("Renamed");
    }
    return QString();
}

}  // namespace sw
