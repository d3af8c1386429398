#pragma once
#include <QString>

namespace sw {

// Serialises command-line runs: an flock on a file in the runtime folder.
// The kernel releases it when its holder dies, also by SIGKILL.
class InstanceLock {
public:
    explicit InstanceLock(const QString& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Waits until the lock is ours; false when a shutdown was requested
    // meanwhile or the lock file cannot be opened.
    bool Acquire();

private:
    QString m_path;
    int m_fd = -1;
};

}  // namespace sw
