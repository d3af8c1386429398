/*
 * Holds one exclusive flock; it stays held until the destructor closes the descriptor.
 */
#include "app/InstanceLock.h"

#include "base/Shutdown.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <thread>

namespace sw {

InstanceLock::InstanceLock(const QString& path) : m_path(path) {}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool InstanceLock::Acquire()
{
    // O_CLOEXEC keeps started programs from inheriting the descriptor, and with it the lock.
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return false;
    // Polled every 100 ms so a shutdown request ends the wait.
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (ShutdownRequested())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

}  // namespace sw
