#pragma once
#include <QList>
#include <QString>

namespace sw {

// What happened to a name in a watched folder.
enum class TFileOperation { foAdded = 0, foRemoved = 1, foModified = 2, foRenamed = 3 };

// "Added", "Removed", "Modified", "Renamed".
QString FileOperationText(TFileOperation op);

// Kinds of change a monitor is told about (bit values of the notify mask).
enum TNotifyFilter : unsigned {
    nfFileNameChange = 1,
    nfDirNameChange = 2,
    nfAttributeChange = 4,
    nfSizeChange = 8,
    nfWriteChange = 16,
    nfAccessChange = 32,
    nfCreationDateChange = 64,
    nfSecurityChange = 256,
};
using TNotifyFilters = unsigned;

// One change as the worker collected it; names are relative to the watched
// folder and hold sub-folder parts ("sub/a.pdf").
struct ChangeRecord {
    TFileOperation kind = TFileOperation::foAdded;
    QString name;
    QString oldName;  // renames inside the tree; empty when moved in from outside
};

using ChangeBatch = QList<ChangeRecord>;

}  // namespace sw
