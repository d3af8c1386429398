#pragma once
#include "watch/ChangeRecord.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <sys/types.h>

namespace sw {

// The kernel side of one monitor: an inotify instance over a folder (and,
// when asked, every sub-folder, including those created later). It turns
// raw events into change records: rename halves are paired by cookie, a
// removed file is never reported as added, and when the kernel's queue
// overflows the tree is rescanned so that every file it has not reported
// before is reported once (and, when writes are asked for, every known file
// whose time stamp moved meanwhile as modified). Used by one thread only.
class InotifyTree {
public:
    InotifyTree(const QString& folder, bool subTree, TNotifyFilters filters);
    ~InotifyTree();
    InotifyTree(const InotifyTree&) = delete;
    InotifyTree& operator=(const InotifyTree&) = delete;

    // Creates the instance and watches the tree; the files already there are
    // remembered, not reported. False when the folder cannot be watched.
    bool Open();
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    // The watched folder itself was removed or renamed.
    bool RootLost() const { return m_rootLost; }

    // Reads every event that is waiting (never blocks) and appends the
    // changes. Returns false when the read failed.
    bool ReadPending(ChangeBatch& out);
    // Turns a buffer of raw inotify events into changes.
    void ProcessEvents(const char* data, size_t length, ChangeBatch& out);
    // Rename halves still waiting for their partner once nothing more is
    // pending: moved out of the tree, so they count as removals.
    bool HasUnpairedMoves() const { return !m_pendingMoves.isEmpty(); }
    void FlushUnpairedMoves(ChangeBatch& out);
    // What the kernel's queue overflow calls for: rescan the tree, report
    // the files not reported before (and changed ones), forget the ones gone.
    void Rescan(ChangeBatch& out);

private:
    enum class ScanMode { Remember, Report };
    struct PendingMove {
        QString name;
        bool isDir = false;
    };
    struct KnownFile {
        ino_t inode = 0;
        qint64 modifiedNs = 0;
        qint64 size = 0;
    };

    QString FullPath(const QString& relative) const;
    QString RelativeOf(int wd, const char* name) const;
    int AddWatch(const QString& relative);
    void AddTree(const QString& relative, ScanMode mode, TFileOperation kind, ChangeBatch& out,
                 QSet<QString>* seen);
    void ReportIfNew(const QString& relative, TFileOperation kind, const QString& oldName,
                     ChangeBatch& out);
    void ReportWrite(const QString& relative, bool onlyWhenChanged, ChangeBatch& out);
    void Report(TFileOperation kind, const QString& name, const QString& oldName, ChangeBatch& out);
    void ForgetUnder(const QString& relative, bool dropWatches);
    void RenameUnder(const QString& from, const QString& to);
    void HandleEvent(int wd, uint32_t mask, uint32_t cookie, const char* name, ChangeBatch& out);
    void HandleMovedTo(const QString& rel, bool isDir, uint32_t cookie, ChangeBatch& out);
    bool ReportsFiles() const { return m_filters & nfFileNameChange; }
    bool ReportsDirs() const { return m_filters & nfDirNameChange; }
    bool ReportsWrites() const { return m_filters & nfWriteChange; }

    QString m_folder;  // without a trailing "/"
    bool m_subTree;
    TNotifyFilters m_filters;
    int m_fd = -1;
    int m_rootWd = -1;
    bool m_rootLost = false;
    QHash<int, QString> m_dirOfWatch;      // wd -> relative folder ("" for the root)
    QHash<QString, KnownFile> m_knownFiles;  // relative path -> file reported or found
    QHash<uint32_t, PendingMove> m_pendingMoves;
};

}  // namespace sw
