/*
 * Resolves the program's three folders from environment variables, the executable's location and a
 * marker file, creating the writable ones on demand. RuntimeDir falls back to a sub-folder of
 * DataDir, so both end up in the same state folder in that case.
 */
#include "base/DataDirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace sw {

namespace {

QString ExecutableDir()
{
    // Before a QCoreApplication exists, the executable's own path comes from the /proc/self/exe
    // link instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString Ensure(const QString& dir)
{
    QDir().mkpath(dir);
    // The result of mkpath is not checked; cleanPath drops a trailing slash, so "/data/sw/" comes
    // back as "/data/sw".
    return QDir::cleanPath(dir);
}

}  // namespace

QString DataDir()
{
    const QString home = qEnvironmentVariable("SLIDEWRIGHT_HOME");
    if (!home.isEmpty())
        return Ensure(home);
    const QString exeDir = ExecutableDir();
    if (QFileInfo::exists(exeDir + QStringLiteral("/portable")))
        return Ensure(exeDir);
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return Ensure(config + QStringLiteral("/slidewright"));
}

QString ResourceDir()
{
    const QString exeDir = ExecutableDir();
    // An executable in /usr/bin gives /usr/share/slidewright.
    const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/../share/slidewright"));
    if (QFileInfo(installed).isDir())
        return installed;
    return exeDir;
}

QString RuntimeDir()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QFileInfo(xdg).isDir() && QFileInfo(xdg).isWritable())
        return QDir::cleanPath(xdg);
    // Shared temporary folder: a private folder of our own, never one that
    // another user could have put there first.
    const QString dir = QDir::tempPath() + QStringLiteral("/slidewright-") + QString::number(getuid());
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A folder owned by another user is not used; the "run" sub-folder of DataDir stands in for
    // it.
    if (QFileInfo(dir).ownerId() != getuid())
        return Ensure(DataDir() + QStringLiteral("/run"));
    return dir;
}

}  // namespace sw
