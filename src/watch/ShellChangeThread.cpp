#include "watch/ShellChangeThread.h"

#include "watch/InotifyTree.h"

#include <QFileInfo>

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
                                       TNotifyFilters filters, Deliver deliver, std::function<void()> opened)
    : m_receiver(receiver), m_folder(folder), m_subTree(subTree), m_filters(filters),
      m_deliver(std::move(deliver)), m_opened(std::move(opened))
{
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

TShellChangeThread::~TShellChangeThread()
{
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

void TShellChangeThread::PostOpened()
{
    if (m_opened)
        QMetaObject::invokeMethod(m_receiver, m_opened, Qt::QueuedConnection);
}

void TShellChangeThread::run()
{
    if (m_wakeFd < 0)
        return;
    InotifyTree tree(m_folder, m_subTree, m_filters);
    while (!m_stop.load()) {
        if (!tree.IsOpen()) {
            if (QFileInfo(m_folder).isDir() && tree.Open()) {
                PostOpened();
                continue;
            }
            WaitForWake(kMissingFolderRetryMs);
            continue;
        }

        struct pollfd fds[2] = {{tree.Fd(), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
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
        if (fds[0].revents & POLLIN) {
            if (!tree.ReadPending(batch))
                tree.Close();
            if (tree.HasUnpairedMoves()) {
                if (Readable(tree.Fd(), kRenamePairWaitMs))
                    tree.ReadPending(batch);
                tree.FlushUnpairedMoves(batch);
            }
        }
        if (tree.IsOpen() && tree.RootLost())
            tree.Close();
        if (!batch.isEmpty())
            Post(batch);
    }
}

}  // namespace sw
