/*
 * Tests TFileSystemWatcher against a temporary folder. They cover its filter test and how it turns
 * a batch of change records into callbacks. They also check that a live monitor reports on the
 * main thread, follows a change of folder, drops what arrives after it is switched off, and starts
 * watching a folder created after activation. Listen collects every callback into m_reported, and
 * StartAndWait activates a monitor and waits for its watching signal.
 */
#include "watch/FileSystemWatcher.h"

#include "WatchTestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace sw {
namespace {

using test::Touch;
using test::WaitUntil;

struct Reported {
    TFileOperation kind;
    QString newName;
    QString oldName;
};

class FileSystemWatcherTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    void Listen(TFileSystemWatcher& monitor)
    {
        // m_onMainThread is and-ed, so one callback on another thread leaves it false for the rest
        // of the test.
        monitor.SetOnChange([this](TFileSystemWatcher*, TFileOperation kind, const QString& n, const QString& o) {
            m_onMainThread = m_onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            m_reported.append(Reported{kind, n, o});
        });
    }

    bool StartAndWait(TFileSystemWatcher& monitor)
    {
        bool watching = false;
        // Connected before activation, so a watching signal sent during SetActived is not missed.
        QObject::connect(&monitor, &TFileSystemWatcher::watching, [&watching] { watching = true; });
        monitor.SetActived(true);
        return WaitUntil([&] { return watching; }, 5000);
    }

    QStringList NewNames() const
    {
        QStringList names;
        for (const Reported& r : m_reported)
            names << r.newName;
        return names;
    }

    QTemporaryDir m_dir;
    QList<Reported> m_reported;
    bool m_onMainThread = true;
};

TEST(FileSystemWatcherFilter, ExtensionIsASubstringOfTheFilterText)
{
    // As the cases expect, the extension is matched as a substring of the filter text and without
    // regard to case. An empty filter or "*.*" passes a name with no extension, and the "<-...->"
    // exclude part is no filter. A dot in a folder name is no extension.
    const struct {
        const char* name;
        const char* filters;
        bool passes;
    } cases[] = {
        {"a.pps", "*.ppt;*.pptx;*.pps", true},
        {"a.pp", "*.ppt;*.pptx;*.pps", true},  // substring test
        {"sub/A.PPTX", "*.ppt;*.pptx", true},
        {"a.pdf", "*.ppt;*.pptx", false},
        {"noext", "*.ppt", false},
        {"noext", "", true},
        {"noext", "*.*", true},
        {"a.pdf", "<-old->*.pdf", true},
        {"sub.d/noext", "*.d", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFileSystemWatcher::PassesFilter(c.name, c.filters), c.passes) << c.name << " / " << c.filters;
}

TEST_F(FileSystemWatcherTest, BatchIsDeduplicatedAndInactiveMonitorReportsNothing)
{
    TFileSystemWatcher monitor;
    monitor.SetWatchedDir(m_dir.path());
    monitor.SetFileFilters("*.pdf");
    Listen(monitor);
    // Five records should give three reports. The repeated add is dropped and c.txt fails the
    // filter, while the rename and the name with blanks pass.
    const ChangeBatch batch = {
        {TFileOperation::foAdded, "a.pdf", ""},
        {TFileOperation::foAdded, "a.pdf", ""},
        {TFileOperation::foRenamed, "b.pdf", "a.pdf"},
        {TFileOperation::foAdded, "c.txt", ""},
        {TFileOperation::foAdded, " blank .pdf", ""},
    };
    monitor.ParseChangeBatch(batch);  // not active yet
    EXPECT_TRUE(m_reported.isEmpty());

    monitor.SetActived(true);
    // Only three reports follow, so the batch given while inactive was dropped, not kept for
    // later.
    monitor.ParseChangeBatch(batch);
    const QString folder = m_dir.path() + "/";
    ASSERT_EQ(m_reported.size(), 3);
    EXPECT_EQ(m_reported[0].newName, folder + "a.pdf");
    EXPECT_EQ(m_reported[1].kind, TFileOperation::foRenamed);
    EXPECT_EQ(m_reported[1].oldName, folder + "a.pdf");
    // Blanks are part of the name: the path must name the real file.
    EXPECT_EQ(m_reported[2].newName, folder + " blank .pdf");
}

TEST_F(FileSystemWatcherTest, ReportsOnMainThreadIncludingNewSubFolders)
{
    TFileSystemWatcher monitor;
    monitor.SetWatchedDir(m_dir.path());
    monitor.SetNotifyFilters(nfFileNameChange);
    monitor.SetWatchSubTree(true);
    Listen(monitor);
    ASSERT_TRUE(StartAndWait(monitor));

    QDir().mkpath(m_dir.path() + "/later/deeper");
    Touch(m_dir.path() + "/later/deeper/x.pdf");
    Touch(m_dir.path() + "/top.pdf");
    ASSERT_TRUE(WaitUntil([&] { return m_reported.size() >= 2; }, 5000));
    // A predicate that is never true just runs the event loop for 200 ms, giving late or repeated
    // reports time to arrive.
    WaitUntil([] { return false; }, 200);  // nothing more should follow
    QStringList names = NewNames();
    // Sorted, since the two files may be reported in either order.
    names.sort();
    EXPECT_EQ(names, (QStringList{m_dir.path() + "/later/deeper/x.pdf", m_dir.path() + "/top.pdf"}));
    EXPECT_TRUE(m_onMainThread);
}

TEST_F(FileSystemWatcherTest, SwitchingFolderAndDeactivatingTakeEffectAtOnce)
{
    QDir().mkpath(m_dir.path() + "/one");
    QDir().mkpath(m_dir.path() + "/two");
    TFileSystemWatcher monitor;
    monitor.SetWatchedDir(m_dir.path() + "/one");
    Listen(monitor);
    ASSERT_TRUE(StartAndWait(monitor));

    bool watchingTwo = false;
    // A second watching signal shows that the switch to the new folder has taken effect.
    QObject::connect(&monitor, &TFileSystemWatcher::watching, [&] { watchingTwo = true; });
    monitor.SetWatchedDir(m_dir.path() + "/two");
    ASSERT_TRUE(WaitUntil([&] { return watchingTwo; }, 5000));
    Touch(m_dir.path() + "/one/a.pdf");
    Touch(m_dir.path() + "/two/b.pdf");
    ASSERT_TRUE(WaitUntil([&] { return !m_reported.isEmpty(); }, 5000));
    // Only the file in the new folder may be reported.
    EXPECT_EQ(NewNames(), QStringList{m_dir.path() + "/two/b.pdf"});

    // A batch already on its way when the monitor is switched off.
    m_reported.clear();
    Touch(m_dir.path() + "/two/c.pdf");
    // msleep blocks without running the event loop, so the posted batch is still queued when
    // SetActived(false) runs, and it must be dropped on delivery.
    QThread::msleep(300);  // the worker has posted it by now
    monitor.SetActived(false);
    WaitUntil([] { return false; }, 300);
    EXPECT_TRUE(m_reported.isEmpty());
}

TEST_F(FileSystemWatcherTest, FolderThatAppearsLaterIsWatched)
{
    const QString later = m_dir.path() + "/not-yet";
    TFileSystemWatcher monitor;
    monitor.SetWatchedDir(later);
    Listen(monitor);
    bool watching = false;
    QObject::connect(&monitor, &TFileSystemWatcher::watching, [&] { watching = true; });
    // Activated while the folder does not exist yet; the watching signal is awaited only after
    // mkpath creates it.
    monitor.SetActived(true);
    QDir().mkpath(later);
    ASSERT_TRUE(WaitUntil([&] { return watching; }, 5000));
    Touch(later + "/a.pdf");
    EXPECT_TRUE(WaitUntil([&] { return m_reported.size() == 1; }, 5000));
}

}  // namespace
}  // namespace sw
