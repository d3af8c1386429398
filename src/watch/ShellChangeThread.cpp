/*
 * Runs one folder monitor on its own thread. run picks inotify or interval scanning each time the
 * folder is found, and restarts when a watch loses its folder. An eventfd lets Stop and
 * RequestRescan from other threads break any wait, and the atomic flags say why the thread was
 * woken. Each change batch is queued to the receiver's thread, never delivered directly.
 */
#include "watch/ShellChangeThread.h"

#include "watch/InotifyTree.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace sw {

namespace {

// Once a rename's first half has been read, its partner follows at once;
// this is how long to wait for it before counting the file as moved out.
constexpr int kRenamePairWaitMs = 10;
// A missing folder is looked for again at this interval.
constexpr int kMissingFolderRetryMs = 1000;

// Restarts poll after a signal, which also restarts the full timeout. True only when the
// descriptor has data to read.
bool Readable(int fd, int timeoutMs)
{
    struct pollfd p {fd, POLLIN, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0 && (p.revents & POLLIN);
}

}  // namespace

TShellChangeThread::TShellChangeThread(QObject* receiver, const QString& folder, bool subTree,
                                       TNotifyFilters filters, Deliver deliver, Opened opened,
                                       TWatchPolling polling, int pollIntervalMs)
    : m_receiver(receiver), m_folder(folder), m_subTree(subTree), m_filters(filters),
      m_deliver(std::move(deliver)), m_opened(std::move(opened)), m_polling(polling),
      m_pollIntervalMs(std::max(pollIntervalMs, 1))
{
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

TShellChangeThread::~TShellChangeThread()
{
    // The worker is woken and joined before the eventfd is closed, so it never waits on a closed
    // descriptor.
    Stop();
    wait();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void TShellChangeThread::Stop()
{
    m_stop.store(true);
    Wake();
}

void TShellChangeThread::RequestRescan()
{
    m_rescan.store(true);
    Wake();
}

void TShellChangeThread::Wake()
{
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

bool TShellChangeThread::WaitForWake(int timeoutMs)
{
    if (!Readable(m_wakeFd, timeoutMs))
        return false;
    // Reading an eventfd returns its counter and resets it to zero, so several wakes collapse into
    // one.
    uint64_t count = 0;
    [[maybe_unused]] ssize_t n = ::read(m_wakeFd, &count, sizeof count);
    return true;
}

void TShellChangeThread::Post(const ChangeBatch& batch)
{
    // Queued, not blocking: the worker goes straight back to draining the
    // kernel's queue while the main thread is busy converting.
    QMetaObject::invokeMethod(
        m_receiver, [deliver = m_deliver, batch] { deliver(batch); }, Qt::QueuedConnection);
}

void TShellChangeThread::PostOpened(const QString& how)
{
    if (m_opened)
        QMetaObject::invokeMethod(
            m_receiver, [opened = m_opened, how] { opened(how); }, Qt::QueuedConnection);
}

// Decided each time the folder is found: it may be mounted again meanwhile.
void TShellChangeThread::run()
{
    // Without a wake descriptor no wait could be broken by Stop, so the thread does nothing.
    if (m_wakeFd < 0)
        return;
    while (!m_stop.load()) {
        if (!QFileInfo(m_folder).isDir()) {
            WaitForWake(kMissingFolderRetryMs);
            continue;
        }
        // Only Auto looks at the file system. Never leaves this empty and falls through to
        // inotify; for example, Auto on an "nfs" mount polls with "nfs" as the reason.
        const QString remote = m_polling == TWatchPolling::Auto ? RemoteFileSystemName(m_folder) : QString();
        if (m_polling == TWatchPolling::Always)
            WatchByPolling(QStringLiteral("Watch Polling = always"));
        else if (!remote.isEmpty())
            WatchByPolling(remote);
        else if (!WatchByInotify())
            WaitForWake(kMissingFolderRetryMs);
    }
}

void TShellChangeThread::WatchByPolling(const QString& reason)
{
    PollTree tree(m_folder, m_subTree, m_filters);
    if (!tree.Open())
        return;
    // Three significant digits: 3000 ms shows "3", 1500 ms shows "1.5".
    const QString seconds = QString::number(m_pollIntervalMs / 1000.0, 'g', 3);
    PostOpened(QStringLiteral("by polling every %1 s (%2)").arg(seconds, reason));
    while (!m_stop.load()) {
        // A RequestRescan wake ends the wait early and scans at once. A Stop wake breaks out
        // below.
        WaitForWake(m_pollIntervalMs);
        if (m_stop.load())
            break;
        // A rescan is what every poll does already.
        m_rescan.store(false);
        ChangeBatch batch;
        tree.Scan(batch);
        if (!batch.isEmpty())
            Post(batch);
        // Returning lets run wait until the folder shows up again.
        if (tree.RootLost())
            return;
    }
}

bool TShellChangeThread::WatchByInotify()
{
    InotifyTree tree(m_folder, m_subTree, m_filters);
    if (!tree.Open())
        return false;
    PostOpened(QStringLiteral("by inotify"));
    while (!m_stop.load()) {
        struct pollfd fds[2] = {{tree.Fd(), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        // Waits without a timeout on both the inotify instance and the wake descriptor.
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        ChangeBatch batch;
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] ssize_t n = ::read(m_wakeFd, &count, sizeof count);
            if (m_stop.load())
                break;
        }
        if (m_rescan.exchange(false))
            tree.Rescan(batch);
        bool lost = false;
        if (fds[0].revents & POLLIN) {
            lost = !tree.ReadPending(batch);
            // Waits up to 10 ms for the second half of a rename. Halves still unpaired are then
            // reported as moved out.
            if (tree.HasUnpairedMoves()) {
                if (!lost && Readable(tree.Fd(), kRenamePairWaitMs))
                    tree.ReadPending(batch);
                tree.FlushUnpairedMoves(batch);
            }
        }
        lost = lost || tree.RootLost();
        // Changes read before the folder was lost are still posted.
        if (!batch.isEmpty())
            Post(batch);
        if (lost)
            break;
    }
    // True even when the folder was lost, so run looks for it again without the one-second pause.
    return true;
}

}  // namespace sw
