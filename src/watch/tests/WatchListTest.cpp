/*
 * Checks how the watch list is read from and written to its file: loading several layouts,
 * including damaged ones and older four-line ones, the rowsInserted signal a load emits, how
 * record lines map to entry fields, the exact bytes a save writes, and the check on edited values.
 * The fixture writes raw bytes to the path WatchListFilePath gives for a temporary folder, and
 * Load parses them into a fresh list, so each case starts from an empty list.
 */
#include "watch/WatchList.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sw {
namespace {

class WatchListFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = WatchListFilePath(m_dir.path());
    }
    // Overwrites the whole file on each call, so the cases in one loop never see each other's
    // content.
    void Write(const QByteArray& content)
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray Read() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QList<WatchEntry> Load()
    {
        WatchList list;
        LoadWatchList(m_path, list);
        return list.Rows;
    }

    QTemporaryDir m_dir;
    QString m_path;
};

// A record in the current layout takes six lines: checked flag, source, destination rule, filters
// with an optional "<-words->" exclude prefix, sub-folder Yes or No, and destination format.
const QByteArray kRow1 = "1\r\n/in/drop\r\n[With Same File Tree]/out[Specified File]mmddyy*\r\n"
                         "<-backup->*.ppt;*.pptx;*.pps\r\nYes\r\n-1=PDF Files(*.pdf)\r\n";
const QByteArray kRow2 = "0\r\n/in/two\r\nSame File Path\r\n*.pdf\r\nNo\r\n-6=PNG Files(*.png)\r\n";

TEST_F(WatchListFileTest, LayoutsReadAsRowsTheyHold)
{
    // A header in any letter case and LF line ends are accepted; lines beyond the declared count
    // are ignored; a count that is not a number gives no rows; a record cut short is dropped while
    // those before it stay; the older "record count=" header and headerless files use four-line
    // records, read until the lines run out.
    const struct {
        const char* label;
        QByteArray content;
        QStringList sources;
    } cases[] = {
        {"current layout", "record count2=2\r\n" + kRow1 + kRow2, {"/in/drop", "/in/two"}},
        {"header in any case, LF line ends", "Record Count2=1\n" + QByteArray(kRow1).replace("\r\n", "\n"),
         {"/in/drop"}},
        {"trailing extra lines ignored", "record count2=1\r\n" + kRow1 + kRow2, {"/in/drop"}},
        {"zero rows", "record count2=0\r\n", {}},
        {"header not a number", "record count2=x\r\n" + kRow1, {}},
        {"damaged: second record cut short", "record count2=2\r\n" + kRow1 + "1\r\n/in/cut\r\n", {"/in/drop"}},
        {"empty file", "", {}},
        {"older header, four-line records",
         "record count=2\r\n1\r\n/a\r\n/outa\r\n*.ppt\r\n0\r\n/b\r\n/outb\r\n*.pps\r\n", {"/a", "/b"}},
        {"no header, four-line records",
         "1\r\n/a\r\n/outa\r\n*.ppt\r\n0\r\n/b\r\n/outb\r\n*.pps\r\n1\r\n/c\r\n/outc\r\n<-x->*.pdf\r\n",
         {"/a", "/b", "/c"}},
    };
    for (const auto& c : cases) {
        Write(c.content);
        QStringList sources;
        for (const WatchEntry& row : Load())
            sources << row.SourcePath;
        EXPECT_EQ(sources, c.sources) << c.label;
    }
}

// A list view counts the announced rows: each loaded row is announced
// exactly once, also when damage ends the load early.
TEST_F(WatchListFileTest, LoadAnnouncesItsRowsOnceAfterTheRowsBefore)
{
    // The header promises three records but the third is cut short, and the list already holds one
    // row; the load adds the two whole records after it and announces them in a single
    // rowsInserted with first 1 and last 2.
    Write("record count2=3\r\n" + kRow1 + kRow2 + "1\r\n/in/cut\r\n");
    WatchList list;
    AddWatchEntry(list, true, "/in/first", "/out", "*.ppt", "", "No", "-1=PDF Files(*.pdf)");
    QSignalSpy inserted(&list, &WatchList::rowsInserted);
    LoadWatchList(m_path, list);
    ASSERT_EQ(list.Rows.size(), 3);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][0].toInt(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 2);
}

TEST_F(WatchListFileTest, RowFieldsDecodeAndOlderRowsGetEmptyFields)
{
    Write("record count2=2\r\n" + kRow1 + kRow2);
    QList<WatchEntry> rows = Load();
    ASSERT_EQ(rows.size(), 2);
    const WatchEntry& first = rows[0];
    EXPECT_TRUE(first.Checked);
    EXPECT_EQ(first.ConvertTo, "[With Same File Tree]/out[Specified File]mmddyy*");
    // The filter line "<-backup->*.ppt;*.pptx;*.pps" splits into exclude words "backup" and
    // filters "*.ppt;*.pptx;*.pps".
    EXPECT_EQ(first.Filters(), "*.ppt;*.pptx;*.pps");
    EXPECT_EQ(first.ExcludeWords(), "backup");
    EXPECT_TRUE(first.WatchSubFolders());
    EXPECT_EQ(first.DestFormatText, "-1=PDF Files(*.pdf)");
    EXPECT_EQ(first.State, WatchState::Idle);
    EXPECT_FALSE(rows[1].Checked);
    // Each loaded row gets its own Id.
    EXPECT_NE(rows[0].Id, rows[1].Id);

    // Four-line records carry no sub-folder or format line, so those fields read as "No" and
    // empty.
    Write("1\r\n/a\r\n/outa\r\n*.ppt\r\n1\r\n/b\r\n/outb\r\n*.pps\r\n1\r\n/c\r\n/outc\r\n*.pdf\r\n");
    rows = Load();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2].ConvertTo, "/outc");
    EXPECT_EQ(rows[2].Filters(), "*.pdf");
    EXPECT_EQ(rows[2].SubFolderText, "No");  // missing reads as No
    EXPECT_TRUE(rows[2].DestFormatText.isEmpty());
}

TEST_F(WatchListFileTest, SaveWritesTheCurrentLayout)
{
    WatchList list;
    // An empty list still saves a header with a count of zero, and that file loads back as no
    // rows.
    ASSERT_TRUE(SaveWatchList(m_path, list));
    EXPECT_EQ(Read(), "record count2=0\r\n");
    EXPECT_TRUE(Load().isEmpty());

    AddWatchEntry(list, true, "/in/drop", "[With Same File Tree]/out[Specified File]mmddyy*", "*.ppt;*.pptx;*.pps",
                  "backup", "Yes", "-1=PDF Files(*.pdf)");
    // The sub-folder text "whatever" is saved as "No", which is what kRow2 holds.
    AddWatchEntry(list, false, "/in/two", "Same File Path", "*.pdf", "", "whatever", "-6=PNG Files(*.png)");
    ASSERT_TRUE(SaveWatchList(m_path, list));
    EXPECT_EQ(Read(), "record count2=2\r\n" + kRow1 + kRow2);

    // Adding a row makes it the one selected row and the focused one, here index 2.
    AddWatchEntry(list, true, "/x", "/y", "*.ppt", "old;backup", "No", "");
    EXPECT_EQ(list.Rows.last().FileFilterText, "<-old;backup->*.ppt");
    EXPECT_EQ(list.FocusedIndex, 2);
    EXPECT_FALSE(list.Rows[0].Selected);
    EXPECT_TRUE(list.Rows[2].Selected);
}

TEST(WatchEditorChecks, EmptySourceOrRuleIsRefused)
{
    EXPECT_EQ(CheckWatchValues("", "/out"), "Source File Path can not be empty!");
    EXPECT_EQ(CheckWatchValues("/in", ""), "Destination File Path can not be empty!");
    // A destination made of a bracketed rule with no path after it is accepted.
    EXPECT_TRUE(CheckWatchValues("/in", "[With Same File Tree]").isEmpty());
}

}  // namespace
}  // namespace sw
