#include "convert/IsFileLocked.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sw {

namespace {

// A file written to within this time counts as still growing: writers that
// close and reopen between pieces hold no descriptor in the pauses.
constexpr std::chrono::milliseconds kQuietPeriod(500);

enum class WriterCheck { Open, NotOpen, Unknown };

// A read lease is refused with EAGAIN while any descriptor of the file is
// open for writing, in any process. No owner is set on the descriptor, so
// a lease break sends no signal; the lease is dropped at once anyway.
WriterCheck CheckByLease(int fd)
{
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return WriterCheck::NotOpen;
    }
    return errno == EAGAIN ? WriterCheck::Open : WriterCheck::Unknown;
}

bool OpenForWriting(const QString& fdInfoPath)
{
    QFile info(fdInfoPath);
    if (!info.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : info.readAll().split('\n')) {
        if (line.startsWith("flags:")) {
            bool ok = false;
            const int flags = line.mid(6).trimmed().toInt(&ok, 8);
            return ok && (flags & O_ACCMODE) != O_RDONLY;
        }
    }
    return false;
}

// Leases are refused for files of other users and on some file systems:
// look through the descriptors of every process we may see instead.
WriterCheck CheckByProcessTable(const struct stat& target)
{
    const QDir proc(QStringLiteral("/proc"));
    const QStringList pids = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric)
            continue;
        const QString fdDir = QStringLiteral("/proc/") + pid + QStringLiteral("/fd");
        const QStringList fds = QDir(fdDir).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
        for (const QString& fdName : fds) {
            struct stat st {};
            if (::stat(QFile::encodeName(fdDir + QLatin1Char('/') + fdName).constData(), &st) != 0)
                continue;
            if (st.st_dev != target.st_dev || st.st_ino != target.st_ino)
                continue;
            if (OpenForWriting(QStringLiteral("/proc/") + pid + QStringLiteral("/fdinfo/") + fdName))
                return WriterCheck::Open;
        }
    }
    return WriterCheck::NotOpen;
}

bool RecentlyModified(const struct stat& st)
{
    using namespace std::chrono;
    const auto modified = seconds(st.st_mtim.tv_sec) + nanoseconds(st.st_mtim.tv_nsec);
    const auto now = system_clock::now().time_since_epoch();
    const auto age = duration_cast<milliseconds>(now - modified);
    // A time stamp in the future (clock skew, unpacked archives) says
    // nothing about a writer.
    return age >= milliseconds(0) && age < kQuietPeriod;
}

}  // namespace

bool IsFileLocked(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno != ENOENT;
    WriterCheck check = CheckByLease(fd);
    ::close(fd);
    if (check == WriterCheck::Unknown)
        check = CheckByProcessTable(st);
    return check == WriterCheck::Open || RecentlyModified(st);
}

}  // namespace sw
