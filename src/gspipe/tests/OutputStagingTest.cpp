// Staged output: a private folder inside the destination folder, named with
// the run's id, so that leftovers of a killed run are certainly known as such.
#include "base/RunIdentity.h"
#include "base/tests/DeadRunId.h"
#include "gspipe/Ghostscript.h"
#include "gspipe/OutputStaging.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sw {
namespace {

using test::CorpusFile;
using test::FileBytes;
using test::DeadRunId;

// Located once and kept for every later call in this file.
QString Gs()
{
    static const QString path = LocateGhostscriptConsole();
    return path;
}

// Lists every name in the folder, hidden and system entries too, sorted by name, so leftover
// staging folders show up.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Writes a one-byte file. A failed ASSERT here only leaves this helper; the calling test goes on.
void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
}

TEST(OutputStaging, LeftoversOfGoneRunsAreRemovedAndNothingElse)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    // The first and third dash-separated fields of RunId are taken as the process id and the host
    // for building the names below.
    const QStringList own = RunId().split(u'-');
    const QString ownPid = own.at(0);
    const QString host = own.at(2);
    struct Row {
        const char* name;
        QString folder;
        bool removed;
    };
    // Only folders of a run that is gone on this host are removed: a dead id, or this process's id
    // with a different second field. The live run, another host and a name that is no run id all
    // stay.
    const Row rows[] = {
        {"process gone", ".slidewright-" + DeadRunId() + "-a1", true},
        {"process id reused", ".slidewright-" + ownPid + "-1-" + host + "-b2", true},
        {"live run", ".slidewright-" + RunId() + "-c3", false},
        {"another machine", ".slidewright-" + DeadRunId().section(u'-', 0, 1) + "-0badc0de-d4", false},
        {"not a run id", ".slidewright-notes", false},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(QDir().mkdir(dir.filePath(row.folder)));
        Touch(dir.filePath(row.folder + "/deck-01.png"));
    }
    // A link named like a gone run's folder is not followed.
    Touch(elsewhere.filePath("keep.png"));
    const QString link = ".slidewright-" + DeadRunId() + "-e5";
    // A link to another folder, named like a gone run's folder, must remain a link, and the file
    // behind it must stay untouched.
    ASSERT_TRUE(QFile::link(elsewhere.path(), dir.filePath(link)));

    // A conversion into the folder is what removes the leftovers, so this one run triggers the
    // cleanup checked below.
    ASSERT_EQ(RunGhostscript(Gs(), CorpusFile("colorcir.ps"), dir.filePath("c.pdf"),
                             "ghostscript= -sDEVICE=pdfwrite -r72"),
              "");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QFileInfo::exists(dir.filePath(row.folder)), !row.removed);
    }
    EXPECT_TRUE(QFileInfo(dir.filePath(link)).isSymLink());
    EXPECT_TRUE(QFile::exists(elsewhere.filePath("keep.png")));
    EXPECT_TRUE(FileBytes(dir.filePath("c.pdf")).startsWith("%PDF-"));
}

// The staged name is the final name: a destination name that fits the
// file system (255 bytes) is written, page files too.
TEST(OutputStaging, LongNamesAreWrittenWhenTheyFit)
{
    struct Row {
        QString destination;
        QString options;
        QString written;
    };
    const QString pdf = "ghostscript= -sDEVICE=pdfwrite -r72";
    const QString png = "ghostscript= -sDEVICE=png16m -r10 \r\nfilenameformat=-%02d.png";
    // The names measure 244 bytes, 255 bytes, and 252 bytes (124 two-byte ü plus ".pdf"). The page
    // file is 248 + "-01.png" = 255 bytes.
    const QString a244 = QString(240, u'a') + ".pdf";
    const QString b255 = QString(251, u'b') + ".pdf";
    const QString umlauts = QString(124, QChar(0xfc)) + ".pdf";  // 252 bytes in UTF-8
    const QString pages(248, u'c');
    const Row rows[] = {
        {a244, pdf, a244},
        {b255, pdf, b255},
        {umlauts, pdf, umlauts},
        {pages + ".png", png, pages + "-01.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.written.toUtf8().size());
        // Guards the table itself: each final name must fit in 255 bytes.
        ASSERT_LE(row.written.toUtf8().size(), 255);
        QTemporaryDir dir;
        EXPECT_EQ(RunGhostscript(Gs(), CorpusFile("colorcir.ps"), dir.filePath(row.destination), row.options),
                  "");
        // Only the final file remains; no staging folder is left beside it.
        EXPECT_EQ(Entries(dir.path()), QStringList{row.written});
    }
}

TEST(OutputStaging, StagingPathsAreKnown)
{
    const QString id = RunId();
    // A path counts as staging only when its folder carries a run id and the path names an entry
    // inside it, not the folder itself.
    EXPECT_TRUE(IsStagingPath("/out/.slidewright-" + id + "-x1/deck.pdf"));
    EXPECT_FALSE(IsStagingPath("/out/deck.pdf"));
    EXPECT_FALSE(IsStagingPath("/out/.slidewright-notes/deck.pdf"));
    EXPECT_FALSE(IsStagingPath("/out/.slidewright-" + id + "-x1"));
}

}  // namespace
}  // namespace sw
