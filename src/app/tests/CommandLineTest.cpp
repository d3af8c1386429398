/*
 * Checks how the command-line parser turns argument lists into a CommandLineRequest: the source
 * folder and file mask, the switches that fill in the run's settings, the error texts that end a
 * run, and which password source is kept. Each test parses from the same start settings through
 * Parse. The fixture makes a fresh temporary folder the current directory, so relative sources
 * resolve inside it and existence checks see only the files a test creates. The last test checks
 * which argument lists open the windows instead of running a conversion.
 */
#include "app/CommandLine.h"
#include "app/Startup.h"
#include "gspipe/FormatCatalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sw;

namespace {

// Every parse starts from format index 0 and text delimiter -1, so an expected value that differs
// from these can only come from a switch; for example "/t:2" turns the -1 into 2.
CommandLineRequest Parse(const QStringList& args)
{
    ManualSettings start;
    start.formatIndex = 0;
    start.textDelimit = -1;
    return ParseCommandLine(args, DefaultFormatCatalogue(), start);
}

// Sources must exist at least in their first folder: each test works in a
// fresh folder of its own, which is also the current directory.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An invalid temporary folder stops the test here, before the current directory is changed
        // to it.
        ASSERT_TRUE(root.isValid());
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(root.path()));
    }
    // Puts back the directory saved in SetUp, so later tests do not start inside this test's
    // temporary folder, which is removed with the fixture.
    void TearDown() override { QDir::setCurrent(previous); }

    // Absolute path of a name inside the test's folder; the name need not exist.
    QString At(const QString& name) const { return root.filePath(name); }

    QTemporaryDir root;
    QString previous;
};

}  // namespace

TEST_F(CommandLine, ParameterCountLeavesOutStartOptions)
{
    EXPECT_EQ(ConversionParameterCount({}), 0);
    // Start options, repeated or mixed, count for nothing; only "/in/" below is a conversion
    // parameter.
    EXPECT_EQ(ConversionParameterCount({"/min", "-Embedding", "/min", "--watch"}), 0);
    EXPECT_EQ(ConversionParameterCount({"/min", "/in/"}), 1);
}

TEST_F(CommandLine, SourceArgumentIsAFolderAndAMask)
{
    struct Case {
        QString arg, folder, mask;
    };
    // Folders come back with a trailing slash, so relative sources are expected as the current
    // folder plus "/".
    const QString cwd = QDir::currentPath() + "/";
    // A real file and a real folder whose names begin with "-" let the last two cases be read as
    // paths rather than switches.
    QFile("-sDEVICE=x.pdf").open(QIODevice::WriteOnly);
    QDir().mkdir("-dir");
    const Case cases[] = {
        {At("in/"), At("in/"), "*.ppt"},
        {At("in"), cwd, "*.ppt"},  // the last name is taken as a mask
        {At("in/*.pptx"), At("in/"), "*.pptx"},
        {At("in/q3 deck.pptx"), At("in/"), "q3 deck.pptx"},
        {"talks/*.pdf;*.ps", cwd + "talks/", "*.pdf;*.ps"},
        // Beginning with "-" but a real path.
        {"-sDEVICE=x.pdf", cwd, "-sDEVICE=x.pdf"},
        {"-dir/*.pdf", cwd + "-dir/", "*.pdf"},
    };
    for (const Case& c : cases) {
        // Each argument is parsed alone, so one case's source cannot carry into the next.
        const CommandLineRequest r = Parse({c.arg});
        EXPECT_TRUE(r.fatalErrors.isEmpty()) << c.arg.toStdString();
        EXPECT_EQ(r.sourceFolder, c.folder) << c.arg.toStdString();
        EXPECT_EQ(r.fileMask, c.mask) << c.arg.toStdString();
    }
    // A later source replaces an earlier one.
    EXPECT_EQ(Parse({At("a/x.pdf"), At("b/y.pdf")}).sourceFolder, At("b/"));
}

TEST_F(CommandLine, SwitchesSetTheRunsValues)
{
    const CommandLineRequest r = Parse({At("in/"), "/f:-6", "/S", "/e:old;backup", "/p:PassWord", "/d:/out",
                                        "/t:2", "/sr:3", "/prf:2", "/pluginsave"});
    EXPECT_TRUE(r.fatalErrors.isEmpty());
    // A negative format number counts from one: here -6 selects index 5.
    EXPECT_EQ(r.settings.formatIndex, 5);
    EXPECT_TRUE(r.subFolders);
    EXPECT_EQ(r.excludeWords, "old;backup");
    EXPECT_EQ(r.settings.openPassword, "PassWord");
    EXPECT_EQ(r.rule, "/out");
    EXPECT_EQ(r.settings.textDelimit, 2);
    // The one /sr:3 switch both turns on the appointed sheet and sets its number.
    EXPECT_TRUE(r.settings.appointedSheet);
    EXPECT_EQ(r.settings.sheet, 3);
    // /prf:2 turns on the page range with only its start; the end stays 0.
    EXPECT_TRUE(r.settings.pagesFromTo);
    EXPECT_EQ(r.settings.pageFrom, 2);
    EXPECT_EQ(r.settings.pageTo, 0);
    // The single /pluginsave switch sets both plugin flags.
    EXPECT_TRUE(r.settings.runPlugin);
    EXPECT_TRUE(r.settings.pluginSave);

    // Without /d: or /dfn: the rule is the fixed text "Same File Path".
    EXPECT_EQ(Parse({At("in/a.ppt")}).rule, "Same File Path");
    // The destination file replaces /d: and its name is taken literally.
    EXPECT_EQ(Parse({At("in/a.ppt"), "/d:/x", "/dfn:/out/Result.pdf"}).rule,
              "/out/[Specified File]\"Result.pdf\"");
    EXPECT_TRUE(Parse({"/?"}).showHelp);
}

TEST_F(CommandLine, BadValuesEndTheRunWithErrors)
{
    struct Case {
        QStringList args;
        QStringList errors;
    };
    // An unknown format gives two errors, the second because no destination format is left; the
    // value keeps its leading blank, which shows as the double space in "File Format  -10".
    const Case cases[] = {
        {{"/f:99"}, {"Error, File Format 99 do not exist!", "Error, Cann't get Destination File Format!"}},
        {{"/f: -10"}, {"Error, File Format  -10 do not exist!", "Error, Cann't get Destination File Format!"}},
        {{"/t:x"}, {"Error, Source Text File Delimited Format must be integer!"}},
        {{"/t:9"}, {"Error, Source Text File Delimited Format must be between 0 and 6!"}},
        {{"/sr:x"}, {"Error, Sheet Range x must be integer!"}},
        {{"/prt:1.5"}, {"Error, Page Range 1.5 must be integer!"}},
    };
    // Each case is copied, so prepending the source changes the copy and not the const table; with
    // a valid source, the only errors left come from the switch.
    for (Case c : cases) {
        c.args.prepend(At("in/"));
        EXPECT_EQ(Parse(c.args).fatalErrors, c.errors) << c.args.join(' ').toStdString();
    }
    // "/f:" is found anywhere in an argument; its value starts after the third character.
    EXPECT_EQ(Parse({"x/f:-1"}).fatalErrors.size(), 2);
}

// Switch-like text that is no switch, and a switch without its value, end
// the run before anything is chosen to convert.
TEST_F(CommandLine, UnknownSwitchesAndMissingValuesAreErrors)
{
    struct Case {
        QStringList args;
        QString error;
    };
    // A source in the test's folder, so every error below comes from the other argument.
    const QString source = At("in/*.ps");
    // "/S:" is not the /S switch, and an absolute path that does not exist is no source, so both
    // are reported as unknown; a switch ending in ":" with nothing after it, or a final
    // --password-file, needs a value.
    const Case cases[] = {
        {{"--frobnicate"}, "Error, --frobnicate is neither a switch nor an existing path!"},
        {{source, "/zzz"}, "Error, /zzz is neither a switch nor an existing path!"},
        {{"/zzz", "/s"}, "Error, /zzz is neither a switch nor an existing path!"},
        {{source, "-x"}, "Error, -x is neither a switch nor an existing path!"},
        {{source, "/S:"}, "Error, /S: is neither a switch nor an existing path!"},
        {{source, "/nowhere-at-all/x.ppt"}, "Error, /nowhere-at-all/x.ppt is neither a switch nor an existing path!"},
        {{source, "/f:"}, "Error, Switch /f: needs a value!"},
        {{source, "/D:"}, "Error, Switch /D: needs a value!"},
        {{source, "/dfn:"}, "Error, Switch /dfn: needs a value!"},
        {{source, "/e:"}, "Error, Switch /e: needs a value!"},
        {{source, "/ef:"}, "Error, Switch /ef: needs a value!"},
        {{source, "/p:"}, "Error, Switch /p: needs a value!"},
        {{source, "/prt:"}, "Error, Switch /prt: needs a value!"},
        {{source, "--password-file"}, "Error, Switch --password-file needs a value!"},
        {{source, "--password-file="}, "Error, Switch --password-file= needs a value!"},
    };
    for (const Case& c : cases) {
        const CommandLineRequest r = Parse(c.args);
        // Exactly one error is expected for each case, so a second message would also fail it.
        EXPECT_EQ(r.fatalErrors, QStringList{c.error}) << c.args.join(' ').toStdString();
    }
    // The first error ends the reading: a later source is not taken.
    EXPECT_FALSE(Parse({"--frobnicate", source}).haveSource);
}

TEST_F(CommandLine, LastPasswordSourceWins)
{
    // Three password sources in order: the file, given last, is kept, and neither the typed
    // password nor the file turns on stdin.
    CommandLineRequest r = Parse({At("in/"), "/p:Typed", "--password-file", "/run/pw/f:1"});
    EXPECT_TRUE(r.fatalErrors.isEmpty());
    EXPECT_EQ(r.passwordFile, "/run/pw/f:1");  // the file's path, not a format switch
    EXPECT_FALSE(r.passwordFromStdin);

    // A typed password after the file clears the file, so the order of the arguments decides.
    r = Parse({At("in/"), "--password-file=pw.txt", "/p:Typed"});
    EXPECT_EQ(r.passwordFile, "");
    EXPECT_EQ(r.settings.openPassword, "Typed");

    // --password-stdin after the file clears it too, and the two-argument form of --password-file
    // leaves the source untouched.
    r = Parse({At("in/"), "--password-file", "pw.txt", "--password-stdin"});
    EXPECT_EQ(r.passwordFile, "");
    EXPECT_TRUE(r.passwordFromStdin);
    EXPECT_EQ(r.sourceFolder, At("in/"));
}

// Which starts open the windows: none, "/min" alone, or "--add FILE..." of
// the desktop's "Open with"; anything else is a command-line run.
TEST(WindowedStart, NoArgumentsMinOrAddOpenTheWindows)
{
    // --add opens the windows only as the first argument, with or without files after it; a file
    // first, or --watch, is a command-line run.
    const struct {
        QStringList arguments;
        bool windowed;
    } cases[] = {
        {{}, true},
        {{"/min"}, true},
        {{"/min", "/MIN"}, true},
        {{"--add", "/in/a.pptx", "/in/b.ppt"}, true},
        {{"--add"}, true},
        {{"/in/a.pptx"}, false},
        {{"/in/a.pptx", "/min"}, false},
        {{"/in/a.pptx", "--add"}, false},
        {{"--watch"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sw::IsWindowedStart(c.arguments), c.windowed) << c.arguments.join(' ').toStdString();
}
