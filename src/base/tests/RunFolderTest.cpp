// The process's run folder in the temporary folder, and how the next run
// finds and removes what a killed one left.
#include "base/RunFolder.h"
#include "base/RunIdentity.h"
#include "base/tests/DeadRunId.h"

#include "QtApp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace sw;
using sw::test::DeadRunId;

namespace {

// A socket file as the office leaves one when it is killed.
bool MakeSocket(const QString& path)
{
    // The socket file stays on disk after close, like one left by a killed process; the path is
    // cut to leave room for the terminating zero in sun_path.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::min<size_t>(name.size(), sizeof address.sun_path - 1));
    const bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return made;
}

void MakeFolder(const QString& path, mode_t mode)
{
    // chmod after mkdir because the umask may clear bits: 0755 under umask 077 would otherwise
    // become 0700 and pass as private.
    ASSERT_EQ(::mkdir(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

}  // namespace

TEST(RunFolder, GoneRunsAreRemovedWithTheirSocketsAndNothingElse)
{
    EnsureQtApp();
    QTemporaryDir temp;
    QTemporaryDir outside;
    const QByteArray savedTmpdir = qgetenv("TMPDIR");
    // QDir::tempPath follows TMPDIR, so the sweep sees only this test's folder.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));

    const QString socket = outside.filePath("OSL_PIPE_test");
    ASSERT_TRUE(MakeSocket(socket));
    const QString plainFile = outside.filePath("listed-but-no-socket");
    QFile(plainFile).open(QIODevice::WriteOnly);

    // A dead run id followed by "-r1" has the shape of a run folder.
    const QString gone = temp.filePath("slidewright-" + DeadRunId() + "-r1");
    MakeFolder(gone, 0700);
    MakeFolder(gone + "/office-x", 0700);
    QFile list(gone + "/sockets");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The list names a socket and a plain file; only the socket may go.
    list.write(QFile::encodeName(socket) + '\n' + QFile::encodeName(plainFile) + '\n');
    list.close();
    const QString live = temp.filePath("slidewright-" + RunId() + "-r2");
    MakeFolder(live, 0700);
    // Not private: not made by us.
    const QString open = temp.filePath("slidewright-" + DeadRunId() + "-r3");
    MakeFolder(open, 0755);
    // "slidewright-0" has no full run id after the prefix, so it is skipped by its shape.
    const QString lockFolder = temp.filePath("slidewright-0");
    MakeFolder(lockFolder, 0700);

    // Only "gone" counts: "live" carries this process's id, "open" is not private and the lock
    // folder has the wrong shape.
    EXPECT_EQ(RemoveDeadRunFolders(), 1);
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_FALSE(QFileInfo::exists(socket));
    EXPECT_TRUE(QFileInfo::exists(plainFile));
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_TRUE(QFileInfo::exists(open));
    EXPECT_TRUE(QFileInfo::exists(lockFolder));
    qputenv("TMPDIR", savedTmpdir);
}

TEST(RunFolder, PrivateAndRemovedAsAWhole)
{
    EnsureQtApp();
    QString error;
    const QString folder = RunFolder(&error);
    ASSERT_FALSE(folder.isEmpty()) << error.toStdString();
    EXPECT_EQ(RunFolder(), folder);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    // Only the permission bits are compared.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_TRUE(QDir().mkpath(folder + "/office-x/profile"));
    RemoveRunFolder();
    EXPECT_FALSE(QFileInfo::exists(folder));
    // Made anew when needed again.
    EXPECT_NE(RunFolder(), folder);
    EXPECT_TRUE(QFileInfo(RunFolder()).isDir());
}
