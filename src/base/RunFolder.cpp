/*
 * Gives the process one private folder under the temporary folder. It is made on first request and
 * kept in a single function-local state object guarded by a mutex. The first request that has to
 * make a folder also sweeps the folders of runs whose process is gone, deleting the sockets listed
 * in each folder's "sockets" file before removing the tree. Each request re-checks the cached
 * folder and makes a new one if it vanished or is no longer private. The folder is removed by
 * RemoveRunFolder or when the static state is destroyed at normal exit.
 */
#include "base/RunFolder.h"

#include "base/RunIdentity.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace sw {

namespace {

// Folder names are this prefix, the run id, "-" and a random tag; RemoveDeadRunFolders relies on
// that shape to tell run folders from other folders of the prefix.
const QString kPrefix = QStringLiteral("slidewright-");
// Appended to a folder path, so it names the file "sockets" inside that folder.
const QString kSocketList = QStringLiteral("/sockets");

QString RandomTag()
{
    // Base 36 of a 64-bit system random number: at most 13 digits and lowercase letters, so
    // folders of the same run id still get different names.
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Ours alone: a real directory (not a link) we own that nobody else can enter.
bool IsPrivateFolder(const QString& path)
{
    // lstat, not stat, so a symbolic link with the folder's name is judged as a link and refused;
    // (mode & 077) == 0 means no group or other permission bits.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// Only sockets of our own user named in our own private folder are removed.
void RemoveListedSockets(const QString& folder)
{
    // One absolute path per line, as RegisterLeftoverSocket appends them; without a list there is
    // nothing to remove.
    QFile list(folder + kSocketList);
    if (!list.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : list.readAll().split('\n')) {
        struct stat st {};
        // Lines not starting with '/' are skipped, including the empty one after the final
        // newline; lstat keeps a link to a socket from being followed.
        if (!line.startsWith('/') || ::lstat(line.constData(), &st) != 0)
            continue;
        // A listed plain file, or a socket of another user, stays in place.
        if (S_ISSOCK(st.st_mode) && st.st_uid == ::getuid())
            ::unlink(line.constData());
    }
}

void RemoveFolder(const QString& folder)
{
    // Sockets first: the list lives inside the folder and is gone once the tree is removed.
    RemoveListedSockets(folder);
    QDir(folder).removeRecursively();
}

// The destructor of the one static instance removes the folder when the process ends normally.
class RunFolderState {
public:
    ~RunFolderState() { Remove(); }

    QString Get(QString* error)
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        // The cached path is reused only while it is still a private folder; otherwise a new one
        // is made.
        if (!m_path.isEmpty() && IsPrivateFolder(m_path))
            return m_path;
        // The sweep of dead runs happens at most once per process.
        if (!m_swept) {
            m_swept = true;
            RemoveDeadRunFolders();
        }
        // On failure Make returns empty, so the next call tries again, without sweeping.
        m_path = Make(error);
        return m_path;
    }

    void Remove()
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        // A path that is no longer a private folder is only forgotten, never deleted.
        if (!m_path.isEmpty() && IsPrivateFolder(m_path))
            RemoveFolder(m_path);
        m_path.clear();
    }

private:
    static QString Make(QString* error)
    {
        // Starting at EEXIST lets the loop begin; it goes on only while the name already existed,
        // for up to 20 tries, and any other errno ends it.
        int lastError = EEXIST;
        // mkdir fails on an existing name, so nobody can hand us a folder
        // prepared in advance.
        for (int attempt = 0; attempt < 20 && lastError == EEXIST; ++attempt) {
            const QString candidate =
                QDir::tempPath() + u'/' + kPrefix + RunId() + u'-' + RandomTag();
            // The umask may clear bits of 0700; IsPrivateFolder then confirms the owner and that
            // no group or other bits are set.
            if (::mkdir(QFile::encodeName(candidate).constData(), 0700) == 0) {
                if (IsPrivateFolder(candidate))
                    return candidate;
                // A folder that was made but does not pass the check is reported as EPERM and not
                // retried.
                lastError = EPERM;
                break;
            }
            lastError = errno;
        }
        if (error)
            *error = QDir::tempPath() + QStringLiteral(": ") + SystemError(lastError);
        return {};
    }

    std::mutex m_mutex;
    QString m_path;
    bool m_swept = false;
};

RunFolderState& State()
{
    // Constructed on first use and destroyed at exit, which runs ~RunFolderState.
    static RunFolderState state;
    return state;
}

}  // namespace

QString RunFolder(QString* error)
{
    return State().Get(error);
}

void RegisterLeftoverSocket(const QString& path)
{
    // This makes the run folder if none exists yet.
    const QString folder = RunFolder();
    if (folder.isEmpty())
        return;
    QFile list(folder + kSocketList);
    // Opened for appending, with owner-only read and write when it is created; each call adds one
    // line.
    if (list.open(QIODevice::WriteOnly | QIODevice::Append, QFile::ReadOwner | QFile::WriteOwner))
        list.write(QFile::encodeName(path) + '\n');
}

void RemoveRunFolder()
{
    State().Remove();
}

int RemoveDeadRunFolders()
{
    int removed = 0;
    const QString temp = QDir::tempPath();
    const QStringList names = QDir(temp).entryList({kPrefix + u'*'},
                                                   QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString rest = name.mid(kPrefix.size());
        // For "slidewright-1234-5678-0a1b2c3d-xyz", rest is "1234-5678-0a1b2c3d-xyz" and id is its
        // first three parts; "slidewright-0" gives an empty id and is skipped.
        const QString id = RunIdPrefix(rest);
        // Only "<run id>-<random>": other folders of that prefix are not ours
        // to judge (the lock folder "slidewright-<uid>" among them).
        if (id.isEmpty() || rest.size() <= id.size() + 1 || rest.at(id.size()) != u'-')
            continue;
        const QString folder = temp + u'/' + name;
        // Folders not private to this user, and those whose run may still be alive, stay.
        if (!IsPrivateFolder(folder) || !RunIsGone(id))
            continue;
        RemoveFolder(folder);
        ++removed;
    }
    return removed;
}

}  // namespace sw
