/*
 * Tests ThhFindFile on a fresh temporary tree holding hidden files, names that differ in case, a
 * folder name with a space, and symbolic links, one of them looping back to the root. It checks
 * order, counts, sizes, split filters, include and exclude words, and abort. It also checks the
 * file-fact helpers and MatchExcludeWords with wildcard words and invalid sets.
 */
#include "naming/ExcludeWords.h"
#include "naming/FileFinder.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QStringPrinter.h"

#include <stdexcept>

namespace sw {
namespace {

class FileFinderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        root_ = tmp_.path() + "/root";
        // Each file holds the one byte "x", so TotalSize equals the number of matched files.
        for (const char* file : {"a.ppt", "B.PPT", "c.pptx", "readme", ".hidden.ppt", "sub1/d.ppt",
                                 "sub1/deep/e.ppt", "backup/f.ppt", "Sub2/g.ppt", "sub1 x/h.ppt"})
            Touch(root_ + "/" + file);
        // Linked folders, one of them a cycle, are not walked.
        ASSERT_TRUE(QFile::link(root_ + "/sub1", root_ + "/link"));
        // Were these links walked, files would repeat and the loop would never end. No expected
        // list contains "link" or "sub1/loop".
        ASSERT_TRUE(QFile::link(root_, root_ + "/sub1/loop"));
    }

    static void Touch(const QString& path, const QByteArray& data = "x")
    {
        // Parent folders are made first so nested names such as "sub1/deep/e.ppt" can be written.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    QStringList Relative(const QStringList& paths) const
    {
        QStringList out;
        for (const QString& p : paths)
            out << p.mid(root_.size() + 1);
        return out;
    }

    QStringList Find(ThhFindFile& finder)
    {
        finder.Directory = root_;
        finder.Execute();
        return Relative(finder.Files);
    }

    QTemporaryDir tmp_;
    QString root_;
};

TEST_F(FileFinderTest, OneFolderMatchesNamesInAnyCaseWithHiddenFiles)
{
    ThhFindFile finder;
    finder.Filter = "*.ppt";
    // "*.ppt" matches "B.PPT" in any case and also ".hidden.ppt". "c.pptx" is left out because the
    // mask must cover the whole name. The listed order is case-insensitive.
    EXPECT_EQ(Find(finder), QStringList({".hidden.ppt", "a.ppt", "B.PPT"}));
    EXPECT_EQ(finder.FileCount, 3);
    EXPECT_EQ(finder.TotalSize, 3);
    // Without Recurse no folder is counted.
    EXPECT_EQ(finder.DirCount, 0);
}

TEST_F(FileFinderTest, RecursiveWalkIsDepthFirstInSortedOrder)
{
    ThhFindFile finder;
    finder.Filter = "*.ppt";
    finder.Recurse = true;
    QStringList reported;
    finder.Finding = [&](ThhFindFile&, const QString& path, bool&) { reported << path; };
    const QStringList files = Find(finder);
    // Each folder's files come before its sub-folders, taken in case-insensitive order. So
    // "sub1/deep/e.ppt" precedes "sub1 x/h.ppt", and "Sub2" comes last.
    EXPECT_EQ(files, QStringList({".hidden.ppt", "a.ppt", "B.PPT", "backup/f.ppt", "sub1/d.ppt",
                                  "sub1/deep/e.ppt", "sub1 x/h.ppt", "Sub2/g.ppt"}));
    EXPECT_EQ(Relative(reported).size(), files.size());
    EXPECT_FALSE(finder.Aborted);

    // Unsorted: breadth-first, the same files.
    ThhFindFile unsorted;
    unsorted.Filter = "*.ppt";
    unsorted.Recurse = true;
    unsorted.Sorted = false;
    QStringList again = Find(unsorted);
    // Breadth-first order puts the only file two levels down at the end.
    EXPECT_EQ(again.indexOf("sub1/deep/e.ppt"), again.size() - 1);
    again.sort(Qt::CaseInsensitive);
    QStringList expected = files;
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(again, expected);
}

TEST_F(FileFinderTest, FilterListsAreSplitAndUsedAsTyped)
{
    ThhFindFile twice;
    twice.Filter = "*.ppt;*.*";
    int reports = 0;
    twice.Finding = [&](ThhFindFile&, const QString& path, bool&) {
        reports += path.endsWith("/a.ppt") ? 1 : 0;
    };
    // "*.*" also matches "readme", which has no dot. "a.ppt" matches both patterns, so it is
    // listed once but reported twice and counted twice: 3 + 5 = 8.
    EXPECT_EQ(Find(twice), QStringList({".hidden.ppt", "a.ppt", "B.PPT", "c.pptx", "readme"}));
    EXPECT_EQ(reports, 2);                 // reported per pattern...
    EXPECT_EQ(twice.FileCount, 8);         // ...and counted per pattern, listed once

    ThhFindFile blank;
    blank.Filter = "*.ppt; *.pptx\nread??";
    EXPECT_EQ(Find(blank), QStringList({".hidden.ppt", "a.ppt", "B.PPT", "readme"}));
}

TEST_F(FileFinderTest, IncludeAndExcludeWords)
{
    ThhFindFile excluded;
    excluded.Filter = "*.ppt";
    excluded.Recurse = true;
    // Exclude words match anywhere in the path in any case, so "BACKUP" removes "backup/f.ppt" and
    // "deep" removes "sub1/deep/e.ppt".
    excluded.ExcludeWords = "BACKUP;deep";
    EXPECT_EQ(Find(excluded), QStringList({".hidden.ppt", "a.ppt", "B.PPT", "sub1/d.ppt",
                                           "sub1 x/h.ppt", "Sub2/g.ppt"}));

    ThhFindFile included;
    included.Filter = "*.ppt";
    included.Recurse = true;
    included.IncludeWords = "sub2;/b.";
    // A file must contain one include word: "/b." picks only "B.PPT", and "sub2" picks
    // "Sub2/g.ppt".
    EXPECT_EQ(Find(included), QStringList({"B.PPT", "Sub2/g.ppt"}));

    ThhFindFile emptyWord;
    emptyWord.Filter = "*.*";
    emptyWord.IncludeWords = ";";
    // ";" yields only empty words, and then no file is included.
    EXPECT_TRUE(Find(emptyWord).isEmpty());
}

TEST_F(FileFinderTest, AbortKeepsTheFileThatRaisedIt)
{
    ThhFindFile finder;
    finder.Filter = "*.ppt";
    finder.Recurse = true;
    finder.Finding = [](ThhFindFile& sender, const QString&, bool& abort) {
        // The callback runs before the file is counted, so FileCount is 1 during the second
        // report. That file is still listed and counted after the abort.
        abort = sender.FileCount == 1;
    };
    EXPECT_EQ(Find(finder).size(), 2);
    EXPECT_EQ(finder.FileCount, 2);
    EXPECT_TRUE(finder.Aborted);
}

TEST_F(FileFinderTest, NamesDifferingOnlyInCaseAreBothListed)
{
    Touch(root_ + "/A.ppt");
    ThhFindFile finder;
    finder.Filter = "a.ppt";
    // On Linux these are two distinct files. The case-insensitive mask matches both, and "A.ppt"
    // sorts first.
    EXPECT_EQ(Find(finder), QStringList({"A.ppt", "a.ppt"}));
}

TEST_F(FileFinderTest, NoOrMissingFolderFindsNothing)
{
    // An empty folder name and a missing folder both give no files and zero counts.
    for (const QString& dir : {QString(), tmp_.path() + "/missing"}) {
        ThhFindFile finder;
        finder.Recurse = true;
        finder.Directory = dir;
        finder.Execute();
        EXPECT_TRUE(finder.Files.isEmpty());
        EXPECT_EQ(finder.FileCount, 0);
    }
}

TEST_F(FileFinderTest, FileFacts)
{
    Touch(root_ + "/notes.txt", "hello");
    EXPECT_EQ(GetFileSizeBytes(root_ + "/notes.txt"), 5);
    // A missing file reports size 0 rather than failing.
    EXPECT_EQ(GetFileSizeBytes(root_ + "/missing"), 0);
    EXPECT_FALSE(GetFileTypeName(root_ + "/notes.txt").isEmpty());
    // A text file and a folder get different type descriptions.
    EXPECT_NE(GetFileTypeName(root_ + "/notes.txt"), GetFileTypeName(root_));

    const QString text = GetFileTimeText(root_ + "/notes.txt");
    // The file was just written, so its time text starts with today's short date followed by two
    // blanks.
    const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    EXPECT_TRUE(text.startsWith(date + "  ")) << text.toStdString();
    EXPECT_EQ(text.count(':'), 1) << text.toStdString();  // hours and minutes only
    EXPECT_TRUE(GetFileTimeText(root_ + "/missing").isEmpty());
}

TEST(MatchExcludeWordsTest, WildcardWordsAgainstTheWholePath)
{
    struct Case {
        const char* path;
        const char* words;
        bool expected;
    };
    // Each word is a wildcard mask matched against the whole path in any case. "?" is exactly one
    // character, so "_22_" fails "*_?_*.xls", and "a[0-9]." needs a digit after "a".
    const Case cases[] = {
        {"/in/Temp/a.ppt", "temp;*.bak", true},
        {"/in/a.bak.old", "temp;*.bak", true},
        {"/in/a.ppt", "temp;*.bak", false},
        {"/tests/a.ppt", "TEST", true},                  // folders count, any case
        {"/in/test_2_sdsd.xls", "*_?_*.xls", true},
        {"/in/test_22_sdsd.xls", "*_?_*.xls", false},
        {"/in/a1.ppt", "a[0-9].", true},
        {"/in/ab.ppt", "a[0-9].", false},
        {"/in/ab.ppt", "/a[!0-9].", true},
        {"/in/a.ppt", ";;\n\r\n", false},                // empty words are ignored
        {"/in/a.ppt", "x\nppt", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchExcludeWords(c.path, c.words), c.expected) << c.path << " " << c.words;
}

TEST(MatchExcludeWordsTest, InvalidSetsAreReported)
{
    // "a[bc" is unclosed, while "a[]b" and "x[!]" are empty sets.
    for (const char* word : {"a[bc", "a[]b", "x[!]"}) {
        try {
            MatchExcludeWords("/in/a.ppt", word);
            ADD_FAILURE() << word;
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(QString(e.what()).contains("is an invalid mask at (")) << e.what();
        }
    }
    try {
        MatchExcludeWords("/in/a.ppt", "ok;a[]b");
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        // The word is wrapped in stars before compiling, so the message shows "*a[]b*" and the
        // position counts within that wrapped mask.
        EXPECT_STREQ(e.what(), "'*a[]b*' is an invalid mask at (4)");
    }
    // Words are tried in order and the first match returns, so the invalid later word is never
    // compiled.
    EXPECT_TRUE(MatchExcludeWords("/in/a.ppt", "ppt;a[]b"));  // an earlier word matched first
}

}  // namespace
}  // namespace sw
