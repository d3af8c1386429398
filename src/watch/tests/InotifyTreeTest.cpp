#include "watch/InotifyTree.h"

#include "WatchTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/inotify.h>

#include <cstring>

namespace sw {
namespace {

using test::Touch;

QStringList Names(const ChangeBatch& batch, TFileOperation kind)
{
    QStringList names;
    for (const ChangeRecord& r : batch) {
        if (r.kind == kind)
            names << r.name;
    }
    names.sort();
    return names;
}

class InotifyTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path() + QStringLiteral("/watched");
        ASSERT_TRUE(QDir().mkpath(m_root));
    }
    QString At(const QString& rel) const { return m_root + QLatin1Char('/') + rel; }

    ChangeBatch Drain(InotifyTree& tree)
    {
        ChangeBatch batch;
        EXPECT_TRUE(tree.ReadPending(batch));
        tree.FlushUnpairedMoves(batch);
        return batch;
    }

    QTemporaryDir m_dir;
    QString m_root;
};

// After an overflow the events are gone: the rescan must find every file
// that arrived meanwhile, once, and the late events of those same files
// must not report them again. Files there before the watch began are not
// arrivals.
TEST_F(InotifyTreeTest, OverflowRescanReportsEachMissedFileOnce)
{
    Touch(At("before.pdf"));
    InotifyTree tree(m_root, true, nfFileNameChange);
    ASSERT_TRUE(tree.Open());

    Touch(At("a.pdf"));
    QDir().mkpath(At("sub"));
    Touch(At("sub/b.pdf"));

    // The overflow event as the kernel writes it.
    alignas(struct inotify_event) char raw[sizeof(struct inotify_event)] = {};
    auto* ev = reinterpret_cast<struct inotify_event*>(raw);
    ev->wd = -1;
    ev->mask = IN_Q_OVERFLOW;
    ChangeBatch rescanned;
    tree.ProcessEvents(raw, sizeof raw, rescanned);
    EXPECT_EQ(Names(rescanned, TFileOperation::foAdded), (QStringList{"a.pdf", "sub/b.pdf"}));

    const ChangeBatch late = Drain(tree);
    EXPECT_TRUE(Names(late, TFileOperation::foAdded).isEmpty()) << Names(late, TFileOperation::foAdded).join(",").toStdString();

    // The sub-folder found by the rescan is watched from now on.
    Touch(At("sub/c.pdf"));
    EXPECT_EQ(Names(Drain(tree), TFileOperation::foAdded), QStringList{"sub/c.pdf"});

    // A file removed and made again is a new arrival.
    QFile::remove(At("a.pdf"));
    Touch(At("a.pdf"));
    EXPECT_EQ(Names(Drain(tree), TFileOperation::foAdded), QStringList{"a.pdf"});
}

// A real overflow: a tiny kernel queue (needs the right to change the
// system-wide limit, which is restored at once).
TEST_F(InotifyTreeTest, RealQueueOverflowLosesNothing)
{
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    if (!limit.open(QIODevice::ReadWrite))
        GTEST_SKIP() << "cannot lower the inotify queue limit here";
    const QByteArray old = limit.readAll().trimmed();
    limit.seek(0);
    limit.write("16\n");
    limit.flush();
    InotifyTree tree(m_root, true, nfFileNameChange);
    const bool opened = tree.Open();
    limit.seek(0);
    limit.write(old + "\n");
    limit.close();
    ASSERT_TRUE(opened);

    for (int i = 0; i < 200; ++i)
        Touch(At(QStringLiteral("f%1.pdf").arg(i, 3, 10, QLatin1Char('0'))));
    const ChangeBatch batch = Drain(tree);
    const QStringList added = Names(batch, TFileOperation::foAdded);
    EXPECT_EQ(added.size(), 200);
    EXPECT_EQ(QSet<QString>(added.begin(), added.end()).size(), 200);
}

TEST_F(InotifyTreeTest, RenamesAreReportedAsRenamesAndRemovedFilesNever)
{
    QDir().mkpath(m_dir.path() + "/outside/tree");
    Touch(m_dir.path() + "/outside/in.pdf");
    Touch(m_dir.path() + "/outside/tree/deep.pdf");
    Touch(At("old.pdf"));
    InotifyTree tree(m_root, true, nfFileNameChange);
    ASSERT_TRUE(tree.Open());

    ASSERT_TRUE(QFile::rename(m_dir.path() + "/outside/in.pdf", At("in.pdf")));
    ASSERT_TRUE(QFile::rename(At("old.pdf"), At("new.pdf")));
    Touch(At("gone.pdf"));
    QFile::remove(At("gone.pdf"));
    ChangeBatch batch = Drain(tree);
    EXPECT_EQ(Names(batch, TFileOperation::foRenamed), (QStringList{"in.pdf", "new.pdf"}));
    for (const ChangeRecord& r : batch) {
        if (r.name == "in.pdf")
            EXPECT_TRUE(r.oldName.isEmpty());
        if (r.name == "new.pdf")
            EXPECT_EQ(r.oldName, "old.pdf");
    }
    EXPECT_TRUE(Names(batch, TFileOperation::foAdded).isEmpty());

    // A folder moved in brings its files; a folder renamed inside does not
    // make its files arrive again, but what arrives in it later is seen.
    ASSERT_TRUE(QDir().rename(m_dir.path() + "/outside/tree", At("tree")));
    EXPECT_EQ(Names(Drain(tree), TFileOperation::foRenamed), QStringList{"tree/deep.pdf"});
    ASSERT_TRUE(QDir().rename(At("tree"), At("tree2")));
    batch = Drain(tree);
    EXPECT_TRUE(Names(batch, TFileOperation::foAdded).isEmpty());
    EXPECT_TRUE(Names(batch, TFileOperation::foRenamed).isEmpty());
    Touch(At("tree2/later.pdf"));
    EXPECT_EQ(Names(Drain(tree), TFileOperation::foAdded), QStringList{"tree2/later.pdf"});

    // Moved out of the tree: a removal.
    ASSERT_TRUE(QFile::rename(At("new.pdf"), m_dir.path() + "/outside/new.pdf"));
    EXPECT_EQ(Names(Drain(tree), TFileOperation::foRemoved), QStringList{"new.pdf"});
}

// A file made in a sub-folder right after the folder itself is caught by
// the folder's scan or by its own event, and reported once either way.
TEST_F(InotifyTreeTest, NewSubFolderFilesReportedOnce)
{
    InotifyTree tree(m_root, true, nfFileNameChange);
    ASSERT_TRUE(tree.Open());
    for (int i = 0; i < 20; ++i) {
        const QString sub = QStringLiteral("s%1").arg(i);
        QDir().mkpath(At(sub + "/deeper"));
        Touch(At(sub + "/x.pdf"));
        Touch(At(sub + "/deeper/y.pdf"));
    }
    const QStringList added = Names(Drain(tree), TFileOperation::foAdded);
    EXPECT_EQ(added.size(), 40) << added.join(",").toStdString();
    EXPECT_EQ(QSet<QString>(added.begin(), added.end()).size(), 40);
}

// With writes asked for, every finished write is a change of its own (a
// writer may close and reopen a file many times); a reader's close is none,
// and a write whose events an overflow lost is found by the rescan.
TEST_F(InotifyTreeTest, FinishedWritesAreReportedAsModified)
{
    Touch(At("old.pdf"));
    Touch(At("same.pdf"));
    InotifyTree tree(m_root, false, nfFileNameChange | nfWriteChange);
    ASSERT_TRUE(tree.Open());

    Touch(At("new.pdf"));
    const ChangeBatch created = Drain(tree);
    EXPECT_EQ(Names(created, TFileOperation::foAdded), QStringList{"new.pdf"});
    EXPECT_EQ(Names(created, TFileOperation::foModified), QStringList{"new.pdf"});

    auto append = [this] {
        QFile file(At("old.pdf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write("piece");
    };
    for (int piece = 0; piece < 2; ++piece) {
        append();
        EXPECT_EQ(Names(Drain(tree), TFileOperation::foModified), QStringList{"old.pdf"});
    }
    QFile reader(At("old.pdf"));
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    reader.readAll();
    reader.close();
    EXPECT_TRUE(Drain(tree).isEmpty());

    append();
    alignas(struct inotify_event) char raw[sizeof(struct inotify_event)] = {};
    reinterpret_cast<struct inotify_event*>(raw)->mask = IN_Q_OVERFLOW;
    ChangeBatch rescanned;
    tree.ProcessEvents(raw, sizeof raw, rescanned);
    EXPECT_EQ(Names(rescanned, TFileOperation::foModified), QStringList{"old.pdf"});
    EXPECT_TRUE(Names(rescanned, TFileOperation::foAdded).isEmpty());
}

TEST_F(InotifyTreeTest, FileNameFilterOnlyReportsFiles)
{
    InotifyTree tree(m_root, false, nfFileNameChange);
    ASSERT_TRUE(tree.Open());
    QDir().mkpath(At("folder"));
    Touch(At("folder/inner.pdf"));  // not watched without the sub-tree
    Touch(At("top.pdf"));
    Touch(At("top.pdf"), "more content");
    const ChangeBatch batch = Drain(tree);
    ASSERT_EQ(batch.size(), 1);
    EXPECT_EQ(batch[0].kind, TFileOperation::foAdded);
    EXPECT_EQ(batch[0].name, "top.pdf");
}

}  // namespace
}  // namespace sw
