/*
 * Turns SIGINT and SIGTERM into an atomic shutdown flag and into Qt signals on the notifier's
 * thread. The handler only touches atomics and writes one byte to a socket pair. A QSocketNotifier
 * on the other end drains those bytes in the event loop and emits stopRequested, requested or
 * both. In graceful mode the first signal only asks to stop and the second sets the flag;
 * otherwise the first signal sets it.
 */
#include "base/Shutdown.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace sw {

namespace {

std::atomic<bool> g_shutdown{false};
std::atomic<int> g_signal{0};
std::atomic<int> g_signalCount{0};
std::atomic<bool> g_graceful{false};
// Socket pair: the handler writes end 1 and the event loop reads end 0; both stay -1 until
// installed.
int g_pipe[2] = {-1, -1};

void OnSignal(int sig)
{
    // A graceful process lets its running work finish on the first signal.
    if (g_signalCount.fetch_add(1) + 1 >= (g_graceful.load() ? 2 : 1))
        g_shutdown.store(true);
    // Only the latest signal number is kept.
    g_signal.store(sig);
    if (g_pipe[1] >= 0) {
        const char c = 1;
        // A failed write is ignored: the handler has no way to report it.
        [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &c, 1);
    }
}

}  // namespace

bool ShutdownRequested()
{
    return g_shutdown.load();
}

void RequestShutdown()
{
    // exchange lets only the call that flips the flag emit; once the flag is set, later calls emit
    // nothing here.
    if (!g_shutdown.exchange(true))
        emit ShutdownNotifier::instance()->requested();
}

int ShutdownNotifier::signalNumber()
{
    return g_signal.load();
}

ShutdownNotifier* ShutdownNotifier::instance()
{
    // Never deleted; it also parents the socket notifier.
    static ShutdownNotifier* notifier = new ShutdownNotifier;
    return notifier;
}

void InstallShutdownSignalHandlers()
{
    // A second install returns here, so calling InstallGracefulStopSignalHandlers after this only
    // turns graceful mode on.
    if (g_pipe[0] >= 0)
        return;
    // SOCK_CLOEXEC keeps child processes from inheriting the pair.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    auto* sn = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, ShutdownNotifier::instance());
    QObject::connect(sn, &QSocketNotifier::activated, [] {
        // Signals that came while the loop was busy arrive together.
        char buf[16];
        // Up to 16 pending bytes are drained at once; if more remain, the notifier fires again.
        [[maybe_unused]] ssize_t n = ::read(g_pipe[0], buf, sizeof buf);
        if (g_graceful.load())
            emit ShutdownNotifier::instance()->stopRequested();
        if (g_shutdown.load())
            emit ShutdownNotifier::instance()->requested();
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART makes interrupted system calls resume instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

void InstallGracefulStopSignalHandlers()
{
    // Set before installing, so graceful mode is already in effect when the first signal arrives.
    g_graceful.store(true);
    InstallShutdownSignalHandlers();
}

}  // namespace sw
