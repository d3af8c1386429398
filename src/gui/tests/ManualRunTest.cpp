/*
 * Runs real conversions from the main window's manual tab. The fixture builds a FormMain with the
 * collectors, notes whether the progress bar ever reached its maximum, and records each non-empty
 * status panel text seen on batch status changes. Tests start a run, wait for it to end within a
 * bound, and check output files, row outcomes, log text and messages. One test covers a good and a
 * failing presentation plus double clicks. The other stops a run stuck in an endless PostScript
 * loop and then runs again.
 */
#include "gui/FormMain.h"
#include "gui/ManualListModel.h"
#include "gui/ManualTab.h"
#include "gui/tests/GuiTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableView>

namespace sw {
namespace {

// Conversions from the window with the real office and Ghostscript.
class ManualRunTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        window = std::make_unique<FormMain>(*ctx);
        window->setUrlOpener(Opener());
        window->setMessageShower(Shower());
        tab = window->manualTab();
        // What the progress bar and the status panel went through.
        QObject::connect(tab->progressBar(), &QProgressBar::valueChanged, [this](int value) {
            // value > 0 keeps an empty bar (maximum 0, value 0) from counting as the end. The bar
            // is back at 0 after the run, so reaching the end must be noted as it happens.
            if (value > 0 && value == tab->progressBar()->maximum())
                progressReachedEnd = true;
        });
        QObject::connect(&ctx->batch, &BatchRun::statusChanged, [this](const QString&) {
            // The panel text is read rather than the signal's argument, and empty texts are
            // skipped, since the panel is empty again once the run ends.
            if (!tab->statusPanel()->text().isEmpty())
                statusTexts.append(tab->statusPanel()->text());
        });
    }

    // The window goes first because it holds a reference to the context that the base teardown
    // resets.
    void TearDown() override
    {
        window.reset();
        GuiTest::TearDown();
    }

    // Adds a checked row with the given rule as its destination. A refusal fails the test and
    // prints the model's reason.
    void AddRow(const QString& path, const QString& rule)
    {
        QString message;
        ASSERT_TRUE(tab->model()->addItem(true, path, rule, {}, {}, false, &message)) << message.toStdString();
    }

    // The run goes on behind the window: wait for its end, bounded against a hang.
    bool WaitForRunEnd() { return QTest::qWaitFor([&] { return !tab->running(); }, 300000); }

    std::unique_ptr<FormMain> window;
    ManualTab* tab = nullptr;
    bool progressReachedEnd = false;
    QStringList statusTexts;
};

// The good file yields its PDF and a success line. The bad one gives an error line, a Failed
// outcome with a tooltip and exactly one error message. While the run lasts, Convert is disabled,
// Stop is enabled and the first row shows Waiting.
TEST_F(ManualRunTest, ConvertsAPresentationAndEachRowShowsItsOutcome)
{
    const QString good = PutCorpus("minimal.pptx", "in/minimal.pptx");
    const QString bad = PutCorpus("Divino_Revelado.pptx", "in/Divino_Revelado.pptx");
    const QString out = Work("out");
    AddRow(good, out);
    AddRow(bad, out);

    tab->convertAction()->trigger();
    EXPECT_TRUE(tab->running());
    EXPECT_FALSE(tab->convertAction()->isEnabled());
    EXPECT_TRUE(tab->stopAction()->isEnabled());
    EXPECT_EQ(tab->model()->outcome(0), ManualListModel::Outcome::Waiting);
    ASSERT_TRUE(WaitForRunEnd());

    EXPECT_TRUE(QFile::exists(out + "/minimal.pdf"));
    EXPECT_FALSE(QFile::exists(out + "/Divino_Revelado.pdf"));
    const QString log = tab->logBox()->toPlainText();
    EXPECT_TRUE(log.contains("successfully convert " + good + " to " + out + "/minimal.pdf")) << log.toStdString();
    EXPECT_TRUE(log.contains("Error, Cann't convert " + bad)) << log.toStdString();

    EXPECT_TRUE(progressReachedEnd);
    EXPECT_EQ(tab->progressBar()->value(), 0);
    ASSERT_FALSE(statusTexts.isEmpty());
    EXPECT_TRUE(statusTexts.first().contains("Converting")) << statusTexts.first().toStdString();
    EXPECT_TRUE(tab->statusPanel()->text().isEmpty());

    EXPECT_EQ(tab->model()->outcome(0), ManualListModel::Outcome::Converted);
    EXPECT_EQ(tab->model()->outcome(1), ManualListModel::Outcome::Failed);
    const QString tip = tab->model()->index(1, ManualListModel::ResultColumn).data(Qt::ToolTipRole).toString();
    EXPECT_FALSE(tip.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("error: Cann't Convert, error reason is \"")) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(bad));

    // A double click opens a converted row's output; a failed row has none.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTableView* view = tab->view();
    // The failed row goes first and must open nothing, so a single opened URL proves that the
    // converted row's double click opened its PDF.
    for (int row : {1, 0}) {
        const QRect cell = view->visualRect(tab->model()->index(row, ManualListModel::SizeColumn));
        // As the desktop sends it: a click, then the double click.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(out + "/minimal.pdf"));
}

// An endless PostScript loop holds the only conversion slot, so the second file never starts.
// Drops are refused while running, Stop marks both rows Failed, and a later run without the
// looping row completes.
TEST_F(ManualRunTest, StopEndsTheRunAndDropsAreRefusedMeanwhile)
{
    // One conversion at a time, so that the second file still waits when
    // the first one never ends.
    ctx->settings.parallelConversions = 1;
    // ApplySettings is called so the one-slot limit set on the settings takes effect for this run.
    ctx->ApplySettings();
    const QString looping = PutText("in/forever.ps", "%!PS\n{ 1 pop } loop\n");
    const QString later = PutCorpus("colorcir.ps", "in/later.ps");
    const QString out = Work("out");
    AddRow(looping, out);
    AddRow(later, out);

    tab->convertAction()->trigger();
    // Waits until the looping file shows in the status panel, so the drop and Stop meet a run in
    // progress.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->statusPanel()->text().contains("forever.ps"); }, 60000));
    EXPECT_FALSE(tab->dropPaths({later}));
    EXPECT_EQ(tab->model()->rowCount(), 2);

    tab->stopAction()->trigger();
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_TRUE(tab->convertAction()->isEnabled());
    EXPECT_FALSE(tab->stopAction()->isEnabled());
    EXPECT_FALSE(QFile::exists(out + "/later.pdf"));
    EXPECT_EQ(tab->model()->outcome(0), ManualListModel::Outcome::Failed);
    EXPECT_EQ(tab->model()->outcome(1), ManualListModel::Outcome::Failed);
    EXPECT_TRUE(tab->logBox()->toPlainText().contains("2 files were not converted"))
        << tab->logBox()->toPlainText().toStdString();

    // The next run works as ever.
    tab->model()->setChecked({0}, false);
    messages.clear();
    tab->convertAction()->trigger();
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_TRUE(QFile::exists(out + "/later.pdf"));
    EXPECT_EQ(messages, QStringList{"info: OK, Convert Complete!"});
}

}  // namespace
}  // namespace sw
