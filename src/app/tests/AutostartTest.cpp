/*
 * Tests the desktop autostart entry. They cover how the Exec line quotes a program path, that
 * writing replaces an earlier entry, that removing deletes it, that a value with a line break is
 * refused without touching the file, and that the entry path follows XDG_CONFIG_HOME.
 */
#include "app/Autostart.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sw {
namespace {

// Returns an empty string when the file cannot be opened.
QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Gives the value of the first "Exec=" line, or an empty string when there is none.
QString ExecLine(const QString& text)
{
    for (const QString& line : text.split(u'\n'))
        if (line.startsWith(QStringLiteral("Exec=")))
            return line.mid(5);
    return {};
}

TEST(Autostart, ExecLineQuotesEveryPathSoItStaysOneArgument)
{
    // The expected values are raw strings. A % is doubled, while $, ` and " each get a backslash,
    // and that backslash is itself doubled in the stored value.
    const struct {
        QString path;
        QString exec;
    } cases[] = {
        {"/usr/bin/slidewright", R"("/usr/bin/slidewright")"},
        {"/opt/my apps/slidewright", R"("/opt/my apps/slidewright")"},
        // Field codes and the shell's specials stay literal.
        {"/opt/100%/sw", R"("/opt/100%%/sw")"},
        {"/opt/$HOME/`id`/sw", R"("/opt/\\$HOME/\\`id\\`/sw")"},
        {R"(/opt/a"b/sw)", R"("/opt/a\\"b/sw")"},
        // A backslash is escaped for the quoting and again for the key's value.
        {R"(/opt/a\b/sw)", R"("/opt/a\\\\b/sw")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(ExecLine(AutostartEntryText(c.path)), c.exec);
    }
}

TEST(Autostart, WriteReplacesRemoveDeletesAndControlCharactersAreRefused)
{
    QTemporaryDir home;
    const QString entry = home.filePath("config/autostart/slidewright.desktop");

    // Writing twice checks that the second write replaces the first Exec line.
    EXPECT_EQ(WriteAutostartEntry(entry, "/old/slidewright"), QString());
    EXPECT_EQ(WriteAutostartEntry(entry, "/usr/bin/slidewright"), QString());
    const QString text = ReadText(entry);
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_EQ(ExecLine(text), R"("/usr/bin/slidewright")");

    // A line break would smuggle a key of its own into the entry.
    EXPECT_FALSE(WriteAutostartEntry(entry, "/tmp/x\nHidden=true").isEmpty());
    // The refused write leaves the earlier entry unchanged.
    EXPECT_EQ(ExecLine(ReadText(entry)), R"("/usr/bin/slidewright")");

    EXPECT_EQ(RemoveAutostartEntry(entry), QString());
    EXPECT_FALSE(QFile::exists(entry));
    // Removing an entry that does not exist is not an error.
    EXPECT_EQ(RemoveAutostartEntry(entry), QString());  // already gone
}

TEST(Autostart, EntryPathFollowsXdgConfigHome)
{
    QTemporaryDir config;
    // The variable is saved and restored so later tests see the same environment; an empty saved
    // value unsets it.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    EXPECT_EQ(AutostartEntryPath(), config.path() + "/autostart/slidewright.desktop");
    if (saved.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

}  // namespace
}  // namespace sw
