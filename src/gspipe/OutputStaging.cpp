/*
 * Makes Ghostscript write into a private staging folder next to the output, so nothing reaches the
 * output path until the run has succeeded. The constructor first clears staging folders left by
 * runs that are gone, then makes a fresh folder and derives the output path Ghostscript gets.
 * After the run, StagedFiles and WriteFailureReason judge the result. Commit then moves every
 * staged file into the output folder, or Discard removes them. The destructor discards, so a
 * staging folder outlives its object only when a removal fails.
 */
#include "gspipe/OutputStaging.h"

#include "base/Language.h"
#include "base/RunIdentity.h"
#include "gspipe/GhostscriptArgs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace sw {

namespace {

const QString kStagingPrefix = QStringLiteral(".slidewright-");

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray Encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// The run id of a staging folder's name; empty for any other name.
QString StagingRunId(const QString& name)
{
    if (!name.startsWith(kStagingPrefix))
        return {};
    const QString rest = name.mid(kStagingPrefix.size());
    const QString id = RunIdPrefix(rest);
    // A valid name needs the prefix, a run id, a dash and at least one more character after it.
    if (id.isEmpty() || rest.size() <= id.size() + 1 || rest.at(id.size()) != u'-')
        return {};
    return id;
}

bool IsOwnFolder(const QString& path)
{
    struct stat st {};
    // lstat does not follow a symbolic link, so a link to a folder, or a folder of another user,
    // is never taken for a staging folder.
    return ::lstat(Encoded(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == ::getuid();
}

// Ghostscript writes its output in chunks of a few kilobytes; a file system
// with less room than this can not take the next one.
constexpr qint64 kRoomForAWrite = 64 * 1024;

// Bytes this process may still write in folder's file system (root may use
// the blocks kept back for it); 0 when no file can be made any more.
qint64 FreeBytes(const QString& folder)
{
    struct statvfs fs {};
    // A failed statvfs reads as unlimited room, so it never blocks a run by itself.
    if (::statvfs(Encoded(folder).constData(), &fs) != 0)
        return std::numeric_limits<qint64>::max();
    const bool root = ::geteuid() == 0;
    // File systems that report no inode count at all (f_files 0) are judged by blocks only.
    if (fs.f_files > 0 && (root ? fs.f_ffree : fs.f_favail) == 0)
        return 0;
    return qint64(root ? fs.f_bfree : fs.f_bavail) * qint64(fs.f_frsize);
}

// Writes a few chunks to a new file in folder and removes it again; the
// system's reason when that fails.
QString ProbeWrite(const QString& folder)
{
    const QString path = folder + QStringLiteral("/.probe-")
                         + QString::number(QRandomGenerator::system()->generate(), 36);
    const int fd = ::open(Encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return SystemError(errno);
    const QByteArray chunk(kRoomForAWrite, '\0');
    int error = 0;
    // A short write with errno unset is taken as a full disk.
    if (::write(fd, chunk.constData(), size_t(chunk.size())) != chunk.size())
        error = errno ? errno : ENOSPC;
    else if (::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    ::unlink(Encoded(path).constData());
    return error ? SystemError(error) : QString();
}

}  // namespace

OutputStaging::OutputStaging(const QString& output, const QString& tail) : m_output(output)
{
    const QFileInfo info(output);
    m_folder = info.absolutePath();
    RemoveDeadStagingFolders(m_folder);

    int lastError = EEXIST;
    // Only a name clash (EEXIST) is retried, with a new random tail, up to 20 times; any other
    // mkdir error ends the loop and becomes the message.
    for (int attempt = 0; attempt < 20 && lastError == EEXIST; ++attempt) {
        const QString candidate = m_folder + u'/' + kStagingPrefix + RunId() + u'-'
                                  + QString::number(QRandomGenerator::system()->generate(), 36);
        // mkdir is the probe: a folder that takes no new entry says why here.
        if (::mkdir(Encoded(candidate).constData(), 0700) == 0) {
            m_stage = candidate;
            lastError = 0;
        } else {
            lastError = errno;
        }
    }
    // A folder could be made, but no file fits in it: the run fails now rather than after
    // Ghostscript.
    if (lastError == 0 && FreeBytes(m_stage) == 0) {
        ::rmdir(Encoded(m_stage).constData());
        m_stage.clear();
        lastError = ENOSPC;
    }
    if (lastError != 0) {
        m_error = TrFormat("can not save %s", {output}) + QStringLiteral(": ") + SystemError(lastError);
        return;
    }

    const QString name = ApplyFileNameFormat(info.fileName(), tail);
    // Example: output "out.pdf" with tail "-%02d.png" gives "out-%02d.png", and nameBase is 12 - 9
    // = 3, so only "out" and the folder are escaped.
    const qsizetype nameBase = tail.isEmpty() ? name.size() : name.size() - tail.size();
    // Only the pattern tail keeps its "%": everything else is literal.
    m_gsPath = EscapeOutputPercent(m_stage + u'/' + name.left(nameBase)) + name.mid(nameBase);
    // A plain path is kept only for single-file output; page patterns leave it empty.
    if (tail.isEmpty())
        m_plainPath = m_stage + u'/' + name;
}

OutputStaging::~OutputStaging()
{
    Discard();
}

QStringList OutputStaging::StagedFiles() const
{
    QStringList files;
    if (m_stage.isEmpty())
        return files;
    const QStringList entries =
        QDir(m_stage).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries)
        files.append(m_stage + u'/' + entry);
    return files;
}

QString OutputStaging::WriteFailureReason() const
{
    if (m_stage.isEmpty())
        return {};
    // Less room than one write explains the failure without a probe.
    if (FreeBytes(m_stage) < kRoomForAWrite)
        return SystemError(ENOSPC);
    return ProbeWrite(m_stage);
}

QString OutputStaging::WithoutStagingPath(const QString& text) const
{
    if (m_stage.isEmpty())
        return text;
    QString out = text;
    // Ghostscript may quote the path in its "%%" form, so that form is mapped back before the
    // plain one.
    out.replace(EscapeOutputPercent(m_stage), m_folder);
    out.replace(m_stage, m_folder);
    return out;
}

QString OutputStaging::Commit()
{
    const QStringList staged = StagedFiles();
    QStringList done;
    for (const QString& from : staged) {
        // The staging folder sits inside m_folder, so each rename stays on one file system.
        const QString to = m_folder + u'/' + QFileInfo(from).fileName();
        // rename(2) replaces an existing destination in one step.
        if (std::rename(Encoded(from).constData(), Encoded(to).constData()) != 0) {
            const QString reason = SystemError(errno);
            // Files already moved are removed, so a failed commit leaves no partial page set at
            // the output.
            for (const QString& path : done)
                QFile::remove(path);
            Discard();
            return TrFormat("can not save %s", {to}) + QStringLiteral(": ") + reason;
        }
        done.append(to);
    }
    Discard();
    return {};
}

void OutputStaging::Discard()
{
    if (m_stage.isEmpty())
        return;
    for (const QString& path : StagedFiles())
        QFile::remove(path);
    ::rmdir(Encoded(m_stage).constData());
    // Cleared even when rmdir fails, so later calls do nothing.
    m_stage.clear();
}

bool IsStagingPath(const QString& path)
{
    const QString folder = QFileInfo(path).path();
    // A path counts as staged when its parent folder's name parses as a staging name.
    return !StagingRunId(folder.mid(folder.lastIndexOf(u'/') + 1)).isEmpty();
}

int RemoveDeadStagingFolders(const QString& folder)
{
    int removed = 0;
    const QStringList names = QDir(folder).entryList({kStagingPrefix + u'*'},
                                                     QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString id = StagingRunId(name);
        const QString stage = folder + u'/' + name;
        // Skipped: names without a run id, folders that are not this user's own, and folders whose
        // run is still alive.
        if (id.isEmpty() || !IsOwnFolder(stage) || !RunIsGone(id))
            continue;
        // Ghostscript writes only plain files there; anything else stays.
        const QStringList entries =
            QDir(stage).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            const QByteArray path = Encoded(stage + u'/' + entry);
            struct stat st {};
            if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
                ::unlink(path.constData());
        }
        // rmdir fails while any non-regular entry is left, and such a folder is not counted.
        if (::rmdir(Encoded(stage).constData()) == 0)
            ++removed;
    }
    return removed;
}

}  // namespace sw
