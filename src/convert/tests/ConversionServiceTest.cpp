#include "convert/ConversionContext.h"
#include "convert/OptionBlockBuilder.h"
#include "engine/tests/OfficeTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sw;
using namespace sw::officetest;

namespace {

// The "emb" column of pdffonts for every font of the file.
QStringList FontEmbedding(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {QStringLiteral("--"), pdf});
    p.waitForFinished(60000);
    QStringList column;
    const QRegularExpression row(QStringLiteral("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"));
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        const auto m = row.match(line);
        if (m.hasMatch())
            column << m.captured(1);
    }
    return column;
}

class ConversionServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(Out());
        m_conv = std::make_unique<ConversionContext>(m_dir.filePath("home"));
    }

    QString Out() const { return m_dir.filePath("out"); }

    ConversionJob Job(const QString& corpusFile, const QString& destinationName, int formatIndex = 0)
    {
        ConversionJob job;
        job.source = Corpus(corpusFile);
        job.destination = Out() + u'/' + destinationName;
        job.formatCode = FormatCodeAt(m_conv->catalogue, formatIndex);
        job.options = BuildOptionBlock(m_conv->settings, m_conv->catalogue, m_conv->gsSettings, formatIndex);
        return job;
    }

    void SetWorkers(int n)
    {
        ServiceSettings settings = m_conv->service.settings();
        settings.parallelConversions = n;
        m_conv->service.setSettings(settings);
    }

    // Runs the main thread's event loop until the service has finished.
    bool WaitForRun(QSignalSpy& finished, int timeoutMs = 600000)
    {
        return finished.count() > 0 || finished.wait(timeoutMs);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ConversionContext> m_conv;
};

}  // namespace

// The main thread is never blocked: a timer keeps firing all through the
// conversion of a 42-slide deck.
TEST_F(ConversionServiceTest, MainThreadKeepsServingEventsDuringAConversion)
{
    SetWorkers(1);
    QSignalSpy finished(&m_conv->service, &ConversionService::runFinished);
    int beats = 0;
    qint64 longestGapMs = 0;
    QElapsedTimer sinceBeat;
    QTimer heartbeat;
    heartbeat.setInterval(20);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        if (beats > 0)
            longestGapMs = std::max(longestGapMs, sinceBeat.elapsed());
        sinceBeat.restart();
        ++beats;
    });
    heartbeat.start();
    QElapsedTimer run;
    run.start();
    m_conv->service.submit(Job("PPT95.ppt", "PPT95.pdf"));
    ASSERT_TRUE(WaitForRun(finished));
    const qint64 runMs = run.elapsed();
    heartbeat.stop();

    EXPECT_EQ(finished.first().at(0).toInt(), 0) << m_conv->log.ErrorLines().join('\n').toStdString();
    EXPECT_EQ(PdfPages(Out() + "/PPT95.pdf"), 42);
    // At least one beat in every second of the run, and no gap near the
    // length of the conversion itself.
    EXPECT_GE(beats, runMs / 1000);
    EXPECT_LT(longestGapMs, std::max<qint64>(runMs / 2, 1000));
}

// Jobs for one destination run one after the other in list order even with
// two workers, so the last one's content is what remains; other jobs run
// beside them.
TEST_F(ConversionServiceTest, SameDestinationKeepsListOrder)
{
    SetWorkers(2);
    QSignalSpy finished(&m_conv->service, &ConversionService::runFinished);
    QList<qint64> order;
    QObject::connect(&m_conv->service, &ConversionService::jobStarted,
                     [&](qint64 id, const QString&, const QString&) { order.append(id); });
    QList<qint64> done;
    QObject::connect(&m_conv->service, &ConversionService::jobFinished,
                     [&](qint64 id, const QString&) { done.append(id); });

    const qint64 first = m_conv->service.submit(Job("annots.pdf", "same.pdf"));
    const qint64 other = m_conv->service.submit(Job("minimal.pptx", "other.pdf"));
    const qint64 second = m_conv->service.submit(Job("colorcir.ps", "same.pdf"));
    ASSERT_TRUE(WaitForRun(finished));

    EXPECT_EQ(finished.first().at(0).toInt(), 0) << m_conv->log.ErrorLines().join('\n').toStdString();
    // The second job for same.pdf started only after the first had ended.
    EXPECT_LT(done.indexOf(first), done.indexOf(second));
    EXPECT_EQ(order.indexOf(other), 1);
    EXPECT_EQ(PdfPages(Out() + "/same.pdf"), 1);  // colorcir.ps, not the 6 pages of annots.pdf
    EXPECT_EQ(PdfPages(Out() + "/other.pdf"), 1);
    EXPECT_EQ(m_conv->log.DayLogLines().size(), 3);
}

// A stop ends the running office and Ghostscript calls, drops the queue,
// leaves no partial file, says how many files were not converted, and the
// next run works as ever.
TEST_F(ConversionServiceTest, StopEndsTheRunAndTheNextRunWorks)
{
    SetWorkers(1);
    QSignalSpy finished(&m_conv->service, &ConversionService::runFinished);
    QObject::connect(&m_conv->service, &ConversionService::jobStarted, &m_conv->service,
                     [this] { QTimer::singleShot(1500, &m_conv->service, &ConversionService::stop); },
                     Qt::SingleShotConnection);
    m_conv->service.submit(Job("customGeo.ppt", "customGeo.pdf"));
    m_conv->service.submit(Job("bug56240.ppt", "bug56240.pdf"));
    m_conv->service.submit(Job("42474-2.ppt", "42474-2.pdf"));
    QElapsedTimer stopping;
    stopping.start();
    ASSERT_TRUE(WaitForRun(finished, 60000));
    EXPECT_EQ(finished.first().at(0).toInt(), 3);
    EXPECT_TRUE(QDir(Out()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(Out()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    // One line for the run, none for the file that was running.
    EXPECT_EQ(m_conv->log.ErrorLines().size(), 1) << m_conv->log.ErrorLines().join('\n').toStdString();
    EXPECT_TRUE(m_conv->log.ErrorLines().join('\n').contains("3 files were not converted"))
        << m_conv->log.ErrorLines().join('\n').toStdString();

    finished.clear();
    m_conv->log.ClearErrors();
    m_conv->service.submit(Job("minimal.pptx", "after-stop.pdf"));
    ASSERT_TRUE(WaitForRun(finished));
    EXPECT_EQ(finished.first().at(0).toInt(), 0) << m_conv->log.ErrorLines().join('\n').toStdString();
    EXPECT_EQ(PdfPages(Out() + "/after-stop.pdf"), 1);
}

// Two workers at once on files of the same name from different folders:
// each keeps its own rendering, so each output has its own deck's pages.
TEST_F(ConversionServiceTest, SameFileNamesInParallelKeepTheirOwnContent)
{
    SetWorkers(2);
    QSignalSpy finished(&m_conv->service, &ConversionService::runFinished);
    const struct {
        const char* corpusFile;
        const char* folder;
        int pages;
    } decks[] = {{"layouts.pptx", "a", 10}, {"minimal.pptx", "b", 1}};
    for (const auto& deck : decks) {
        const QString folder = m_dir.filePath(deck.folder);
        QDir().mkpath(folder + "/out");
        QFile::copy(Corpus(deck.corpusFile), folder + "/deck [v2].pptx");
        ConversionJob job = Job(deck.corpusFile, "unused.pdf");
        job.source = folder + "/deck [v2].pptx";
        job.destination = folder + "/out/deck [v2].pdf";
        m_conv->service.submit(job);
    }
    ASSERT_TRUE(WaitForRun(finished));
    EXPECT_EQ(finished.first().at(0).toInt(), 0) << m_conv->log.ErrorLines().join('\n').toStdString();
    for (const auto& deck : decks)
        EXPECT_EQ(PdfPages(m_dir.filePath(deck.folder) + "/out/deck (v2).pdf"), deck.pages) << deck.folder;
}

// The office's own export is the output only when Ghostscript would add
// nothing the settings ask for; a watermark, security or a level the export
// does not write keep the Ghostscript pass.
TEST_F(ConversionServiceTest, OfficeWritesThePdfOnlyWhenGhostscriptAddsNothing)
{
    const struct {
        const char* name;
        const char* compatibility;
        bool watermark;
        bool security;
        const char* producer;
        const char* version;
    } cases[] = {
        {"plain15", "1.5", false, false, "LibreOffice", "1.5"},
        {"plain14", "1.4", false, false, "Ghostscript", "1.4"},
        {"watermark15", "1.5", true, false, "Ghostscript", "1.5"},
        {"security15", "1.5", false, true, "Ghostscript", "1.5"},
    };
    for (const auto& c : cases) {
        m_conv->gsSettings.pdfCompatibility = c.compatibility;
        m_conv->gsSettings.watermarkText = c.watermark ? QStringLiteral("DRAFT") : QString();
        m_conv->gsSettings.useSecurity = c.security;
        m_conv->gsSettings.useChangePassword = c.security;
        m_conv->gsSettings.changePassword = QStringLiteral("owner-secret");
        m_conv->gsSettings.Rebuild();
        QSignalSpy finished(&m_conv->service, &ConversionService::runFinished);
        m_conv->service.submit(Job("minimal.pptx", QString::fromLatin1(c.name) + ".pdf"));
        ASSERT_TRUE(WaitForRun(finished)) << c.name;
        const QString pdf = Out() + u'/' + c.name + ".pdf";
        EXPECT_EQ(finished.first().at(0).toInt(), 0) << c.name;
        EXPECT_TRUE(PdfInfo(pdf, "Producer").contains(c.producer)) << c.name << " " << PdfInfo(pdf, "Producer").toStdString();
        EXPECT_EQ(PdfInfo(pdf, "PDF version"), c.version) << c.name;
        EXPECT_EQ(PdfInfo(pdf, "Encrypted").startsWith("yes"), c.security) << c.name;
        EXPECT_EQ(QFileInfo(pdf).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther) << c.name;
        const QStringList embedded = FontEmbedding(pdf);
        EXPECT_FALSE(embedded.isEmpty()) << c.name;
        EXPECT_FALSE(embedded.contains("no")) << c.name;
    }
    // Nothing but the outputs is left in the destination folder.
    EXPECT_EQ(QDir(Out()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
}
