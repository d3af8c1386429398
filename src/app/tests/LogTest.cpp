#include "convert/ConversionLog.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace sw {
namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QStringList FilesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class LogTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString dayName = QDate::currentDate().toString(QStringLiteral("dd")) + QStringLiteral(".log");
    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
};

TEST_F(LogTest, FileNamesFollowTheDayOfTheMonth)
{
    ConversionLog log(dir.path());
    EXPECT_EQ(log.DayLogFileName(), Path(dayName));
    EXPECT_EQ(log.ErrorLogFileName(), Path("error.log"));
    EXPECT_EQ(dayName.size(), 6);  // two digits, even before the 10th
}

TEST_F(LogTest, SuccessLineIsLoggedButWritesNothingUntilSaved)
{
    ConversionLog log(dir.path());
    QStringList shown;
    QObject::connect(&log, &ConversionLog::lineAdded, [&](const QString& l) { shown << l; });

    log.AddSuccessLine("/in/talk.pptx", "/out/talk.pdf");

    ASSERT_EQ(log.DayLogLines().size(), 1);
    const QString line = log.DayLogLines().first();
    EXPECT_TRUE(QRegularExpression(
                    R"(^\d\d:\d\d:\d\d {8}successfully convert /in/talk\.pptx to /out/talk\.pdf$)")
                    .match(line)
                    .hasMatch())
        << line.toStdString();
    EXPECT_EQ(shown, QStringList{line});
    EXPECT_TRUE(log.ErrorLines().isEmpty());
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty());
}

TEST_F(LogTest, ErrorLineWritesBothFilesWithCrLfAndNoTempFiles)
{
    ConversionLog log(dir.path());
    log.AddSuccessLine("/a.ppt", "/a.pdf");
    testing::internal::CaptureStderr();
    log.SetEchoErrorsToStderr(true);
    log.AddErrorLine("Error, Cann't convert /b.ppt! Error Reason is gs failed");
    const std::string echoed = testing::internal::GetCapturedStderr();

    EXPECT_EQ(log.ErrorLines(), QStringList{"Error, Cann't convert /b.ppt! Error Reason is gs failed"});
    ASSERT_EQ(log.DayLogLines().size(), 2);
    const QString errorLine = log.DayLogLines().at(1);
    EXPECT_TRUE(QRegularExpression(R"(^\d\d:\d\d:\d\d {3}Error, Cann't convert)").match(errorLine).hasMatch())
        << errorLine.toStdString();
    EXPECT_EQ(echoed, errorLine.toStdString() + "\n");

    EXPECT_EQ(ReadAll(Path("error.log")), "Error, Cann't convert /b.ppt! Error Reason is gs failed\r\n");
    EXPECT_EQ(ReadAll(Path(dayName)),
              (log.DayLogLines().at(0) + "\r\n" + errorLine + "\r\n").toUtf8());
    EXPECT_EQ(FilesIn(dir.path()), (QStringList{dayName, "error.log"}));
}

TEST_F(LogTest, SaveWithoutErrorsLeavesAnEarlierErrorLogInPlace)
{
    WriteAll(Path("error.log"), "old run\r\n");
    ConversionLog log(dir.path());
    log.AddSuccessLine("/ünïcode/a.ppt", "/a.pdf");
    log.SaveLogFiles();

    EXPECT_EQ(ReadAll(Path("error.log")), "old run\r\n");
    const QByteArray day = ReadAll(Path(dayName));
    EXPECT_TRUE(day.contains("/ünïcode/a.ppt"));  // UTF-8
    EXPECT_TRUE(day.endsWith("/a.pdf\r\n"));
}

TEST_F(LogTest, WithoutCreateLogFileNothingIsWrittenButLinesAreKept)
{
    ConversionLog log(dir.path());
    log.SetCreateLogFile(false);
    log.AddErrorLine("Error, something");
    log.SaveLogFiles();

    EXPECT_EQ(log.ErrorLines().size(), 1);
    EXPECT_EQ(log.DayLogLines().size(), 1);
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty());
}

TEST_F(LogTest, WriteFailureIsReportedPerFileAndLoggingGoesOn)
{
    // A folder where the files belong cannot be replaced by a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("error.log"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(dayName));
    ConversionLog log(dir.path());
    QStringList failures;
    QObject::connect(&log, &ConversionLog::saveFailed, [&](const QString& m) { failures << m; });

    log.AddErrorLine("Error, first");
    ASSERT_EQ(failures.size(), 2);
    for (const QString& failure : failures)
        EXPECT_TRUE(failure.startsWith("Error, reason is ") && failure.size() > 17) << failure.toStdString();

    // The next save tries again; once the way is free it succeeds.
    ASSERT_TRUE(QDir(dir.path()).rmdir("error.log"));
    log.AddErrorLine("Error, second");
    EXPECT_EQ(failures.size(), 3);  // only the day log failed this time
    EXPECT_EQ(ReadAll(Path("error.log")), "Error, first\r\nError, second\r\n");
    EXPECT_EQ(log.DayLogLines().size(), 2);
    EXPECT_EQ(FilesIn(dir.path()), QStringList{"error.log"});  // no half-written leftovers
}

// The month rule of start-up: the day file is kept when it was last written
// in the current month (of any year) and deleted otherwise.
TEST_F(LogTest, LoadDayLogKeepsOrDeletesByMonth)
{
    const QDateTime now = QDateTime::currentDateTime();
    struct Case {
        const char* name;
        QDateTime written;
        bool kept;
    } cases[] = {
        {"today", now, true},
        {"same day one month earlier", now.addMonths(-1), false},
        {"same month one year earlier", now.addYears(-1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(Path(dayName), "first\r\nsecond\nthird\r\n");
        {
            QFile file(Path(dayName));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(c.written, QFileDevice::FileModificationTime));
        }
        ConversionLog log(dir.path());
        log.AddLogLine("from before");
        log.LoadDayLog();
        EXPECT_EQ(QFile::exists(Path(dayName)), c.kept);
        EXPECT_EQ(log.DayLogLines(), (c.kept ? QStringList{"first", "second", "third"} : QStringList{}));
    }
}

TEST_F(LogTest, KeptDayLogIsExtendedOnTheNextSave)
{
    WriteAll(Path(dayName), "09:00:00        earlier line\r\n");
    ConversionLog log(dir.path());
    log.LoadDayLog();
    log.AddLogLine("later line");
    log.SaveLogFiles();
    EXPECT_EQ(ReadAll(Path(dayName)), "09:00:00        earlier line\r\nlater line\r\n");
}

TEST_F(LogTest, LoadDayLogWithoutFileStartsEmpty)
{
    ConversionLog log(dir.path());
    log.AddLogLine("x");
    log.LoadDayLog();
    EXPECT_TRUE(log.DayLogLines().isEmpty());
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty());
}

}  // namespace
}  // namespace sw
