#include "watch/WatchExecution.h"

#include "convert/ConversionContext.h"
#include "watch/FileSystemWatcher.h"
#include "WatchTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace sw {
namespace {

using test::CountFiles;
using test::SmallPdf;
using test::Touch;
using test::WaitUntil;

const QString kPng = QStringLiteral("-6=PNG Files(*.png)");
const QString kPdf = QStringLiteral("-1=PDF Files(*.pdf)");

QByteArray PsPage(int page)
{
    return "/Helvetica findfont 24 scalefont setfont 72 700 moveto (Page " + QByteArray::number(page)
           + ") show showpage\n";
}

// A PostScript file of the given number of pages, written in one go.
void WritePs(const QString& path, int pages)
{
    QByteArray ps = "%!PS\n";
    for (int page = 1; page <= pages; ++page)
        ps += PsPage(page);
    Touch(path, ps);
}

int PdfPages(const QString& path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished(30000);
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

class WatchExecutionTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_FALSE(SmallPdf().isEmpty()) << "gs could not make the test PDF";
        m_ctx = std::make_unique<ConversionContext>(m_dir.path() + "/home");
        m_exec = std::make_unique<WatchExecution>(*m_ctx, m_list);
        QObject::connect(m_exec.get(), &WatchExecution::fileHandled, [this](const QString&) { ++m_handled; });
    }
    void TearDown() override
    {
        m_exec.reset();
        m_ctx.reset();
    }

    QString Dir(const QString& name)
    {
        const QString path = m_dir.path() + "/" + name;
        QDir().mkpath(path);
        return path;
    }

    // Adds and starts a row; returns once its folder is being watched.
    qint64 Watch(const QString& source, const QString& out, const QString& filters, const QString& exclude = {},
                 const QString& format = kPng, bool subFolders = false)
    {
        const qint64 id = AddWatchEntry(m_list, true, source, out, filters, exclude, subFolders ? "Yes" : "No", format).Id;
        bool watching = false;
        auto c = QObject::connect(m_exec.get(), &WatchExecution::rowWatching,
                                  [&](qint64 row, const QString&) { watching = watching || row == id; });
        EXPECT_TRUE(m_exec->StartWatchEntry(*m_list.FindById(id)));
        EXPECT_TRUE(WaitUntil([&] { return watching; }, 5000));
        QObject::disconnect(c);
        return id;
    }

    int Successes() const
    {
        int n = 0;
        for (const QString& line : m_ctx->log.DayLogLines())
            n += line.contains("successfully convert") ? 1 : 0;
        return n;
    }
    int Errors() const { return m_ctx->log.ErrorLines().size(); }
    QString ErrorText() const { return m_ctx->log.ErrorLines().join("\n"); }

    // Serves the event loop until the queue has been idle for a while.
    void Settle(int handled, int timeoutMs = 60000)
    {
        EXPECT_TRUE(WaitUntil([&] { return m_handled >= handled; }, timeoutMs)) << m_handled << " of " << handled;
        WaitUntil([] { return false; }, 800);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ConversionContext> m_ctx;
    WatchList m_list;
    std::unique_ptr<WatchExecution> m_exec;
    int m_handled = 0;
};

// A writer that takes three seconds over ten pieces: one conversion, and
// it starts only once the whole file is there. Both writers that keep the
// file open and writers that reopen it for every piece.
TEST_F(WatchExecutionTest, SlowWriterGetsOneConversionOfTheWholeFile)
{
    const QString in = Dir("in");
    const QString out = Dir("out");
    const qint64 id = Watch(in, out, "*.pdf");
    qint64 sizeAtStart = -1;
    QString converting;
    QObject::connect(m_exec.get(), &WatchExecution::rowChanged, [&](qint64 row) {
        const WatchEntry* entry = m_list.FindById(row);
        if (entry && entry->State == WatchState::Converting) {
            converting = entry->ConvertingPath;
            sizeAtStart = QFileInfo(converting).size();
        }
    });
    const QByteArray pdf = SmallPdf();

    for (const bool keepOpen : {true, false}) {
        SCOPED_TRACE(keepOpen ? "kept open" : "reopened per piece");
        const QString path = in + (keepOpen ? "/open.pdf" : "/reopen.pdf");
        const int before = Successes();
        std::atomic<bool> done{false};
        std::thread writer([&] {
            QFile file(path);
            const int piece = (pdf.size() + 9) / 10;
            for (int i = 0; i < 10; ++i) {
                if (!file.isOpen())
                    file.open(QIODevice::WriteOnly | QIODevice::Append);
                file.write(pdf.mid(i * piece, piece));
                file.flush();
                if (!keepOpen)
                    file.close();
                if (i < 9)
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
            file.close();
            done = true;
        });
        const int handledBefore = m_handled;
        EXPECT_TRUE(WaitUntil([&] { return done && m_handled > handledBefore; }, 20000));
        writer.join();
        WaitUntil([] { return false; }, 1000);
        EXPECT_EQ(Successes() - before, 1) << ErrorText().toStdString();
        EXPECT_EQ(converting, path);
        EXPECT_EQ(sizeAtStart, pdf.size());
    }
    EXPECT_EQ(Errors(), 0) << ErrorText().toStdString();
    EXPECT_EQ(m_list.FindById(id)->State, WatchState::Watching);
}

// Five pages written one a second, the writer closing and reopening the
// file between pieces: the default quiet time takes the pauses for one
// change, converted once, with every page.
TEST_F(WatchExecutionTest, ReopeningWriterGetsOneConversionWithAllPages)
{
    const QString in = Dir("in");
    const QString out = Dir("out");
    Watch(in, out, "*.ps", {}, kPdf);
    const QString path = in + "/deck.ps";
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int page = 1; page <= 5; ++page) {
            QFile file(path);
            file.open(QIODevice::WriteOnly | QIODevice::Append);
            file.write((page == 1 ? QByteArray("%!PS\n") : QByteArray()) + PsPage(page));
            file.close();
            if (page < 5)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        done = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return done && m_handled > 0; }, 30000));
    writer.join();
    // Time for a second conversion, should one be coming.
    WaitUntil([] { return false; }, m_exec->QuietTimeMs() + 1000);
    EXPECT_EQ(m_handled, 1);
    EXPECT_EQ(Successes(), 1) << ErrorText().toStdString();
    EXPECT_EQ(Errors(), 0) << ErrorText().toStdString();
    EXPECT_EQ(PdfPages(out + "/deck.pdf"), 5);
}

// A file that changes after its conversion is converted again, once per
// settled change, also when the change comes while it is being converted;
// the destination ends with the final content.
TEST_F(WatchExecutionTest, FileChangedAfterItsConversionIsConvertedAgain)
{
    m_exec->SetQuietTimeMs(500);
    const QString in = Dir("in");
    const QString out = Dir("out");
    const QString path = in + "/deck.ps";
    const QString pdf = out + "/deck.pdf";
    Watch(in, out, "*.ps", {}, kPdf);

    WritePs(path, 1);
    Settle(1);
    EXPECT_EQ(PdfPages(pdf), 1);

    WritePs(path, 3);
    Settle(2);
    EXPECT_EQ(PdfPages(pdf), 3);

    bool rewritten = false;
    QObject::connect(m_exec.get(), &WatchExecution::rowChanged, [&](qint64 row) {
        const WatchEntry* entry = m_list.FindById(row);
        if (!rewritten && entry && entry->State == WatchState::Converting) {
            rewritten = true;
            WritePs(path, 5);
        }
    });
    WritePs(path, 4);
    Settle(4);
    EXPECT_TRUE(rewritten);
    EXPECT_EQ(m_handled, 4);
    EXPECT_EQ(Successes(), 4) << ErrorText().toStdString();
    EXPECT_EQ(PdfPages(pdf), 5);
    EXPECT_EQ(Errors(), 0) << ErrorText().toStdString();
}

// What must not be converted is passed over; what fails is logged once and
// dropped, never retried.
TEST_F(WatchExecutionTest, SkippedAndFailingFilesAreHandledOnce)
{
    const QString out = Dir("out");
    const QString good = Dir("good");
    const QString badMask = Dir("badmask");
    const QString badFormat = Dir("badformat");
    Watch(good, out, "*.pdf", "backup", kPng, true);
    Watch(badMask, out, "*.pdf", "[");
    Watch(badFormat, out, "*.pdf", {}, "-99=Nothing(*.none)");

    const QByteArray pdf = SmallPdf();
    Touch(good + "/~lock.pdf", pdf);
    QDir().mkpath(good + "/Old Backups");
    Touch(good + "/Old Backups/x.pdf", pdf);
    Touch(good + "/gone.pdf", pdf);
    QFile::remove(good + "/gone.pdf");
    Touch(good + "/ok.pdf", pdf);
    Touch(badMask + "/a.pdf", pdf);
    Touch(badFormat + "/b.pdf", pdf);

    Settle(4);
    EXPECT_EQ(Successes(), 1);
    EXPECT_EQ(CountFiles(out, "*.png"), 1);
    ASSERT_EQ(Errors(), 2) << ErrorText().toStdString();
    EXPECT_TRUE(ErrorText().contains(badMask + "/a.pdf"));
    EXPECT_TRUE(ErrorText().contains(badFormat + "/b.pdf"));
    EXPECT_TRUE(ErrorText().contains("-1"));  // "Destination file format -1 does not exist!"
    EXPECT_EQ(m_exec->QueuedCount(), 0);
}

// A file queued for a row that is deleted before its turn is dropped; the
// other rows go on with their own settings.
TEST_F(WatchExecutionTest, FileOfDeletedRowIsDropped)
{
    const QString a = Dir("a");
    const QString b = Dir("b");
    const QString outA = Dir("outA");
    const QString outB = Dir("outB");
    const qint64 rowA = Watch(a, outA, "*.pdf");
    Watch(b, outB, "*.pdf");

    // A's file waits out its quiet time in the queue; the row is deleted
    // meanwhile, as the window would.
    const QByteArray pdf = SmallPdf();
    Touch(a + "/queued.pdf", pdf);
    ASSERT_TRUE(WaitUntil([&] { return m_exec->QueuedCount() == 1; }, 5000));
    for (WatchEntry& row : m_list.Rows)
        row.Selected = row.Id == rowA;
    m_exec->DeleteSelectedRows();
    Touch(b + "/kept.pdf", pdf);
    Settle(2);
    EXPECT_EQ(CountFiles(outA, "*.png"), 0);
    EXPECT_EQ(CountFiles(outB, "*.png"), 1);
    EXPECT_EQ(Errors(), 0) << ErrorText().toStdString();

    Touch(b + "/later.pdf", pdf);
    Settle(3);
    EXPECT_EQ(CountFiles(outB, "*.png"), 2);
}

// 300 files at once: each converted exactly once, and the event loop keeps
// turning all through. Two workers may finish in the same turn, so the turn
// is looked for across every few handled files rather than between each two.
TEST_F(WatchExecutionTest, ThreeHundredFilesAtOnceEachConvertedOnce)
{
    const QString in = Dir("in");
    const QString out = Dir("out");
    Watch(in, out, "*.pdf");
    int beats = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++beats; });
    heartbeat.start(0);
    QList<int> beatsAtHandled;
    QObject::connect(m_exec.get(), &WatchExecution::fileHandled, [&](const QString&) { beatsAtHandled << beats; });

    const QByteArray pdf = SmallPdf();
    for (int i = 0; i < 300; ++i)
        Touch(in + QStringLiteral("/f%1.pdf").arg(i, 3, 10, QLatin1Char('0')), pdf);

    Settle(300, 300000);
    heartbeat.stop();
    EXPECT_EQ(CountFiles(out, "*.png"), 300);
    EXPECT_EQ(Successes(), 300);
    EXPECT_EQ(Errors(), 0) << ErrorText().toStdString();
    EXPECT_EQ(m_handled, 300);
    constexpr int kSpan = 4;
    for (int i = kSpan; i < beatsAtHandled.size(); ++i)
        ASSERT_GT(beatsAtHandled[i], beatsAtHandled[i - kSpan]) << "no event-loop turn before file " << i;
}

}  // namespace
}  // namespace sw
