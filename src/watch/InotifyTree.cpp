/*
 * Keeps one non-blocking inotify descriptor over a folder tree and turns the raw events it reads
 * into change records appended to a caller's batch. Open watches the root and lists the existing
 * tree into m_knownFiles without reporting anything. After that, ReadPending feeds every buffered
 * event through ProcessEvents and HandleEvent, which use m_dirOfWatch to rebuild relative paths
 * and m_knownFiles to avoid reporting a file twice. Rename halves wait in m_pendingMoves, keyed by
 * cookie, until their partner arrives or FlushUnpairedMoves settles them. A queue overflow
 * triggers Rescan, which lists the tree again and prunes remembered files that are no longer
 * there.
 */
#include "watch/InotifyTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cerrno>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sw {

namespace {

// Events that change the set of names inside a watched folder. The self events mark a watched
// folder itself vanishing, and they are acted on only for the root.
constexpr uint32_t kNameMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t kSelfMask = IN_DELETE_SELF | IN_MOVE_SELF;

// Maps the notify filter bits to inotify content events. For example,
// nfSizeChange|nfSecurityChange gives IN_MODIFY|IN_ATTRIB. An empty filter gives 0, so only name
// and self events are watched.
uint32_t ContentMask(TNotifyFilters filters)
{
    uint32_t mask = 0;
    if (filters & nfSizeChange)
        mask |= IN_MODIFY;
    // A finished write rather than every write call: a writer that closes
    // the file is one change, however many pieces it wrote.
    if (filters & nfWriteChange)
        mask |= IN_CLOSE_WRITE;
    if (filters & (nfAttributeChange | nfCreationDateChange | nfSecurityChange))
        mask |= IN_ATTRIB;
    if (filters & nfAccessChange)
        mask |= IN_ACCESS;
    return mask;
}

bool StatPath(const QString& path, struct stat& st)
{
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

// Packs seconds and nanoseconds into one count so two stats compare with a single !=. For example,
// 12 s and 500 ns give 12000000500.
qint64 ModifiedNs(const struct stat& st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// True for the folder itself and for anything below it. The added slash keeps "sub" from matching
// "subway/x".
bool IsUnder(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

// Nothing is opened here; Open must succeed before events can be read.
InotifyTree::InotifyTree(const QString& folder, bool subTree, TNotifyFilters filters)
    : m_folder(QDir::cleanPath(folder)), m_subTree(subTree), m_filters(filters)
{
}

InotifyTree::~InotifyTree()
{
    Close();
}

// Closes any earlier instance first, so a second Open restarts from empty state.
bool InotifyTree::Open()
{
    Close();
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return false;
    // The root is watched before it is listed, and it is stored as "" in m_dirOfWatch. If the root
    // cannot be watched, the descriptor is closed again and false is returned.
    m_rootWd = AddWatch(QString());
    if (m_rootWd < 0) {
        Close();
        return false;
    }
    ChangeBatch none;
    // Remember mode only records inode, mtime and size for each file, so this batch stays empty.
    AddTree(QString(), ScanMode::Remember, TFileOperation::foAdded, none, nullptr);
    return true;
}

// Resets all state so a later Open starts fresh. Closing the descriptor releases all of its
// watches, so they are not removed one by one.
void InotifyTree::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_rootWd = -1;
    m_rootLost = false;
    m_dirOfWatch.clear();
    m_knownFiles.clear();
    m_pendingMoves.clear();
}

QString InotifyTree::FullPath(const QString& relative) const
{
    return relative.isEmpty() ? m_folder : m_folder + QLatin1Char('/') + relative;
}

// Joins the folder recorded for a watch with the event's name. For example, the wd of "sub" with
// "a.pdf" gives "sub/a.pdf", while the root's wd gives just "a.pdf".
QString InotifyTree::RelativeOf(int wd, const char* name) const
{
    const QString dir = m_dirOfWatch.value(wd);
    const QString leaf = QFile::decodeName(name);
    return dir.isEmpty() ? leaf : dir + QLatin1Char('/') + leaf;
}

// IN_ONLYDIR makes the call fail on anything that is not a folder. Only successful watches enter
// m_dirOfWatch. Watching an already watched folder returns its existing wd, so the map entry is
// simply overwritten.
int InotifyTree::AddWatch(const QString& relative)
{
    uint32_t mask = kNameMask | kSelfMask | ContentMask(m_filters) | IN_ONLYDIR;
    // Symbolic links below the root are not followed: a link back up the
    // tree would otherwise be watched for ever.
    if (!relative.isEmpty())
        mask |= IN_DONT_FOLLOW;
    const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(FullPath(relative)).constData(), mask);
    if (wd >= 0)
        m_dirOfWatch.insert(wd, relative);
    return wd;
}

// Watches a folder before listing it, so that a file created meanwhile is
// seen by the listing, by an event, or by both (then reported once).
void InotifyTree::AddTree(const QString& relative, ScanMode mode, TFileOperation kind, ChangeBatch& out,
                          QSet<QString>* seen)
{
    // A sub-folder that cannot be watched is skipped together with everything inside it. The
    // root's watch is added by the caller.
    if (!relative.isEmpty() && AddWatch(relative) < 0)
        return;
    QDirIterator it(FullPath(relative), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString child = relative.isEmpty() ? info.fileName() : relative + QLatin1Char('/') + info.fileName();
        // Folders never enter m_knownFiles or seen; they are only descended into when the whole
        // tree is watched.
        if (info.isDir()) {
            if (m_subTree && !info.isSymLink())
                AddTree(child, mode, kind, out, seen);
            continue;
        }
        // seen is non-null only for Rescan, which afterwards uses it to drop remembered files that
        // no longer exist.
        if (seen)
            seen->insert(child);
        if (mode == ScanMode::Report) {
            // ReportIfNew skips inodes that are already known. So a file found both by this
            // listing and by a racing IN_CREATE yields one record.
            ReportIfNew(child, kind, QString(), out);
            // A rescan also stands in for the write events the overflow lost.
            if (seen && ReportsWrites())
                ReportWrite(child, true, out);
        } else {
            // A file that disappears before stat is simply not remembered.
            struct stat st {};
            if (StatPath(FullPath(child), st))
                m_knownFiles.insert(child, KnownFile{st.st_ino, ModifiedNs(st), st.st_size});
        }
    }
}

// A file counts as new when its path is unknown or holds another inode, such as a file replaced by
// a save. It is remembered even when file names are not reported, so later events still compare
// against it.
void InotifyTree::ReportIfNew(const QString& relative, TFileOperation kind, const QString& oldName,
                              ChangeBatch& out)
{
    struct stat st {};
    // Gone already: a removed file is never reported as arriving.
    if (!StatPath(FullPath(relative), st) || S_ISDIR(st.st_mode))
        return;
    const auto known = m_knownFiles.constFind(relative);
    if (known != m_knownFiles.constEnd() && known->inode == st.st_ino)
        return;
    m_knownFiles.insert(relative, KnownFile{st.st_ino, ModifiedNs(st), st.st_size});
    if (ReportsFiles())
        Report(kind, relative, oldName, out);
}

// A write to a file that is there already: its writer may close and reopen
// it many times, and each finished write is a change of its own.
void InotifyTree::ReportWrite(const QString& relative, bool onlyWhenChanged, ChangeBatch& out)
{
    struct stat st {};
    if (!StatPath(FullPath(relative), st) || S_ISDIR(st.st_mode))
        return;
    // A file not known before counts as changed. Rescans pass onlyWhenChanged=true and report only
    // when the inode, mtime or size differ. IN_CLOSE_WRITE passes false, so every finished write
    // is reported.
    const KnownFile now{st.st_ino, ModifiedNs(st), st.st_size};
    const auto known = m_knownFiles.constFind(relative);
    const bool changed = known == m_knownFiles.constEnd() || known->inode != now.inode
                         || known->modifiedNs != now.modifiedNs || known->size != now.size;
    m_knownFiles.insert(relative, now);
    if (changed || !onlyWhenChanged)
        Report(TFileOperation::foModified, relative, QString(), out);
}

void InotifyTree::Report(TFileOperation kind, const QString& name, const QString& oldName, ChangeBatch& out)
{
    out.append(ChangeRecord{kind, name, oldName});
}

// Drops remembered files and watch entries at or below a path, never the root watch. dropWatches
// is false for IN_DELETE, where the kernel removes the watch itself. It is true for unpaired
// moves, where the folder still exists elsewhere.
void InotifyTree::ForgetUnder(const QString& relative, bool dropWatches)
{
    for (auto it = m_knownFiles.begin(); it != m_knownFiles.end();) {
        if (IsUnder(it.key(), relative))
            it = m_knownFiles.erase(it);
        else
            ++it;
    }
    for (auto it = m_dirOfWatch.begin(); it != m_dirOfWatch.end();) {
        if (it.key() != m_rootWd && IsUnder(it.value(), relative)) {
            if (dropWatches)
                ::inotify_rm_watch(m_fd, it.key());
            it = m_dirOfWatch.erase(it);
        } else {
            ++it;
        }
    }
}

// Rewrites path prefixes so that watches and remembered files follow a folder renamed inside the
// tree. For example, "a"→"b" turns "a/x.pdf" into "b/x.pdf". Renamed keys are gathered first and
// inserted after the loop, so they are not visited while erasing.
void InotifyTree::RenameUnder(const QString& from, const QString& to)
{
    for (auto it = m_dirOfWatch.begin(); it != m_dirOfWatch.end(); ++it) {
        if (it.key() != m_rootWd && IsUnder(it.value(), from))
            it.value() = to + it.value().mid(from.size());
    }
    QHash<QString, KnownFile> renamed;
    for (auto it = m_knownFiles.begin(); it != m_knownFiles.end();) {
        if (IsUnder(it.key(), from)) {
            renamed.insert(to + it.key().mid(from.size()), it.value());
            it = m_knownFiles.erase(it);
        } else {
            ++it;
        }
    }
    m_knownFiles.insert(renamed);
}

// The buffer is aligned for inotify_event so that ProcessEvents may cast into it. Reading repeats
// until the non-blocking descriptor reports EAGAIN, which counts as success. EINTR retries, and
// any other error returns false.
bool InotifyTree::ReadPending(ChangeBatch& out)
{
    alignas(struct inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            ProcessEvents(buffer, static_cast<size_t>(n), out);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n == 0 || errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

// Each record is a fixed header followed by len bytes of name, so the next record starts at header
// plus len. A record cut off at the buffer's end stops the walk instead of reading past it.
void InotifyTree::ProcessEvents(const char* data, size_t length, ChangeBatch& out)
{
    size_t offset = 0;
    while (offset + sizeof(struct inotify_event) <= length) {
        const auto* ev = reinterpret_cast<const struct inotify_event*>(data + offset);
        const size_t size = sizeof(struct inotify_event) + ev->len;
        if (offset + size > length)
            break;
        // A len of 0 means the event concerns the watched folder itself and carries no name, so ""
        // is passed instead.
        HandleEvent(ev->wd, ev->mask, ev->cookie, ev->len > 0 ? ev->name : "", out);
        offset += size;
    }
}

void InotifyTree::HandleEvent(int wd, uint32_t mask, uint32_t cookie, const char* name, ChangeBatch& out)
{
    // An overflow carries no usable wd or name, so it is handled before anything else.
    if (mask & IN_Q_OVERFLOW) {
        Rescan(out);
        return;
    }
    // The kernel has dropped this watch, so its wd must no longer map to a path. Once the root's
    // watch is gone, no events will come from the root any more.
    if (mask & IN_IGNORED) {
        m_dirOfWatch.remove(wd);
        if (wd == m_rootWd)
            m_rootLost = true;
        return;
    }
    if (mask & kSelfMask) {
        // A sub-folder's own removal is reported by its parent.
        if (wd == m_rootWd)
            m_rootLost = true;
        return;
    }
    // Events from a watch that has already been forgotten, for example under a folder removed by
    // ForgetUnder, are ignored.
    if (!m_dirOfWatch.contains(wd))
        return;
    const QString rel = RelativeOf(wd, name);
    const bool isDir = mask & IN_ISDIR;

    if (mask & IN_CREATE) {
        if (!isDir) {
            ReportIfNew(rel, TFileOperation::foAdded, QString(), out);
            return;
        }
        // The new folder is watched and then listed in Report mode. So files written into it
        // before its watch existed are still reported as added.
        if (ReportsDirs())
            Report(TFileOperation::foAdded, rel, QString(), out);
        if (m_subTree)
            AddTree(rel, ScanMode::Report, TFileOperation::foAdded, out, nullptr);
    } else if (mask & IN_DELETE) {
        // The whole subtree is forgotten without removing watches, because the kernel drops them
        // on deletion.
        ForgetUnder(rel, false);
        if (isDir ? ReportsDirs() : ReportsFiles())
            Report(TFileOperation::foRemoved, rel, QString(), out);
    } else if (mask & IN_MOVED_FROM) {
        // This is only the first half of a rename. The source waits under its cookie until
        // IN_MOVED_TO pairs it or FlushUnpairedMoves turns it into a removal.
        m_pendingMoves.insert(cookie, PendingMove{rel, isDir});
    } else if (mask & IN_MOVED_TO) {
        HandleMovedTo(rel, isDir, cookie, out);
    } else if (!isDir && (mask & IN_CLOSE_WRITE)) {
        ReportWrite(rel, false, out);
    } else if (!isDir && (mask & (IN_MODIFY | IN_ATTRIB | IN_ACCESS))) {
        // These events are reported as they come, without comparing stamps, so a burst of writes
        // may yield several records.
        Report(TFileOperation::foModified, rel, QString(), out);
    }
}

// Pairs a destination with the source stored under the same cookie; a missing source means the
// file came from outside the tree.
void InotifyTree::HandleMovedTo(const QString& rel, bool isDir, uint32_t cookie, ChangeBatch& out)
{
    const auto pending = m_pendingMoves.constFind(cookie);
    if (pending != m_pendingMoves.constEnd()) {
        const PendingMove from = pending.value();
        m_pendingMoves.erase(pending);
        if (isDir) {
            // Renamed inside the tree: its files did not arrive, they moved.
            RenameUnder(from.name, rel);
            if (ReportsDirs())
                Report(TFileOperation::foRenamed, rel, from.name, out);
            return;
        }
        // The old path is forgotten first, so ReportIfNew treats the file as new under its new
        // name and reports it as a rename from the old one.
        m_knownFiles.remove(from.name);
        ReportIfNew(rel, TFileOperation::foRenamed, from.name, out);
        return;
    }
    // Moved in from outside the tree: everything it brings arrives.
    if (!isDir) {
        // With no paired source, the record is a rename whose oldName is empty.
        ReportIfNew(rel, TFileOperation::foRenamed, QString(), out);
        return;
    }
    if (ReportsDirs())
        Report(TFileOperation::foRenamed, rel, QString(), out);
    if (m_subTree)
        AddTree(rel, ScanMode::Report, TFileOperation::foRenamed, out, nullptr);
}

// Called once the queue is drained: a source whose partner never arrived has left the tree.
// Folders also drop their watches, because the kernel would keep watching them at their new place.
void InotifyTree::FlushUnpairedMoves(ChangeBatch& out)
{
    for (auto it = m_pendingMoves.cbegin(); it != m_pendingMoves.cend(); ++it) {
        ForgetUnder(it->name, it->isDir);
        if (it->isDir ? ReportsDirs() : ReportsFiles())
            Report(TFileOperation::foRemoved, it->name, QString(), out);
    }
    m_pendingMoves.clear();
}

// Lists the whole tree in Report mode, which also watches any folder not yet watched; known files
// with the same inode are not reported again. Remembered files missing from the listing are then
// erased without any removal record.
void InotifyTree::Rescan(ChangeBatch& out)
{
    if (m_fd < 0)
        return;
    QSet<QString> seen;
    AddTree(QString(), ScanMode::Report, TFileOperation::foAdded, out, &seen);
    for (auto it = m_knownFiles.begin(); it != m_knownFiles.end();) {
        if (!seen.contains(it.key()))
            it = m_knownFiles.erase(it);
        else
            ++it;
    }
}

}  // namespace sw
