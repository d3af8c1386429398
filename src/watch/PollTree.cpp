/*
 * Detects changes by comparing successive listings of a folder tree instead of reading kernel
 * events. Open takes the first snapshot: each relative path with its inode, modification time,
 * size and folder flag. Each Scan takes a new snapshot, diffs it against m_entries, and then
 * replaces m_entries with it. When a path vanishes and another appears with the same inode, the
 * pair is reported as a rename, and a folder matched this way carries its contents along silently.
 * WatchPollingFromText and RemoteFileSystemName are free helpers for choosing how a folder is
 * watched.
 */
#include "watch/PollTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace sw {

namespace {

qint64 ModifiedNs(const struct stat& st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Unlike the inotify side, the folder itself does not match; only paths strictly below it do.
bool IsUnder(const QString& path, const QString& folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

// Any text other than "always" or "never", after trimming and lowering, yields Auto, including
// empty text. For example, " Never " gives Never.
TWatchPolling WatchPollingFromText(const QString& text)
{
    const QString value = text.trimmed().toLower();
    if (value == QLatin1String("always"))
        return TWatchPolling::Always;
    if (value == QLatin1String("never"))
        return TWatchPolling::Never;
    return TWatchPolling::Auto;
}

// Returns a short name for the file system kinds listed below. It returns an empty string for any
// other kind or when statfs fails; several values share one name.
QString RemoteFileSystemName(const QString& folder)
{
    struct statfs fs {};
    if (::statfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return QString();
    // The magic numbers of the kernel's file system types.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:
        return QStringLiteral("nfs");
    case 0x517BUL:
    case 0xFE534D42UL:
    case 0xFF534D42UL:
        return QStringLiteral("smb");
    case 0x65735546UL:
        return QStringLiteral("fuse");
    case 0x01021997UL:
        return QStringLiteral("9p");
    case 0x00C36400UL:
        return QStringLiteral("ceph");
    case 0x5346414FUL:
    case 0x6B414653UL:
        return QStringLiteral("afs");
    case 0x73757245UL:
        return QStringLiteral("coda");
    case 0x564CUL:
        return QStringLiteral("ncp");
    case 0x47504653UL:
        return QStringLiteral("gpfs");
    case 0x0BD00BD0UL:
        return QStringLiteral("lustre");
    default:
        return QString();
    }
}

PollTree::PollTree(const QString& folder, bool subTree, TNotifyFilters filters)
    : m_folder(QDir::cleanPath(folder)), m_subTree(subTree), m_filters(filters)
{
}

QString PollTree::FullPath(const QString& relative) const
{
    return relative.isEmpty() ? m_folder : m_folder + QLatin1Char('/') + relative;
}

// Succeeds only if the root is a folder right now. The initial listing is remembered, not
// reported.
bool PollTree::Open()
{
    m_rootLost = false;
    m_open = Take(m_entries);
    return m_open;
}

// The snapshot is cleared even on failure, so a failed Take leaves no stale entries.
bool PollTree::Take(Snapshot& snapshot) const
{
    snapshot.clear();
    struct stat st {};
    if (::stat(QFile::encodeName(m_folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    List(QString(), snapshot);
    return true;
}

void PollTree::List(const QString& relative, Snapshot& snapshot) const
{
    QDirIterator it(FullPath(relative), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString child = relative.isEmpty() ? info.fileName() : relative + QLatin1Char('/') + info.fileName();
        // stat follows links, so a link to a file is recorded with its target's inode and stamps.
        struct stat st {};
        // Vanished between listing and looking: the next scan tells.
        if (::stat(QFile::encodeName(info.filePath()).constData(), &st) != 0)
            continue;
        const bool isDir = S_ISDIR(st.st_mode);
        // Linked folders are not followed: a link back up the tree would
        // otherwise be listed for ever.
        if (isDir && info.isSymLink())
            continue;
        // Folders are recorded too, so a renamed folder can be matched by its inode.
        snapshot.insert(child, Entry{st.st_ino, ModifiedNs(st), st.st_size, isDir});
        if (isDir && m_subTree)
            List(child, snapshot);
    }
}

void PollTree::Report(TFileOperation kind, const QString& name, const QString& oldName, ChangeBatch& out) const
{
    out.append(ChangeRecord{kind, name, oldName});
}

void PollTree::Scan(ChangeBatch& out)
{
    // Scanning before a successful Open does nothing.
    if (!m_open)
        return;
    Snapshot now;
    // If the root is gone or is no longer a folder, RootLost is set and the old snapshot is kept.
    if (!Take(now)) {
        m_rootLost = true;
        return;
    }

    // Names that are new, or hold another file than before (saved over).
    QStringList arrived;
    // Names that are gone, by inode: where a renamed file came from.
    QHash<ino_t, QString> departed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto before = m_entries.constFind(it.key());
        // A path whose inode or kind changed stays in now, so it lands in arrived but never in
        // gone.
        if (before == m_entries.cend() || before->inode != it->inode || before->isDir != it->isDir) {
            arrived.append(it.key());
            continue;
        }
        // Writes show only as stamp or size differences between two scans, so several writes
        // within one interval give one record.
        const bool written = before->modifiedNs != it->modifiedNs || before->size != it->size;
        if (!it->isDir && written && (m_filters & nfWriteChange))
            Report(TFileOperation::foModified, it.key(), QString(), out);
    }
    QSet<QString> gone;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (!now.contains(it.key())) {
            gone.insert(it.key());
            departed.insert(it->inode, it.key());
        }
    }

    // Parents before their children, so a renamed folder is known before
    // the files it took along.
    std::sort(arrived.begin(), arrived.end());
    QList<QPair<QString, QString>> renamedDirs;  // new folder, old folder
    // A path under a folder already recognised as renamed is mapped back to its old path. For
    // example, with "new"←"old" known, "new/x.pdf" gives "old/x.pdf".
    for (const QString& name : std::as_const(arrived)) {
        const Entry& entry = now[name];
        QString from;
        for (const auto& dir : std::as_const(renamedDirs)) {
            if (IsUnder(name, dir.first)) {
                from = dir.second + name.mid(dir.first.size());
                break;
            }
        }
        const auto old = m_entries.constFind(from);
        // gone holds only keys of m_entries, so old is valid whenever the first two tests pass.
        // Otherwise the entry falls through to the inode lookup.
        if (!from.isEmpty() && gone.contains(from) && old->inode == entry.inode && old->isDir == entry.isDir) {
            // Taken along by its folder: moved, not arrived.
            gone.remove(from);
            departed.remove(old->inode);
            // A carried-along file yields no record of its own; a stamp change picked up during
            // the move is reported as a write.
            if (entry.isDir)
                renamedDirs.prepend({name, from});
            else if ((old->modifiedNs != entry.modifiedNs || old->size != entry.size) && (m_filters & nfWriteChange))
                Report(TFileOperation::foModified, name, QString(), out);
            continue;
        }
        // An inode that vanished from another path during this scan marks a rename when the kind
        // matches. Each departed inode is used up once.
        const auto source = departed.constFind(entry.inode);
        if (source != departed.cend() && m_entries.value(*source).isDir == entry.isDir) {
            from = *source;
            gone.remove(from);
            departed.erase(source);
            if (entry.isDir)
                renamedDirs.prepend({name, from});
            if (Reports(entry.isDir))
                Report(TFileOperation::foRenamed, name, from, out);
            continue;
        }
        // With neither an old path nor a matching inode, the entry is a genuine arrival.
        if (Reports(entry.isDir))
            Report(TFileOperation::foAdded, name, QString(), out);
    }

    // The paths still in gone are removals, sorted so that a folder comes before the files inside
    // it, and each of those files is reported too.
    QStringList removed(gone.cbegin(), gone.cend());
    std::sort(removed.begin(), removed.end());
    for (const QString& name : std::as_const(removed)) {
        if (Reports(m_entries.value(name).isDir))
            Report(TFileOperation::foRemoved, name, QString(), out);
    }
    // The new snapshot becomes the base for the next scan only after every comparison is done.
    m_entries = std::move(now);
}

}  // namespace sw
