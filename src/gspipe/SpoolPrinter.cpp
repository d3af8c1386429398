#include "gspipe/SpoolPrinter.h"

#include "base/RunFolder.h"
#include "gspipe/GhostscriptArgs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace sw {

namespace {

// Made once per process; remade only if someone removed it.
QString& SpoolFolderPath()
{
    static QString path;
    return path;
}

// Ours alone: a directory we own that nobody else can enter.
bool IsPrivateFolder(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

QString PostScriptPrinterName()
{
    return QStringLiteral("QM Printer");
}

QString EnsurePostScriptPrinter()
{
    QString& folder = SpoolFolderPath();
    if (!folder.isEmpty() && IsPrivateFolder(folder)
        && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return {};
    folder.clear();
    // Inside the run folder: removed with it, also after a killed run, and
    // never reachable from a Ghostscript job (its temporary folder is another).
    QString reason;
    const QString runFolder = RunFolder(&reason);
    if (runFolder.isEmpty())
        return reason;
    const QString candidate = runFolder + QStringLiteral("/spool");
    if (::mkdir(QFile::encodeName(candidate).constData(), 0700) != 0 && errno != EEXIST)
        return SystemError(errno);
    if (!IsPrivateFolder(candidate))
        return SystemError(EPERM);
    folder = candidate;
    return {};
}

QString SpoolFolder()
{
    if (SpoolFolderPath().isEmpty())
        EnsurePostScriptPrinter();
    return SpoolFolderPath();
}

QString SpoolLaneFolder(const QString& lane)
{
    const QString folder = SpoolFolder();
    if (folder.isEmpty() || lane.isEmpty())
        return folder;
    const QString path = folder + u'/' + lane;
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return path;
}

QString PostScriptTempFile(const QString& destination, const QString& lane)
{
    QString name = ApplyFileNameFormat(QFileInfo(destination).fileName(), QStringLiteral(".pdf"));
    name.replace(u',', u' ');
    return SpoolLaneFolder(lane) + u'/' + name;
}

}  // namespace sw
