/*
 * Tests ProgramSettings and IniFile against real files in a fresh temporary folder for each test,
 * driving Load, Write and WriteBool and then comparing the exact bytes left in set.ini. The
 * expected bytes show the rules the writers keep: CRLF line endings even when the input used LF, a
 * blank line between sections, and keys kept in the order they first appeared. A ProgramSettings
 * is built on the folder and loaded before its fields are read or written.
 */
#include "base/IniFile.h"
#include "app/ProgramSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace sw {
namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns from the helper alone, so a failed open is reported while
// the calling test carries on.
void WriteAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Hidden entries are listed too and sorted by name, so any stray temporary or backup file beside
// set.ini would break the comparison.
QStringList EntriesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// These are the nine keys and values a first Load adds when the section is absent, each line
// ending in CRLF.
const QByteArray kFirstStart =
    "[Quillmark\\Slidewright]\r\n"
    "Add to Right Popup Menu=1\r\n"
    "Auto Run At Startup=0\r\n"
    "Auto Start Watch When Run=1\r\n"
    "Minimized TrayIcon=0\r\n"
    "Auto Check Update Information=0\r\n"
    "Delete Source File After Conversion=0\r\n"
    "Create Log File=1\r\n"
    "Manual Destination File Format=-1\r\n"
    "Text File Delimited Format=-1\r\n";

// Each test gets its own QTemporaryDir, which is removed with the fixture, so no test sees
// another's set.ini.
class SettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString IniPath() const { return dir.path() + QStringLiteral("/set.ini"); }
};

TEST_F(SettingsTest, FirstStartWritesTheNineKeysExactly)
{
    ProgramSettings settings(dir.path());
    EXPECT_EQ(settings.FilePath(), IniPath());
    settings.Load();
    EXPECT_EQ(ReadAll(IniPath()), kFirstStart);
    // The single entry proves Load leaves no temporary or backup file behind.
    EXPECT_EQ(EntriesIn(dir.path()), QStringList{"set.ini"});

    // A second start reads the file and leaves it as it is.
    ProgramSettings again(dir.path());
    again.Load();
    EXPECT_TRUE(again.createLogFile);
    EXPECT_TRUE(again.autoStartWatch);
    EXPECT_EQ(again.textFileDelimitedFormat, -1);
    EXPECT_EQ(ReadAll(IniPath()), kFirstStart);
}

TEST_F(SettingsTest, FirstStartAddsTheSectionBesideOtherSections)
{
    // The input uses LF, yet the result rewrites it with CRLF and puts a blank line before the new
    // section.
    WriteAll(IniPath(), "[Other]\nKeep Me=yes\n");
    ProgramSettings(dir.path()).Load();
    EXPECT_EQ(ReadAll(IniPath()), "[Other]\r\nKeep Me=yes\r\n\r\n" + kFirstStart);
}

TEST_F(SettingsTest, LoadWithoutCreateLeavesNoFile)
{
    ProgramSettings settings(dir.path());
    // Passing false reads defaults without creating the file, and createLogFile then keeps its
    // default of on.
    settings.Load(false);
    EXPECT_FALSE(QFile::exists(IniPath()));
    EXPECT_TRUE(settings.createLogFile);
}

TEST_F(SettingsTest, StoredValuesAreReadWithoutWritingBack)
{
    // Spacing is trimmed around keys and values, so "Create Log File = 0 " reads as off and " :99
    // " as ":99".
    const QByteArray stored =
        "[quillmark\\slidewright]\n"  // sections and keys compare without case
        "Add to Right Popup Menu=0\n"
        "Language=de\n"
        "Auto Run At Startup=2\n"
        "Auto Start Watch When Run=0\n"
        "Minimized TrayIcon=yes\n"
        "Auto Check Update Information=\n"
        "delete source file after conversion=1\n"
        "Create Log File = 0 \n"
        "Manual Destination File Format=-6\n"
        "Text File Delimited Format=3\n"
        "Ghostscript Path=/opt/gs/bin/gs\n"
        "Ghostscript Time Limit=60\n"
        "Conversion Time Limit=0\n"
        "Office Restart After Conversions=many\n"
        "Office Display= :99 \n";
    WriteAll(IniPath(), stored);
    ProgramSettings settings(dir.path());
    settings.Load();

    EXPECT_FALSE(settings.addToRightPopupMenu);
    EXPECT_EQ(settings.language, "de");
    EXPECT_TRUE(settings.autoRunAtStartup);  // any value but 0 is on
    EXPECT_FALSE(settings.autoStartWatch);
    EXPECT_TRUE(settings.minimizedTrayIcon);
    EXPECT_FALSE(settings.autoCheckUpdate);  // empty keeps the default
    EXPECT_TRUE(settings.deleteSourceAfterConversion);
    EXPECT_FALSE(settings.createLogFile);
    // The format is kept as text, not parsed to a number.
    EXPECT_EQ(settings.manualDestinationFormat, "-6");
    EXPECT_EQ(settings.textFileDelimitedFormat, 3);
    EXPECT_EQ(settings.ghostscriptPath, "/opt/gs/bin/gs");
    EXPECT_EQ(settings.ghostscriptTimeLimit, 60);
    EXPECT_EQ(settings.conversionTimeLimit, 300);  // not positive: default
    EXPECT_EQ(settings.officeRestartAfter, 200);   // not a number: default
    EXPECT_EQ(settings.ServiceSettingsFromOptions().limits.officeDisplay, ":99");
    // The file is byte for byte unchanged, LF endings included, because reading alone never
    // rewrites it.
    EXPECT_EQ(ReadAll(IniPath()), stored);
}

TEST_F(SettingsTest, UnreadableFileEndsTheLoadSilently)
{
    // A folder named set.ini cannot be opened as a file, yet neither Load nor WriteBool fails or
    // replaces it, and the fields keep their defaults.
    ASSERT_TRUE(QDir(dir.path()).mkdir("set.ini"));
    ProgramSettings settings(dir.path());
    settings.Load();
    settings.WriteBool("Create Log File", false);
    EXPECT_TRUE(QFileInfo(IniPath()).isDir());
    EXPECT_EQ(EntriesIn(dir.path()), QStringList{"set.ini"});
    EXPECT_EQ(settings.textFileDelimitedFormat, -1);
}

TEST_F(SettingsTest, WriteChangesOneKeyAndKeepsEverythingElse)
{
    // Covered here are a comment line, a key the program does not know, and a value holding '='
    // that must survive a rewrite.
    WriteAll(IniPath(),
             "; written by hand\n"
             "[Quillmark\\Slidewright]\n"
             "Create Log File=1\n"
             "Future Option=7\n"
             "\n"
             "[Other\\Section]\n"
             "Some Key=x=y\n");
    ProgramSettings settings(dir.path());
    settings.Load();
    settings.WriteBool("Create Log File", false);
    settings.Write("Manual Destination File Format", "-6");

    EXPECT_FALSE(settings.createLogFile);
    EXPECT_EQ(settings.manualDestinationFormat, "-6");
    // A new key is added at the end of its own section, before the blank line that separates it
    // from the next section.
    EXPECT_EQ(ReadAll(IniPath()),
              "; written by hand\r\n"
              "[Quillmark\\Slidewright]\r\n"
              "Create Log File=0\r\n"
              "Future Option=7\r\n"
              "Manual Destination File Format=-6\r\n"
              "\r\n"
              "[Other\\Section]\r\n"
              "Some Key=x=y\r\n");
    EXPECT_EQ(EntriesIn(dir.path()), QStringList{"set.ini"});
}

TEST_F(SettingsTest, WriteStartsFromTheFileOnDiskSoOtherInstancesKeepTheirChanges)
{
    ProgramSettings first(dir.path());
    ProgramSettings second(dir.path());
    first.Load();
    // Both instances load before either writes, so the second write keeps the first only if each
    // write reads the file again.
    second.Load();
    first.WriteBool("Minimized TrayIcon", true);
    second.WriteBool("Delete Source File After Conversion", true);

    ProgramSettings reader(dir.path());
    reader.Load();
    EXPECT_TRUE(reader.minimizedTrayIcon);
    EXPECT_TRUE(reader.deleteSourceAfterConversion);
}

TEST_F(SettingsTest, ChosenFormatSurvivesARestart)
{
    {
        // The inner scope destroys this instance, so the restarted one must find the value on
        // disk.
        ProgramSettings settings(dir.path());
        settings.Load();
        settings.Write("Manual Destination File Format", "-6");
    }
    ProgramSettings restarted(dir.path());
    restarted.Load();
    EXPECT_EQ(restarted.manualDestinationFormat, "-6");
}

TEST(IniFileTest, KeysAndSectionsAreStoredVerbatim)
{
    QTemporaryDir dir;
    IniFile ini(dir.path() + "/a.ini");
    // Loading a file that does not exist yet succeeds with no sections.
    ASSERT_TRUE(ini.Load());
    ini.SetValue("A\\B", "Key With Blanks", "C:\\x y");
    ini.SetValue("A\\B", "Text", "two\nlines");  // a line break cannot split the entry
    ASSERT_TRUE(ini.Save());

    IniFile back(dir.path() + "/a.ini");
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(back.Sections(), QStringList{"A\\B"});
    // The lookup ignores case, but Keys returns the stored spelling in the order written.
    EXPECT_EQ(back.Keys("a\\b"), (QStringList{"Key With Blanks", "Text"}));
    EXPECT_EQ(back.Value("A\\B", "key with blanks"), "C:\\x y");
    EXPECT_EQ(back.Value("A\\B", "Text"), "two lines");
    EXPECT_EQ(back.Value("A\\B", "Missing", "fallback"), "fallback");
    EXPECT_EQ(back.ToBytes(), "[A\\B]\r\nKey With Blanks=C:\\x y\r\nText=two lines\r\n");
}

}  // namespace
}  // namespace sw
