#pragma once
#include "watch/ChangeRecord.h"

#include <QHash>
#include <QString>

#include <sys/types.h>

namespace sw {

// How a monitor learns of changes: by kernel events, or by scanning the
// folder at an interval (network and FUSE file systems send no event for a
// file another machine writes). Auto scans only those file systems.
enum class TWatchPolling { Auto, Always, Never };

// "auto", "always", "never" (any case); anything else is Auto.
TWatchPolling WatchPollingFromText(const QString& text);

// The short name of a file system inotify does not see every change on
// ("nfs", "smb", "fuse", ...), empty for a local one or when unknown.
QString RemoteFileSystemName(const QString& folder);

// The scanning side of one monitor: a snapshot of the tree (inode, time
// stamp, size per name) and the difference to the previous one as change
// records, in the same kinds the inotify side reports: a new name is added,
// a known inode under a new name is renamed (files of a renamed folder are
// not reported again), a changed time stamp or size is a finished write.
// Used by one thread only.
class PollTree {
public:
    PollTree(const QString& folder, bool subTree, TNotifyFilters filters);

    // Takes the first snapshot; the files already there are remembered, not
    // reported. False when the folder cannot be read.
    bool Open();
    void Close() { m_open = false; m_entries.clear(); }
    bool IsOpen() const { return m_open; }
    // The watched folder itself is gone (seen by the last scan).
    bool RootLost() const { return m_rootLost; }

    // Scans the tree and appends the changes since the last scan.
    void Scan(ChangeBatch& out);

private:
    struct Entry {
        ino_t inode = 0;
        qint64 modifiedNs = 0;
        qint64 size = 0;
        bool isDir = false;
    };
    using Snapshot = QHash<QString, Entry>;

    bool Take(Snapshot& snapshot) const;
    void List(const QString& relative, Snapshot& snapshot) const;
    QString FullPath(const QString& relative) const;
    void Report(TFileOperation kind, const QString& name, const QString& oldName, ChangeBatch& out) const;
    bool Reports(bool isDir) const { return m_filters & (isDir ? nfDirNameChange : nfFileNameChange); }

    QString m_folder;  // without a trailing "/"
    bool m_subTree;
    TNotifyFilters m_filters;
    bool m_open = false;
    bool m_rootLost = false;
    Snapshot m_entries;  // relative path -> what the last scan saw
};

}  // namespace sw
