#pragma once
#include "watch/ChangeRecord.h"
#include "watch/PollTree.h"

#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>

namespace sw {

// The worker of one monitor: waits on the folder's inotify instance, or
// scans the folder at an interval where inotify cannot see every change,
// and posts every batch of changes to the thread of its receiver (the main
// thread), where it is parsed and reported. Never touches the receiver
// itself.
class TShellChangeThread : public QThread {
public:
    using Deliver = std::function<void(const ChangeBatch&)>;
    // How the folder is watched: "by inotify", "by polling every 3 s (nfs)".
    using Opened = std::function<void(const QString& how)>;
    // deliver runs on receiver's thread; opened runs there when the folder
    // is being watched.
    TShellChangeThread(QObject* receiver, const QString& folder, bool subTree, TNotifyFilters filters,
                       Deliver deliver, Opened opened, TWatchPolling polling = TWatchPolling::Auto,
                       int pollIntervalMs = 3000);
    ~TShellChangeThread() override;

    // Both safe from any thread.
    void Stop();
    void RequestRescan();

protected:
    void run() override;

private:
    void Wake();
    bool WaitForWake(int timeoutMs);
    void Post(const ChangeBatch& batch);
    void PostOpened(const QString& how);
    // Each returns when the folder is lost or the thread is stopped.
    bool WatchByInotify();  // false when the folder cannot be watched
    void WatchByPolling(const QString& reason);

    QPointer<QObject> m_receiver;
    QString m_folder;
    bool m_subTree;
    TNotifyFilters m_filters;
    Deliver m_deliver;
    Opened m_opened;
    TWatchPolling m_polling;
    int m_pollIntervalMs;
    int m_wakeFd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_rescan{false};
};

}  // namespace sw
