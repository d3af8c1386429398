#pragma once
#include "watch/ChangeRecord.h"
#include "watch/PollTree.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace sw {

class TShellChangeThread;
class TFileSystemWatcher;

// sender, operation, folder + new name, folder + old name.
using TFileDealMethod =
    std::function<void(TFileSystemWatcher* sender, TFileOperation op, const QString& newName, const QString& oldName)>;

// Watches one folder (optionally its whole tree) and calls OnChange on the
// thread that owns it for every file added, removed, modified or renamed
// there whose extension passes FileFilters. The waiting is done by a worker
// thread of its own. Set every property first and Actived last.
class TFileSystemWatcher : public QObject {
    Q_OBJECT
public:
    explicit TFileSystemWatcher(QObject* parent = nullptr);
    ~TFileSystemWatcher() override;

    bool Actived() const { return m_actived; }
    void SetActived(bool on);
    QString WatchedDir() const { return m_watchedDir; }
    void SetWatchedDir(const QString& folder);
    QString FileFilters() const { return m_fileFilters; }
    void SetFileFilters(const QString& filters);
    bool WatchSubTree() const { return m_watchSubTree; }
    void SetWatchSubTree(bool on);
    TNotifyFilters NotifyFilters() const { return m_notifyFilters; }
    void SetNotifyFilters(TNotifyFilters filters);
    void SetOnChange(TFileDealMethod handler);
    // Scanning instead of inotify: always, never, or on network and FUSE
    // file systems only; every intervalMs while scanning.
    void SetPolling(TWatchPolling polling, int intervalMs);
    // The worker scans the folder (known once watching was emitted).
    bool Scanning() const { return m_scanning; }
    int PollIntervalMs() const { return m_pollIntervalMs; }

    // The owner's reference (the watch row's id).
    qint64 Tag = 0;

    // Does what an overflow of the kernel's event queue does: rescans the
    // tree and reports every file not reported before.
    void RequestRescan();

    // Reports one batch as the worker delivers it: duplicates within the
    // batch are dropped, the extension filter applies, nothing is reported
    // while inactive.
    void ParseChangeBatch(const ChangeBatch& batch);

    // The extension test: ext (with its dot, lower case) occurs in the
    // filter text, or the filter text is empty or "*.*".
    static bool PassesFilter(const QString& name, const QString& filters);

signals:
    // The worker has opened the folder and watches it now; how says which
    // way ("by inotify", "by polling every 3 s (nfs)").
    void watching(const QString& how);

private:
    void Restart();
    void StopWorker();
    void ReportChange(TFileOperation kind, const QString& name, const QString& oldName, QSet<QString>& keys);
    QString FolderWithSlash() const;

    bool m_actived = false;
    QString m_watchedDir = QStringLiteral("/");
    QString m_fileFilters;
    bool m_watchSubTree = true;
    TNotifyFilters m_notifyFilters = nfFileNameChange | nfDirNameChange;
    TFileDealMethod m_onChange;
    TWatchPolling m_polling = TWatchPolling::Auto;
    int m_pollIntervalMs = 3000;
    bool m_scanning = false;
    std::unique_ptr<TShellChangeThread> m_worker;
    quint64 m_generation = 0;
};

}  // namespace sw
