/*
 * Tests PollTree, the scan-based way of watching, together with the polling setting and how
 * TFileSystemWatcher chooses between polling and inotify. Each Scan compares the folder with what
 * the previous scan, or Open, saw and fills a batch. Lines turns a batch into "Kind name<-old"
 * strings so a whole result compares in one step. The monitor tests drive a watcher through
 * SetPolling and check the text of its watching signal, which names the method, the interval and
 * the reason.
 */
#include "watch/FileSystemWatcher.h"
#include "watch/PollTree.h"

#include "WatchTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace sw {
namespace {

using test::Touch;
using test::WaitUntil;

// "Added a.ppt", "Renamed b.ppt<-a.ppt": one line per record, in order.
QStringList Lines(const ChangeBatch& batch)
{
    QStringList lines;
    for (const ChangeRecord& r : batch)
        lines << FileOperationText(r.kind) + QLatin1Char(' ') + r.name
                     + (r.oldName.isEmpty() ? QString() : QStringLiteral("<-") + r.oldName);
    return lines;
}

class PollTreeTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString At(const QString& name) const { return m_dir.filePath(name); }
    // Each call is one scan, so consecutive calls see only what changed in between.
    QStringList ScanLines(PollTree& tree)
    {
        ChangeBatch batch;
        tree.Scan(batch);
        return Lines(batch);
    }

    QTemporaryDir m_dir;
};

TEST(WatchPolling, SettingTextAndLocalFolder)
{
    // Parsing trims and ignores case; text that is not recognised falls back to Auto.
    EXPECT_EQ(WatchPollingFromText(" Always "), TWatchPolling::Always);
    EXPECT_EQ(WatchPollingFromText("never"), TWatchPolling::Never);
    EXPECT_EQ(WatchPollingFromText("auto"), TWatchPolling::Auto);
    EXPECT_EQ(WatchPollingFromText("sometimes"), TWatchPolling::Auto);
    // The build folder is on a local disk: watched by inotify.
    EXPECT_EQ(RemoteFileSystemName(QDir::currentPath()), QString());
}

TEST_F(PollTreeTest, ReportsWhatInotifyWouldBetweenTwoScans)
{
    Touch(At("old.ppt"));
    Touch(At("keep.ppt"));
    QDir(m_dir.path()).mkpath("sub");
    Touch(At("sub/inner.ppt"));
    // Sub-folders on, with names and writes reported; Open takes the starting snapshot that the
    // first scan compares with.
    PollTree tree(m_dir.path(), true, nfFileNameChange | nfWriteChange);
    ASSERT_TRUE(tree.Open());
    EXPECT_EQ(ScanLines(tree), QStringList()) << "files there at the start are remembered, not reported";

    Touch(At("new.ppt"));
    Touch(At("keep.ppt"), "longer content");
    QFile::rename(At("old.ppt"), At("moved.ppt"));
    Touch(At("sub/deep.ppt"));
    // keep.ppt got longer content and is reported as modified. The moved file is one rename
    // carrying its old name, not a removal plus an add.
    EXPECT_EQ(ScanLines(tree), (QStringList{"Modified keep.ppt", "Renamed moved.ppt<-old.ppt", "Added new.ppt",
                                            "Added sub/deep.ppt"}));

    // Saved over by rename (how editors save), removed, folder renamed: its
    // files moved along and are not reported again.
    Touch(At("tmp.ppt"), "saved");
    // tmp.ppt is new to the snapshot, so it is reported as added before it replaces moved.ppt.
    EXPECT_EQ(ScanLines(tree), QStringList{"Added tmp.ppt"});
    QFile::remove(At("keep.ppt"));
    // QFile::rename never replaces a file.
    ASSERT_EQ(std::rename(QFile::encodeName(At("tmp.ppt")).constData(), QFile::encodeName(At("moved.ppt")).constData()), 0);
    QDir(m_dir.path()).rename("sub", "renamed");
    // The replace shows as a rename from tmp.ppt onto moved.ppt. The folder renamed from sub adds
    // no line.
    EXPECT_EQ(ScanLines(tree), (QStringList{"Renamed moved.ppt<-tmp.ppt", "Removed keep.ppt"}));

    EXPECT_EQ(ScanLines(tree), QStringList()) << "nothing changed, nothing reported";
    // This also deletes the root folder itself. The next scan reports nothing and flags the root
    // as lost instead.
    ASSERT_TRUE(QDir(m_dir.path()).removeRecursively());
    EXPECT_EQ(ScanLines(tree), QStringList());
    EXPECT_TRUE(tree.RootLost());
}

TEST_F(PollTreeTest, SubFoldersOnlyWhenTheRowWatchesThem)
{
    // Two trees over the same folder, one without sub-folders, both reporting folder names.
    PollTree top(m_dir.path(), false, nfFileNameChange | nfDirNameChange);
    PollTree tree(m_dir.path(), true, nfFileNameChange | nfDirNameChange);
    ASSERT_TRUE(top.Open());
    ASSERT_TRUE(tree.Open());
    QDir(m_dir.path()).mkpath("sub");
    Touch(At("sub/a.ppt"));
    Touch(At("b.ppt"));
    // A link back up the tree is not followed.
    ASSERT_TRUE(QFile::link(m_dir.path(), At("sub/loop")));
    // Both report the new folder, but only the tree that watches sub-folders reports the file
    // inside it. Nothing appears under the loop link.
    EXPECT_EQ(ScanLines(top), (QStringList{"Added b.ppt", "Added sub"}));
    EXPECT_EQ(ScanLines(tree), (QStringList{"Added b.ppt", "Added sub", "Added sub/a.ppt"}));
}

// The monitor as a watch row runs it, with polling forced on a plain folder.
TEST_F(PollTreeTest, MonitorForcedToPollReportsNewFilesAndSaysSo)
{
    TFileSystemWatcher monitor;
    monitor.SetWatchedDir(m_dir.path());
    monitor.SetNotifyFilters(nfFileNameChange | nfWriteChange);
    // Polling is forced with a 100 ms interval, which shows up as 0.1 s in the watching text.
    monitor.SetPolling(TWatchPolling::Always, 100);
    QStringList reported;
    monitor.SetOnChange([&](TFileSystemWatcher*, TFileOperation kind, const QString& name, const QString&) {
        reported << FileOperationText(kind) + QLatin1Char(' ') + name;
    });
    QString how;
    QObject::connect(&monitor, &TFileSystemWatcher::watching, [&](const QString& h) { how = h; });
    monitor.SetActived(true);
    // An empty text means the watching signal has not arrived yet.
    ASSERT_TRUE(WaitUntil([&] { return !how.isEmpty(); }, 5000));
    EXPECT_EQ(how, "by polling every 0.1 s (Watch Polling = always)");
    EXPECT_TRUE(monitor.Scanning());

    Touch(At("a.ppt"));
    ASSERT_TRUE(WaitUntil([&] { return reported.size() >= 1; }, 5000));
    EXPECT_EQ(reported.first(), "Added " + At("a.ppt"));
    // Changing the setting on a live monitor makes it choose again and send watching with the new
    // method.
    monitor.SetPolling(TWatchPolling::Never, 100);
    ASSERT_TRUE(WaitUntil([&] { return how == "by inotify"; }, 5000));
    EXPECT_FALSE(monitor.Scanning());
}

// A FUSE mount stands in for a share: files written through the folder
// beneath it, as another machine writes them, raise no inotify event on the
// mount, so only the scan the monitor picks by itself can find them.
TEST_F(PollTreeTest, FuseMountIsPolledAndSeesFilesWrittenBeneathIt)
{
    // fusermount3 is preferred, and plain fusermount is the fallback.
    const QString bindfs = QStandardPaths::findExecutable("bindfs");
    const QString fusermount = QStandardPaths::findExecutable("fusermount3").isEmpty()
                                   ? QStandardPaths::findExecutable("fusermount")
                                   : QStandardPaths::findExecutable("fusermount3");
    // These are assertions, not skips, so a machine without the tools fails the test.
    ASSERT_FALSE(bindfs.isEmpty()) << "bindfs is not installed (scripts/setup.sh installs it)";
    ASSERT_FALSE(fusermount.isEmpty()) << "fusermount is not installed (package fuse3)";
    ASSERT_TRUE(QFile::exists("/dev/fuse")) << "/dev/fuse is missing: this machine cannot mount FUSE";
    const QString under = At("under");
    const QString mount = At("mount");
    ASSERT_TRUE(QDir().mkpath(under) && QDir().mkpath(mount));
    QProcess mounter;
    mounter.start(bindfs, {under, mount});
    // The mount tool exits once the folder is mounted; exit code 0 means the mount is in place.
    ASSERT_TRUE(mounter.waitForFinished(30000));
    ASSERT_EQ(mounter.exitCode(), 0) << "bindfs could not mount a FUSE folder: "
                                     << mounter.readAllStandardError().toStdString();
    // The destructor unmounts on every way out of the test from here on, failed assertions
    // included.
    struct Unmount {
        QString tool, path;
        ~Unmount() { QProcess::execute(tool, {QStringLiteral("-u"), path}); }
    } unmount{fusermount, mount};
    // The mount must be recognised as fuse, which is what leads Auto to choose polling.
    ASSERT_EQ(RemoteFileSystemName(mount), "fuse");

    TFileSystemWatcher monitor;
    monitor.SetWatchedDir(mount);
    monitor.SetNotifyFilters(nfFileNameChange | nfWriteChange);
    monitor.SetPolling(TWatchPolling::Auto, 200);
    QStringList reported;
    monitor.SetOnChange([&](TFileSystemWatcher*, TFileOperation, const QString& name, const QString&) {
        reported << name;
    });
    QString how;
    QObject::connect(&monitor, &TFileSystemWatcher::watching, [&](const QString& h) { how = h; });
    monitor.SetActived(true);
    ASSERT_TRUE(WaitUntil([&] { return !how.isEmpty(); }, 5000));
    // The reason in brackets is the detected file system name, where the forced case names the
    // setting.
    EXPECT_EQ(how, "by polling every 0.2 s (fuse)");

    // Written through the folder beneath the mount, not through the mount, so only a scan can find
    // it.
    QDir().mkpath(under + "/sub");
    Touch(under + "/sub/remote.ppt");
    ASSERT_TRUE(WaitUntil([&] { return reported.contains(mount + "/sub/remote.ppt"); }, 10000))
        << reported.join(", ").toStdString();
}

}  // namespace
}  // namespace sw
