/*
 * Tests the destination naming rules. It covers CopyBetween's lenient and strict marker
 * extraction, and GetDestFileName on plain output folders, the "Same File Path" and "[With Same
 * File Tree]" markers, and "[Specified File]" patterns. It also covers ForceFolders. The fixture
 * moves the working folder into a temporary "work" folder so relative rules resolve there, and
 * moves it back afterwards.
 */
#include "naming/DestinationRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QStringPrinter.h"

namespace sw {
namespace {

TEST(CopyBetweenTest, MarkersLenientAndStrict)
{
    struct Case {
        const char* text;
        const char* start;
        const char* stop;
        bool strict;
        const char* expected;
    };
    // Strict mode returns empty text when a marker it needs is missing. Lenient mode uses the
    // whole text when the start is missing and the whole rest when the stop is missing, so "a<-b"
    // gives "b".
    const Case cases[] = {
        {"a<-b->c", "<-", "->", true, "b"},
        {"a<-b->c", "<-", "->", false, "b"},
        {"a<-b", "<-", "->", true, ""},          // stop missing
        {"a<-b", "<-", "->", false, "b"},
        {"ab->c", "<-", "->", true, ""},         // start missing
        {"ab->c", "<-", "->", false, "ab"},
        {"x[M]y[M]z", "[M]", "", false, "y[M]z"},  // first occurrence, empty stop
        {"x[M]y[M]z", "", "[M]", false, "x"},
        {"x[M]y", "", "[M]", true, ""},           // empty marker counts as missing
        {"x[m]y", "[M]", "", false, "x[m]y"},     // case-sensitive
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CopyBetween(c.text, c.start, c.stop, c.strict), QString(c.expected))
            << c.text << " " << c.start << " " << c.stop << " " << c.strict;
    }
}

class DestFileNameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        root_ = tmp_.path();
        ASSERT_TRUE(QDir().mkpath(root_ + "/work"));
        savedCwd_ = QDir::currentPath();
        // The current folder is process-wide state, so TearDown must restore it or later tests
        // would resolve relative paths inside a deleted temporary tree.
        QDir::setCurrent(root_ + "/work");
        // The source file is never created, which lets a test check that "Same File Path" made no
        // folder for it.
        source_ = root_ + "/in/talks/q3 deck.pptx";
    }
    void TearDown() override { QDir::setCurrent(savedCwd_); }

    DestNameResult Dest(const QString& rule, const QString& treeRoot = {},
                        const QString& source = {})
    {
        // Every destination uses ".pdf" and the fixed now_, so date specifiers give 2024, 05, 17,
        // 14, 03 and 09.
        return GetDestFileName(source.isEmpty() ? source_ : source, rule, ".pdf", treeRoot, now_);
    }

    QTemporaryDir tmp_;
    QString root_;
    QString savedCwd_;
    QString source_;
    const QDateTime now_{QDate(2024, 5, 17), QTime(14, 3, 9)};
};

TEST_F(DestFileNameTest, WorkedExamples)
{
    struct Case {
        QString rule;
        QString treeRoot;
        QString expected;
    };
    const QString out = root_ + "/out";
    // "mmddyy*" expands to "051724", then "*" becomes the base name, giving "051724q3 deck.pdf".
    // In "*.pdf" the unquoted "d" is a day specifier, so ".pdf" turns into ".p17f" before the real
    // extension is added. A quoted "'.pdf'" is not doubled.
    const Case cases[] = {
        {"Same File Path", root_ + "/in", root_ + "/in/talks/q3 deck.pdf"},
        {out, "", out + "/q3 deck.pdf"},
        {out, root_ + "/in", out + "/talks/q3 deck.pdf"},
        {"out", "", root_ + "/work/out/q3 deck.pdf"},
        {out + "[Specified File]mmddyy*", "", out + "/051724q3 deck.pdf"},
        {"Same File Path[Specified File]\"dir1\"\\yyyy\\mm\\dd\\*-hh-nn-ss", root_ + "/in",
         root_ + "/in/talks/dir1/2024/05/17/q3 deck-14-03-09.pdf"},
        {out + "[Specified File]*'.pdf'", "", out + "/q3 deck.pdf"},
        {out + "[Specified File]*.pdf", "", out + "/q3 deck.p17f.pdf"},
        {"[With Same File Tree]" + out, root_ + "/in", out + "/talks/q3 deck.pdf"},
        {out + "[Specified File]*", "", out + "/q3 deck.pdf"},        // "*" = no pattern
        {out + "[Specified File]*'.PDF'", "", out + "/q3 deck.PDF"},  // kept, not doubled
    };
    for (const Case& c : cases) {
        const DestNameResult r = Dest(c.rule, c.treeRoot);
        EXPECT_EQ(r.path, c.expected) << c.rule.toStdString();
        EXPECT_TRUE(r.error.isEmpty()) << c.rule.toStdString();
        // The other rules must have created the destination folder.
        if (c.rule != "Same File Path")  // which creates no folder
            EXPECT_TRUE(QFileInfo(r.path).absoluteDir().exists()) << c.rule.toStdString();
    }
}

TEST_F(DestFileNameTest, SourceExtensionsAreReplacedOrAppended)
{
    const QString out = root_ + "/out";
    // A name without a dot gets ".pdf" appended. "a.b.pptx" loses only its last extension.
    EXPECT_EQ(Dest(out, {}, root_ + "/in/noext").path, out + "/noext.pdf");
    EXPECT_EQ(Dest(out, {}, root_ + "/in/a.b.pptx").path, out + "/a.b.pdf");
    EXPECT_EQ(Dest(out + "[Specified File]*-x", {}, root_ + "/in/a.b.pptx").path,
              out + "/a.b-x.pdf");
    EXPECT_EQ(Dest("Same File Path", {}, root_ + "/in.d/noext").path, root_ + "/in.d/noext.pdf");
}

TEST_F(DestFileNameTest, TreeRootMatchingAndMirroring)
{
    const QString out = root_ + "/out";
    // Other letter case, no trailing slash: still the root.
    EXPECT_EQ(Dest(out, root_ + "/IN").path, out + "/talks/q3 deck.pdf");
    EXPECT_EQ(Dest(out, root_ + "/in/").path, out + "/talks/q3 deck.pdf");
    // A sub-folder that repeats the root's name is part of the mirrored tree.
    const QString deep = root_ + "/data/x/data/a.pptx";
    // Only the leading tree root is stripped, so the inner "data" folder stays in the mirrored
    // path.
    EXPECT_EQ(Dest(out, root_ + "/data", deep).path, out + "/x/data/a.pdf");

    // Root not in the source path: no destination, also with a pattern.
    const QString unused = root_ + "/unused";
    for (const QString& rule : {unused, unused + "[Specified File]*-hh"}) {
        const DestNameResult r = Dest(rule, root_ + "/elsewhere");
        EXPECT_TRUE(r.path.isEmpty());
        EXPECT_EQ(r.error, "Error, Cann't get same file tree!");
    }
    // A failed tree-root match creates no folder, even though the rule names one.
    EXPECT_FALSE(QFileInfo::exists(unused));

    // Same File Path ignores the root and creates nothing.
    EXPECT_EQ(Dest("Same File Path", root_ + "/elsewhere").path, root_ + "/in/talks/q3 deck.pdf");
    EXPECT_FALSE(QFileInfo::exists(root_ + "/in"));
}

TEST_F(DestFileNameTest, EmptyDestinationFolder)
{
    // An empty rule yields neither a path nor an error.
    EXPECT_EQ(Dest("").path, QString());
    EXPECT_EQ(Dest("").error, QString());

    // The pattern's relative folder has nothing to climb to.
    const DestNameResult missing = Dest("[Specified File]'nowhere'\\*");
    EXPECT_TRUE(missing.path.isEmpty());
    // The relative "nowhere/" has no existing folder above it in its text, so it cannot be created
    // and this message is returned.
    EXPECT_EQ(missing.error, "Unable to create directory");

    // ...unless its first folder exists in the working folder.
    ASSERT_TRUE(QDir().mkpath(root_ + "/work/there"));
    const DestNameResult there = Dest("[Specified File]'there'\\'sub'\\*");
    // The result stays relative to the working folder. Only the missing "sub" level is created
    // inside the existing "there".
    EXPECT_EQ(there.path, "there/sub/q3 deck.pdf");
    EXPECT_TRUE(there.error.isEmpty());
    EXPECT_TRUE(QFileInfo(root_ + "/work/there/sub").isDir());
}

TEST_F(DestFileNameTest, SourceNameCannotSteerOutOfTheDestination)
{
    const QString out = root_ + "/out";
    // "...pptx" has the base name ".."; as a folder level it must not climb.
    EXPECT_EQ(Dest(out + "[Specified File]*\\x", {}, root_ + "/in/...pptx").path,
              out + "/__/x.pdf");
    // A backslash in a Linux file name is a character, not a folder.
    EXPECT_EQ(Dest(out + "[Specified File]*", {}, root_ + "/in/a\\b.pptx").path,
              out + "/a\\b.pdf");
}

TEST(ForceFoldersTest, CreatesParentsAndFailsSoundly)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The trailing slash is chopped before the levels are created.
    EXPECT_TRUE(ForceFolders(tmp.path() + "/a/b/c/"));
    EXPECT_TRUE(QFileInfo(tmp.path() + "/a/b/c").isDir());
    EXPECT_TRUE(ForceFolders(tmp.path() + "/a/b/c"));  // already there
    EXPECT_TRUE(ForceFolders("/"));
    // Empty text is RanOutOfPath, which ForceFolders reports as false.
    EXPECT_FALSE(ForceFolders(QString()));

    QFile blocker(tmp.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // "file" already exists as a plain file, so mkdir fails and isDir stays false. The result is
    // Failed before "sub" is tried.
    EXPECT_FALSE(ForceFolders(tmp.path() + "/file/sub"));
}

}  // namespace
}  // namespace sw
