#include "CliFixture.h"

#include "app/ManualList.h"
#include "base/Language.h"
#include "naming/DestinationRule.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

using namespace clitest;

const QString kBuildLocale = QFileInfo(kBinary).absolutePath() + QStringLiteral("/locale");

class LanguageRunTest : public CliFixture {};

TEST_F(LanguageRunTest, StoredLanguageAppliesToACommandLineRun)
{
    WriteSetting(QStringLiteral("Language"), QStringLiteral("de"));
    PutText(QStringLiteral("in/a.ps"), "%!PS\nshowpage\n");
    const CliRun run = Exec({In(QStringLiteral("in/*.ps")), QStringLiteral("/zzz")});
    EXPECT_TRUE(run.err.contains(QStringLiteral("Fehler, /zzz ist weder ein Schalter noch ein vorhandener Pfad!")))
        << run.err.toStdString();
    EXPECT_NE(run.exitCode, 0);
}

// Rows and rules are written under one language and read under another:
// what goes into files stays English, and rows in the interface language
// are still understood.
TEST_F(LanguageRunTest, MarkersReadTheSameAfterSwitching)
{
    for (const char* code : {"de", "fr"}) {
        ASSERT_TRUE(SetInterfaceLanguage(QString::fromLatin1(code), kBuildLocale).isEmpty());
        ASSERT_NE(Tr("Convert"), QStringLiteral("Convert")) << code << ": catalogue not built";
        const QString stored = BuildSubFolderText(true, QStringLiteral("*.ppt"), QString());
        EXPECT_EQ(stored, QStringLiteral("Convert(*.ppt)"));
        EXPECT_EQ(SameFilePathText(), QStringLiteral("Same File Path"));
        EXPECT_EQ(SameFileTreeMarker(), QStringLiteral("[With Same File Tree]"));
        // Shown in the interface language.
        EXPECT_EQ(SubFolderCaption(stored), Tr("Convert") + QStringLiteral("(*.ppt)"));
        EXPECT_EQ(SubFolderCaption(QStringLiteral("No Convert(*)")), Tr("No Convert") + QStringLiteral("(*)"));

        const struct {
            QString text;
            bool subFolders;
        } rows[] = {
            {stored, true},
            {BuildSubFolderText(false, QStringLiteral("*"), QString()), false},
            {Tr("Convert") + QStringLiteral("(*)"), true},
            {Tr("No Convert") + QStringLiteral("(*)"), false},
        };
        for (const auto& row : rows) {
            ManualItem item;
            item.subFolderText = row.text;
            EXPECT_EQ(item.IncludeSubFolders(), row.subFolders) << row.text.toStdString();
            EXPECT_EQ(item.Mask(), row.text.section(u'(', 1).section(u')', 0, 0));
        }
    }
    SetInterfaceLanguage(QStringLiteral("en"), kBuildLocale);
}

}  // namespace
}  // namespace sw
