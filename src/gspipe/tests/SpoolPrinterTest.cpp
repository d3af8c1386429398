/*
 * Checks the private spool folder behind the PostScript printer and how spool file names derive
 * from the destination path.
 */
#include "base/RunFolder.h"
#include "gspipe/SpoolPrinter.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace sw {
namespace {

TEST(SpoolPrinter, PrivateFolderMadeOncePerProcess)
{
    EXPECT_EQ(PostScriptPrinterName(), "QM Printer");
    ASSERT_EQ(EnsurePostScriptPrinter(), "");
    const QString folder = SpoolFolder();
    // In the process's own run folder, so it goes with it.
    EXPECT_EQ(folder, RunFolder() + "/spool");
    EXPECT_TRUE(RunFolder().startsWith(QDir::tempPath() + "/slidewright-"));
    struct stat st {};
    // lstat does not follow a link, so the mode and owner checked belong to the folder itself:
    // accessible only by the current user.
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());
    ASSERT_EQ(EnsurePostScriptPrinter(), "");
    EXPECT_EQ(SpoolFolder(), folder);

    // Removed behind our back (a temp cleaner): made again.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_EQ(EnsurePostScriptPrinter(), "");
    EXPECT_TRUE(QFileInfo(SpoolFolder()).isDir());
}

TEST(SpoolPrinter, SpoolFileNamedAfterDestination)
{
    const QString folder = SpoolFolder();
    // The spool name is the destination's base name with commas turned into spaces and its last
    // suffix replaced by .pdf. A dot in a folder name is ignored, and a name without a suffix just
    // gains .pdf.
    EXPECT_EQ(PostScriptTempFile("/out/a,b.v2.png"), folder + "/a b.v2.pdf");
    EXPECT_EQ(PostScriptTempFile("/out.d/deck"), folder + "/deck.pdf");
    EXPECT_EQ(PostScriptTempFile("/out/deck.pdf"), folder + "/deck.pdf");
}

}  // namespace
}  // namespace sw
