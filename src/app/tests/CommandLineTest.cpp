#include "app/CommandLine.h"
#include "gspipe/FormatCatalogue.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace sw;

namespace {

CommandLineRequest Parse(const QStringList& args)
{
    ManualSettings start;
    start.formatIndex = 0;
    start.textDelimit = -1;
    return ParseCommandLine(args, DefaultFormatCatalogue(), start);
}

}  // namespace

TEST(CommandLine, ParameterCountLeavesOutStartOptions)
{
    EXPECT_EQ(ConversionParameterCount({}), 0);
    EXPECT_EQ(ConversionParameterCount({"/min", "-Embedding", "/min", "--watch"}), 0);
    EXPECT_EQ(ConversionParameterCount({"/min", "/in/"}), 1);
}

TEST(CommandLine, SourceArgumentIsAFolderAndAMask)
{
    struct Case {
        QString arg, folder, mask;
    };
    const QString cwd = QDir::currentPath() + "/";
    const Case cases[] = {
        {"/in/", "/in/", "*.ppt"},
        {"/in", "/", "*.ppt"},  // the last name is taken as a mask
        {"/in/*.pptx", "/in/", "*.pptx"},
        {"/in/q3 deck.pptx", "/in/", "q3 deck.pptx"},
        {"talks/*.pdf;*.ps", cwd + "talks/", "*.pdf;*.ps"},
        {"-sDEVICE=x.pdf", cwd, "-sDEVICE=x.pdf"},
    };
    for (const Case& c : cases) {
        const CommandLineRequest r = Parse({c.arg});
        EXPECT_EQ(r.sourceFolder, c.folder) << c.arg.toStdString();
        EXPECT_EQ(r.fileMask, c.mask) << c.arg.toStdString();
    }
    // A later source replaces an earlier one.
    EXPECT_EQ(Parse({"/a/x.pdf", "/b/y.pdf"}).sourceFolder, "/b/");
}

TEST(CommandLine, SwitchesSetTheRunsValues)
{
    const CommandLineRequest r = Parse({"/in/", "/f:-6", "/S", "/e:old;backup", "/p:PassWord", "/d:/out",
                                        "/t:2", "/sr:3", "/prf:2", "/pluginsave"});
    EXPECT_TRUE(r.fatalErrors.isEmpty());
    EXPECT_EQ(r.settings.formatIndex, 5);
    EXPECT_TRUE(r.subFolders);
    EXPECT_EQ(r.excludeWords, "old;backup");
    EXPECT_EQ(r.settings.openPassword, "PassWord");
    EXPECT_EQ(r.rule, "/out");
    EXPECT_EQ(r.settings.textDelimit, 2);
    EXPECT_TRUE(r.settings.appointedSheet);
    EXPECT_EQ(r.settings.sheet, 3);
    EXPECT_TRUE(r.settings.pagesFromTo);
    EXPECT_EQ(r.settings.pageFrom, 2);
    EXPECT_EQ(r.settings.pageTo, 0);
    EXPECT_TRUE(r.settings.runPlugin);
    EXPECT_TRUE(r.settings.pluginSave);

    EXPECT_EQ(Parse({"/in/a.ppt"}).rule, "Same File Path");
    // The destination file replaces /d: and its name is taken literally.
    EXPECT_EQ(Parse({"/in/a.ppt", "/d:/x", "/dfn:/out/Result.pdf"}).rule,
              "/out/[Specified File]\"Result.pdf\"");
    EXPECT_TRUE(Parse({"/?"}).showHelp);
}

TEST(CommandLine, BadValuesEndTheRunWithErrors)
{
    struct Case {
        QStringList args;
        QStringList errors;
    };
    const Case cases[] = {
        {{"/in/", "/f:99"}, {"Error, File Format 99 do not exist!", "Error, Cann't get Destination File Format!"}},
        {{"/in/", "/f: -10"}, {"Error, File Format  -10 do not exist!", "Error, Cann't get Destination File Format!"}},
        {{"/in/", "/t:x"}, {"Error, Source Text File Delimited Format must be integer!"}},
        {{"/in/", "/t:9"}, {"Error, Source Text File Delimited Format must be between 0 and 6!"}},
        {{"/in/", "/sr:x"}, {"Error, Sheet Range x must be integer!"}},
        {{"/in/", "/prt:1.5"}, {"Error, Page Range 1.5 must be integer!"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.args).fatalErrors, c.errors) << c.args.join(' ').toStdString();
    // "/f:" is found anywhere in an argument; its value starts after the third character.
    EXPECT_EQ(Parse({"x/f:-1"}).fatalErrors.size(), 2);
}
