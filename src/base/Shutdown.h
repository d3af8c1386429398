#pragma once
#include <QObject>

namespace sw {

// The application is shutting down (SIGINT, SIGTERM or a request of its own).
// Every wait of the engine ends early when this is set. Safe from any thread.
bool ShutdownRequested();
void RequestShutdown();

// Routes SIGINT and SIGTERM into RequestShutdown() and into the notifier's
// signal on the main thread. Call once, after the QCoreApplication exists.
void InstallShutdownSignalHandlers();
// The same for a process that finishes its running work when asked to stop:
// the first SIGINT or SIGTERM only emits stopRequested(), a second one is a
// shutdown.
void InstallGracefulStopSignalHandlers();

// Emits requested() on the thread that owns it (the main thread) when a
// shutdown is requested, so event loops waiting on a child process wake up.
class ShutdownNotifier : public QObject {
    Q_OBJECT
public:
    static ShutdownNotifier* instance();
    // The signal number that caused the shutdown, 0 when none.
    static int signalNumber();
signals:
    void requested();
    void stopRequested();
};

}  // namespace sw
