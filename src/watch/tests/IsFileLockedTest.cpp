#include "convert/IsFileLocked.h"

#include "WatchTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sw {
namespace {

// Sets the file's time stamp well into the past: "just written" no longer
// applies, only open descriptors do.
void Age(const QString& path)
{
    struct timespec times[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

class IsFileLockedTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.path() + "/doc.pdf";
        test::Touch(m_path, "%PDF-1.4");
    }
    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(IsFileLockedTest, FinishedOrMissingFileIsNotLocked)
{
    Age(m_path);
    EXPECT_FALSE(IsFileLocked(m_path));
    EXPECT_FALSE(IsFileLocked(m_dir.path() + "/missing.pdf"));

    // Readers do not hold a file.
    const int reader = ::open(QFile::encodeName(m_path).constData(), O_RDONLY);
    EXPECT_FALSE(IsFileLocked(m_path));
    ::close(reader);
}

TEST_F(IsFileLockedTest, WriterInThisOrAnotherProcessHoldsTheFile)
{
    Age(m_path);
    const int writer = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(writer, 0);
    Age(m_path);
    EXPECT_TRUE(IsFileLocked(m_path));
    ::close(writer);
    EXPECT_FALSE(IsFileLocked(m_path));

    QProcess other;
    other.start("sh", {"-c", "exec 3>>\"$1\"; echo open; exec sleep 30", "sh", m_path});
    ASSERT_TRUE(other.waitForReadyRead(5000));
    EXPECT_TRUE(IsFileLocked(m_path));
    other.kill();
    other.waitForFinished();
    EXPECT_FALSE(IsFileLocked(m_path));
}

// A writer that closes between pieces holds nothing open in its pauses:
// a file written to a moment ago is still growing.
TEST_F(IsFileLockedTest, JustWrittenFileCountsAsGrowing)
{
    test::Touch(m_path, "%PDF-1.4 more");
    EXPECT_TRUE(IsFileLocked(m_path));
    QThread::msleep(700);
    EXPECT_FALSE(IsFileLocked(m_path));

    // A time stamp in the future is not a writer.
    struct timespec times[2] = {{time(nullptr) + 3600, 0}, {time(nullptr) + 3600, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(m_path).constData(), times, 0);
    EXPECT_FALSE(IsFileLocked(m_path));
}

}  // namespace
}  // namespace sw
