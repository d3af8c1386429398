#include "app/ManualList.h"
#include "naming/FileFinder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace sw {
namespace {

TEST(ManualListTest, SubFolderTextIsBuiltAndReadBack)
{
    struct Case {
        bool subFolders;
        QString mask;
        QString words;
        QString text;
        // What the row reads back; differs from the input where the text cannot carry it.
        bool readSubFolders;
        QString readMask;
        QString readWords;
    } cases[] = {
        {true, "*.ppt", "old;backup", "Convert(*.ppt)<-old;backup->", true, "*.ppt", "old;backup"},
        {false, "*.ppt\n*.pptx", "", "No Convert(*.ppt\n*.pptx)", false, "*.ppt\n*.pptx", ""},
        {true, "", "", "Convert()", true, "", ""},
        // The mask ends at its first ")".
        {true, "a).ppt", "", "Convert(a).ppt)", true, "a", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ManualItem item;
        item.subFolderText = BuildSubFolderText(c.subFolders, c.mask, c.words);
        EXPECT_EQ(item.subFolderText, c.text);
        EXPECT_EQ(item.IncludeSubFolders(), c.readSubFolders);
        EXPECT_EQ(item.Mask(), c.readMask);
        EXPECT_EQ(item.ExcludeWords(), c.readWords);
    }
}

TEST(ManualListTest, RowTextsWithoutTheirMarkersReadAsNothing)
{
    ManualItem item;
    for (const QString& text : {QString(), QString("Convert(*.ppt"), QString("Convert*.ppt)<-old")}) {
        SCOPED_TRACE(text.toStdString());
        item.subFolderText = text;
        EXPECT_TRUE(item.Mask().isEmpty());
        EXPECT_TRUE(item.ExcludeWords().isEmpty());
    }
    item.subFolderText.clear();
    EXPECT_FALSE(item.IncludeSubFolders());  // a file row
}

class AddManualItemTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ManualList list;
    QString message;

    QString MakeFile(const QString& name, const QByteArray& data)
    {
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }
};

TEST_F(AddManualItemTest, FileRowCarriesSizeTimeAndType)
{
    const QString path = MakeFile("talk.pptx", QByteArray(1234, 'x'));
    ASSERT_TRUE(AddManualItem(list, false, path, "Same File Path", "ignored", "ignored", true, &message));
    ASSERT_EQ(list.size(), 1);
    const ManualItem& row = list.first();
    EXPECT_FALSE(row.checked);
    EXPECT_EQ(row.sourcePath, path);
    EXPECT_EQ(row.convertTo, "Same File Path");
    EXPECT_TRUE(row.subFolderText.isEmpty());
    EXPECT_EQ(row.sizeText, "1234");
    EXPECT_EQ(row.modifyTime, GetFileTimeText(path));
    EXPECT_FALSE(row.modifyTime.isEmpty());
    EXPECT_EQ(row.typeName, GetFileTypeName(path).left(80));
    EXPECT_FALSE(row.typeName.isEmpty());
    EXPECT_TRUE(message.isEmpty());
}

TEST_F(AddManualItemTest, FolderRowCarriesTheSubFolderTextOnly)
{
    // Only file names are tested for "~".
    const QString folder = dir.path() + "/~work";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(AddManualItem(list, true, folder, "/out", "*.ppt\n*.pptx", "old", true, &message));
    ASSERT_EQ(list.size(), 1);
    const ManualItem& row = list.first();
    EXPECT_TRUE(row.checked);
    EXPECT_EQ(row.subFolderText, "Convert(*.ppt\n*.pptx)<-old->");
    EXPECT_EQ(row.typeName, GetFileTypeName(folder).left(80));
    EXPECT_TRUE(row.sizeText.isEmpty());
    EXPECT_TRUE(row.modifyTime.isEmpty());
}

TEST_F(AddManualItemTest, RefusedPaths)
{
    const QString missing = dir.path() + "/gone.ppt";
    EXPECT_FALSE(AddManualItem(list, true, missing, "Same File Path", {}, {}, false, &message));
    EXPECT_EQ(message, "Error, \"" + missing + "\" is not exists!");
    EXPECT_FALSE(AddManualItem(list, true, missing, "Same File Path", {}, {}, false));  // no message wanted

    message.clear();
    const QString lockFile = MakeFile("~$talk.pptx", "lock");
    EXPECT_FALSE(AddManualItem(list, true, lockFile, "Same File Path", {}, {}, false, &message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(AddManualItemTest, SamePathTwiceGivesTwoRowsInOrder)
{
    const QString a = MakeFile("a.ppt", "a");
    const QString b = MakeFile("b.ppt", "bb");
    ASSERT_TRUE(AddManualItem(list, true, b, "Same File Path", {}, {}, false));
    ASSERT_TRUE(AddManualItem(list, true, a, "Same File Path", {}, {}, false));
    ASSERT_TRUE(AddManualItem(list, true, b, "Same File Path", {}, {}, false));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].sourcePath, b);
    EXPECT_EQ(list[1].sourcePath, a);
    EXPECT_EQ(list[2].sourcePath, b);
}

}  // namespace
}  // namespace sw
