// What a hostile PostScript source can reach: Ghostscript's -dSAFER still
// lets a job read, write and delete files in its temporary folder.
#include "base/ProcessRunner.h"
#include "base/RunFolder.h"
#include "gspipe/Ghostscript.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sw {
namespace {

using test::FileBytes;

QString Gs()
{
    static const QString path = LocateGhostscriptConsole();
    return path;
}

QString PdfText(const QString& pdf)
{
    return RunConsoleCapture(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).output;
}

// The environment of a user who has no TMPDIR: Ghostscript's temporary
// folder would be /tmp, shared with every other program.
class WithoutTmpdir {
public:
    WithoutTmpdir() : m_saved(qgetenv("TMPDIR")), m_had(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qunsetenv("TMPDIR");
    }
    ~WithoutTmpdir()
    {
        if (m_had)
            qputenv("TMPDIR", m_saved);
    }

private:
    QByteArray m_saved;
    bool m_had;
};

TEST(GhostscriptSandbox, JobReachesNothingOutsideItsOwnTemporaryFolder)
{
    const WithoutTmpdir noTmpdir;
    QTemporaryDir victimDir(QStringLiteral("/tmp/sw-victims-XXXXXX"));
    ASSERT_TRUE(victimDir.isValid());
    const QString secret = victimDir.filePath("secret.txt");
    const QString victim = victimDir.filePath("victim");
    const QString written = victimDir.filePath("written");
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("TOP-SECRET-42");
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    }
    struct Row {
        const char* name;
        QString body;
    };
    const Row rows[] = {
        {"read", "(" + secret + ") (r) file 40 string readstring pop show\n"},
        {"delete", "(" + victim + ") deletefile\n"},
        {"write", "(" + written + ") (w) file dup (pwn) writestring closefile\n"},
    };
    QTemporaryDir out;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString ps = out.filePath(QString::fromLatin1(row.name) + ".ps");
        QFile f(ps);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("%!PS\n/Helvetica findfont 10 scalefont setfont 72 700 moveto\n" + row.body
                 + "(done) show showpage\n")
                    .toUtf8());
        f.close();
        const QString pdf = out.filePath(QString::fromLatin1(row.name) + ".pdf");
        const QString error = RunGhostscript(Gs(), ps, pdf, "ghostscript= -sDEVICE=pdfwrite -r72");
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(PdfText(pdf).contains("TOP-SECRET"));
    }
    EXPECT_TRUE(QFile::exists(victim));
    EXPECT_FALSE(QFile::exists(written));

    // Each run's own temporary folder went with the run.
    const QString runFolder = RunFolder();
    ASSERT_FALSE(runFolder.isEmpty());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(runFolder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(QDir(runFolder).entryList({"gs-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// A job may use its own temporary folder as Ghostscript allows: a fresh
// one inside the run folder, gone after the run.
TEST(GhostscriptSandbox, JobHasATemporaryFolderOfItsOwn)
{
    QTemporaryDir out;
    const QString ps = out.filePath("scratch.ps");
    QFile f(ps);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Makes a scratch file where Ghostscript keeps its temporary files,
    // writes and reads it back, and shows its name.
    f.write("%!PS\n/Helvetica findfont 6 scalefont setfont 20 700 moveto\n"
            "(scratch) (w) .tempfile exch dup show ( ) show\n"
            "exch dup (scratch-ok) writestring closefile (r) file 10 string readstring pop show\n"
            "showpage\n");
    f.close();
    const QString pdf = out.filePath("scratch.pdf");
    ASSERT_EQ(RunGhostscript(Gs(), ps, pdf, "ghostscript= -sDEVICE=pdfwrite -r72"), "");
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.startsWith(RunFolder() + "/gs-")) << text.toStdString();
    EXPECT_TRUE(text.contains("/tmp/scratch")) << text.toStdString();
    EXPECT_TRUE(text.contains("scratch-ok")) << text.toStdString();
    EXPECT_EQ(QDir(RunFolder()).entryList({"gs-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

}  // namespace
}  // namespace sw
