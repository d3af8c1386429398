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
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace sw;

namespace {

const QString kCorpus = QStringLiteral(SLIDEWRIGHT_CORPUS_DIR);

struct FakeState {
    QList<PrintJob> jobs;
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
    void TearDown() override { SetCurrentHost(nullptr); }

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
