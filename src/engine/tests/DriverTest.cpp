// The driver's logic with a stand-in host that "renders" by copying a real
// PDF into the spool file; Ghostscript is the real one.
#include "engine/ConversionRequest.h"
#include "engine/Driver.h"
#include "engine/Host.h"
#include "gspipe/Ghostscript.h"
#include "gspipe/SpoolPrinter.h"

#include "base/tests/QtApp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace sw;

namespace {

const QString kCorpus = QStringLiteral(SLIDEWRIGHT_CORPUS_DIR);

struct FakeState {
    QList<PrintJob> jobs;
    QList<SaveJob> saves;
    QString saveError;
    QString connectError;
    QString printError;
    int connects = 0;
};

class FakeHost : public Host {
public:
    explicit FakeHost(FakeState& s) : m_s(s) {}
    bool Available(QString&) override { return true; }
    bool Connect(QString& message) override
    {
        ++m_s.connects;
        message = m_s.connectError;
        return message.isEmpty();
    }
    void Release() override {}
    QString VersionText() override { return "7.4.7.2"; }
    QString PrintToSpool(const PrintJob& job) override
    {
        m_s.jobs << job;
        // A host that fails may have written part of the spool already.
        QFile::copy(kCorpus + "/annots.pdf", job.spoolFile);
        return m_s.printError;
    }

    QString SaveNative(const SaveJob& job) override
    {
        m_s.saves << job;
        // A host that fails may have written part of the file already.
        if (!job.target.isEmpty()) {
            QFile out(job.target);
            if (out.open(QIODevice::WriteOnly))
                out.write("saved by the office");
        }
        return m_s.saveError;
    }

private:
    FakeState& m_s;
};

const QString kPdfOptions = "\r\ntextdelimit=0\r\nghostscript= -sDEVICE=pdfwrite -r72\r\n";

}  // namespace

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(InitGhostscriptPipeline().isEmpty());
        SetCurrentHost(std::make_unique<FakeHost>(state));
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath("talk.pptx");
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not really a presentation");
    }
    void TearDown() override
    {
        SetCurrentHost(nullptr);
        SetHostKind("powerpoint");
    }

    FakeState state;
    QTemporaryDir dir;
    QString source;
};

TEST_F(DriverTest, PresentationGoesThroughHostSpoolAndGhostscript)
{
    const QString dest = dir.filePath("talk.pdf");
    QString message;
    ASSERT_TRUE(ConvertDocument(source, dest, "-1", kPdfOptions + "openpassword=x\r\n", message))
        << message.toStdString();
    ASSERT_EQ(state.jobs.size(), 1);
    const PrintJob& job = state.jobs.first();
    EXPECT_EQ(job.source, source);
    EXPECT_TRUE(job.readOnly);
    EXPECT_TRUE(job.spoolFile.startsWith(SpoolFolder() + "/"));
    EXPECT_TRUE(job.spoolFile.endsWith("/talk.pdf"));
    // The spool file is removed after a successful output step.
    EXPECT_FALSE(QFile::exists(job.spoolFile));
    QFile out(dest);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.read(5).startsWith("%PDF-"));
}

TEST_F(DriverTest, OptionsReachTheHost)
{
    QString message;
    const QString options = "\r\nopenpassword=Pw d\r\nrunpluginsave\r\ntextdelimit=0\r\n"
                            "ghostscript= -sDEVICE=pdfwrite\r\npagerangefromdelimit=2\r\n"
                            "pagerangetodelimit=5\r\nsheetrangedelimit=3\r\n";
    ConvertDocument(source, dir.filePath("o.pdf"), "-1", options, message);
    ASSERT_EQ(state.jobs.size(), 1);
    const PrintJob& job = state.jobs.first();
    EXPECT_EQ(job.openPassword, "Pw d");
    EXPECT_FALSE(job.readOnly);  // the plugin macro is to save the source
    EXPECT_EQ(job.pageFrom, 2);
    EXPECT_EQ(job.pageTo, 5);
    EXPECT_EQ(job.sheet, 3);
}

TEST_F(DriverTest, FailuresAreMessagesAndLeaveNoOutput)
{
    QString message;
    // A destination folder that does not exist: no host is touched.
    EXPECT_FALSE(ConvertDocument(source, dir.filePath("missing/x.pdf"), "-1", kPdfOptions, message));
    EXPECT_EQ(message, dir.filePath("missing") + " directory do not exist");
    EXPECT_EQ(state.connects, 0);

    state.connectError = "office gone";
    EXPECT_FALSE(ConvertDocument(source, dir.filePath("a.pdf"), "-1", kPdfOptions, message));
    EXPECT_EQ(message, "office gone");

    state.connectError.clear();
    state.printError = "the file is damaged";
    EXPECT_FALSE(ConvertDocument(source, dir.filePath("b.pdf"), "-1", kPdfOptions, message));
    EXPECT_EQ(message, "the file is damaged");
    EXPECT_FALSE(QFile::exists(dir.filePath("b.pdf")));

    // A code that is not a number leaves as an exception for the caller.
    EXPECT_THROW(ConvertDocument(source, dir.filePath("c.pdf"), "abc", kPdfOptions, message),
                 std::invalid_argument);
}

TEST_F(DriverTest, PageDescriptionSourcesSkipTheHost)
{
    QString message;
    ASSERT_TRUE(ConvertDocument(kCorpus + "/annots.pdf", dir.filePath("direct.pdf"), "-1", kPdfOptions, message))
        << message.toStdString();
    EXPECT_EQ(state.connects, 0);
    EXPECT_TRUE(state.jobs.isEmpty());
}

TEST_F(DriverTest, BracketsUseACopyAndTheBracketFreeDestination)
{
    const QString bracketed = dir.filePath("a[1].pdf");
    ASSERT_TRUE(QFile::copy(kCorpus + "/annots.pdf", bracketed));
    const auto sum = [](const QString& p) {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = sum(bracketed);
    QString message;
    ASSERT_TRUE(ConvertDocument(bracketed, dir.filePath("out[1].pdf"), "-1", kPdfOptions, message))
        << message.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("out(1).pdf")));
    EXPECT_FALSE(QFile::exists(dir.filePath("out[1].pdf")));
    // The caller's file is untouched and no copy is left anywhere.
    EXPECT_EQ(sum(bracketed), before);
    EXPECT_FALSE(QFile::exists(dir.filePath("a(1).pdf")));
    EXPECT_FALSE(QFile::exists(SpoolFolder() + "/a(1).pdf"));
}

// The spool of an encrypted document holds its decrypted pages: it never
// outlives the conversion, whichever step fails.
TEST_F(DriverTest, SpoolIsRemovedWhateverTheOutcome)
{
    struct Row {
        const char* name;
        QString printError;
        QString options;
    };
    const Row rows[] = {
        {"success", "", kPdfOptions},
        {"office fails", "the file is damaged", kPdfOptions},
        {"Ghostscript fails", "", "\r\nghostscript= -sDEVICE=nosuchdevice\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        state.jobs.clear();
        state.printError = row.printError;
        QString message;
        ConvertDocument(source, dir.filePath("s.pdf"), "-1", row.options + "openpassword=x\r\n", message);
        ASSERT_EQ(state.jobs.size(), 1);
        EXPECT_FALSE(QFile::exists(state.jobs.first().spoolFile));
        EXPECT_EQ(QDir(SpoolFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST_F(DriverTest, NativeCodesAreSavedByTheHostThroughStaging)
{
    const QString dest = dir.filePath("deck.pptx");
    QString message;
    ASSERT_TRUE(ConvertDocument(source, dest, "24", "\r\nrunplugin\r\ntextdelimit=0\r\n", message))
        << message.toStdString();
    EXPECT_TRUE(state.jobs.isEmpty());  // no rendering, no Ghostscript
    ASSERT_EQ(state.saves.size(), 1);
    const SaveJob& job = state.saves.first();
    EXPECT_EQ(job.format.filter, "Impress MS PowerPoint 2007 XML");
    EXPECT_TRUE(job.readOnly);
    EXPECT_TRUE(job.pluginModule.endsWith("/plugin.bas"));
    // The host writes into a staging folder beside the destination, never at its name.
    EXPECT_NE(job.target, dest);
    EXPECT_EQ(QFileInfo(job.target).fileName(), "deck.pptx");
    QFile out(dest);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), "saved by the office");

    // Remapped before the host sees it: 17 is saved as 19, one BMP per slide.
    state.saves.clear();
    ConvertDocument(source, dir.filePath("talk.jpg"), "17", kPdfOptions, message);
    ASSERT_EQ(state.saves.size(), 1);
    EXPECT_EQ(state.saves.first().format.filter, "image/bmp");
}

TEST_F(DriverTest, NativeFailuresLeaveNothingBehind)
{
    QString message;
    // A number the office has no filter for: named, and no office is started.
    EXPECT_FALSE(ConvertDocument(source, dir.filePath("t.potm"), "27", kPdfOptions, message));
    EXPECT_TRUE(message.contains("27")) << message.toStdString();
    EXPECT_EQ(state.connects, 0);

    state.saveError = "the office refused";
    EXPECT_FALSE(ConvertDocument(source, dir.filePath("t.odp"), "35", kPdfOptions, message));
    EXPECT_EQ(message, "the office refused");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"talk.pptx"});

    // The text host's -4 writes nothing and removes an old destination.
    state.saveError.clear();
    SetHostKind("word");
    const QString old = dir.filePath("old.doc");
    QFile(old).open(QIODevice::WriteOnly);
    ASSERT_TRUE(ConvertDocument(source, old, "-4", kPdfOptions, message)) << message.toStdString();
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_EQ(state.saves.last().format.kind, NativeFormat::Kind::NoOutput);
}
