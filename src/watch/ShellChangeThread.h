#pragma once
#include "watch/ChangeRecord.h"

#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>

namespace sw {

// The worker of one monitor: waits on the folder's inotify instance and
// posts every batch of changes to the thread of its receiver (the main
// thread), where it is parsed and reported. Never touches the receiver
// itself.
class TShellChangeThread : public QThread {
public:
    using Deliver = std::function<void(const ChangeBatch&)>;
    // deliver runs on receiver's thread; opened runs there when the folder
    // is being watched.
    TShellChangeThread(QObject* receiver, const QString& folder, bool subTree, TNotifyFilters filters,
                       Deliver deliver, std::function<void()> opened);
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
    void PostOpened();

    QPointer<QObject> m_receiver;
    QString m_folder;
    bool m_subTree;
    TNotifyFilters m_filters;
    Deliver m_deliver;
    std::function<void()> m_opened;
    int m_wakeFd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_rescan{false};
};

}  // namespace sw
