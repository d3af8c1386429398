/*
 * Drives the manual tab's add commands, drag and drop, header sorting and format setting without a
 * user. DialogAnswers watches Show events application-wide and answers each destination or folder
 * dialog on the next event loop turn with the test's callback, counting the shows. The fixture
 * shows the tab at a fixed size, routes URLs and messages into the collectors, and delivers
 * drag-enter and drop events with URL lists to the view's viewport.
 */
#include "gui/DestinationGroup.h"
#include "gui/FormGhostScriptSetting.h"
#include "gui/FormSelectFolder.h"
#include "gui/FormSetDestPath.h"
#include "gui/ManualListModel.h"
#include "gui/ManualTab.h"
#include "gui/SourceFolderGroup.h"
#include "gui/tests/GuiTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

namespace sw {
namespace {

// Answers every dialog of the tab as it shows, the way a user would, and
// counts how often each one was shown.
class DialogAnswers : public QObject {
public:
    // An application-wide filter sees the Show events of modal dialogs opened inside the tab's own
    // calls. The destructor removes it so it cannot outlive the fixture.
    DialogAnswers() { EnsureGuiApp()->installEventFilter(this); }
    ~DialogAnswers() override { qApp->removeEventFilter(this); }

    // The defaults accept. A test replaces them to fill in fields first, or returns false to
    // cancel.
    std::function<bool(FormSetDestPath*)> destination = [](FormSetDestPath*) { return true; };
    std::function<bool(FormSelectFolder*)> folder = [](FormSelectFolder*) { return true; };
    int destinationShown = 0;
    int folderShown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* dialog = qobject_cast<FormSetDestPath*>(watched)) {
            ++destinationShown;
            // The answer is deferred to the next event loop turn, after the dialog has finished
            // showing. With the dialog as the timer's context, the call is dropped if the dialog
            // is destroyed first.
            QTimer::singleShot(0, dialog, [this, dialog] { Close(dialog, destination(dialog)); });
        } else if (auto* dialog = qobject_cast<FormSelectFolder*>(watched)) {
            ++folderShown;
            QTimer::singleShot(0, dialog, [this, dialog] { Close(dialog, folder(dialog)); });
        }
        // Always returns false, so the Show event still reaches its widget.
        return false;
    }

private:
    static void Close(QDialog* dialog, bool ok)
    {
        if (ok)
            dialog->accept();
        else
            dialog->reject();
    }
};

class ManualTabTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        tab = std::make_unique<ManualTab>(*ctx);
        tab->setUrlOpener(Opener());
        tab->setMessageShower(Shower());
        // A fixed size gives the header sections and the drop point room inside the view.
        tab->resize(900, 500);
        tab->show();
    }

    void TearDown() override
    {
        tab.reset();
        GuiTest::TearDown();
    }

    QString Source(int row) const { return tab->model()->item(row).sourcePath; }

    void Drop(const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        // The events only point at the mime data, so it is deleted after both events and the
        // queued dialogs have been handled.
        auto* mime = new QMimeData;
        mime->setUrls(urls);
        // A drop reaches only a widget that took the drag when it entered.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tab->view()->viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tab->view()->viewport(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        // The dialogs of a drop come after the drop event itself.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        delete mime;
    }

    std::unique_ptr<ManualTab> tab;
    DialogAnswers answers;
};

// Of three chosen paths, the tilde-dollar file is skipped silently and the missing one with an
// error message. The destination dialog shows once for the batch. A cancelled dialog adds nothing,
// and an empty choice adds nothing without showing the dialog, which is why the count ends at 2.
TEST_F(ManualTabTest, AddFilesAsksOnceForTheDestinationAndPassesOverTildeAndMissingFiles)
{
    const QString talk = PutText("docs/talk.pptx", "x");
    const QString lock = PutText("docs/~$talk.pptx", "x");
    const QString missing = Work("docs/gone.pptx");
    tab->setFileChooser([&] { return QStringList{talk, lock, missing}; });
    answers.destination = [&](FormSetDestPath* dialog) {
        dialog->destination()->specifiedPathRadio()->setChecked(true);
        dialog->destination()->setFolder(Work("out"));
        return true;
    };
    tab->addFiles();

    EXPECT_EQ(answers.destinationShown, 1);
    ASSERT_EQ(tab->model()->rowCount(), 1);
    EXPECT_EQ(Source(0), talk);
    EXPECT_TRUE(tab->model()->item(0).checked);
    EXPECT_TRUE(tab->model()->item(0).convertTo.startsWith(Work("out")));
    // sizeText is the file size as text: the one-byte content "x" gives "1".
    EXPECT_EQ(tab->model()->item(0).sizeText, "1");
    EXPECT_EQ(messages, QStringList{"error: Error, \"" + missing + "\" is not exists!"});
    EXPECT_EQ(tab->summaryPanel()->text(), "Total 1 files, 1 selected");
    // The new row is the one highlighted.
    EXPECT_EQ(tab->view()->selectionModel()->selectedRows().size(), 1);

    // Cancelled at either step, nothing is added.
    answers.destination = [](FormSetDestPath*) { return false; };
    tab->addFiles();
    tab->setFileChooser([] { return QStringList(); });
    tab->addFiles();
    EXPECT_EQ(answers.destinationShown, 2);
    EXPECT_EQ(tab->model()->rowCount(), 1);
}

// The folder dialog's ";"-separated file types become newline-separated lines of the row's mask.
// The subfolder text wraps them with the exclude words as shown, and a folder row has no size
// text.
TEST_F(ManualTabTest, AddFoldersStoresTheFileTypesAsLinesOfTheMask)
{
    const QString folder = Work("talks");
    QDir().mkpath(folder);
    answers.folder = [&](FormSelectFolder* dialog) {
        dialog->source()->sourcePathBox()->setCurrentText(folder);
        dialog->source()->filterBox()->setCurrentText("*.ppt;*.pptx");
        dialog->source()->excludeWordsBox()->setCurrentText("old");
        dialog->source()->yesSubRadio()->setChecked(true);
        return true;
    };
    tab->addFolders();
    ASSERT_EQ(tab->model()->rowCount(), 1);
    const ManualItem& row = tab->model()->item(0);
    EXPECT_EQ(row.sourcePath, folder);
    EXPECT_EQ(row.subFolderText, "Convert(*.ppt\n*.pptx)<-old->");
    EXPECT_EQ(row.Mask(), "*.ppt\n*.pptx");
    EXPECT_TRUE(row.sizeText.isEmpty());
}

TEST_F(ManualTabTest, ADropOfTwoFoldersAndAFileShowsEachDialogOnce)
{
    const QString first = Work("~work");  // only file names are passed over
    const QString second = Work("more");
    QDir().mkpath(first);
    QDir().mkpath(second);
    const QString file = PutText("loose.ppt", "xy");
    QString prefilled;
    answers.folder = [&](FormSelectFolder* dialog) {
        prefilled = dialog->sourcePath();
        dialog->source()->filterBox()->setCurrentText("*.ppt;*.pps");
        return true;
    };
    // Drop order is folder, file, folder. One folder dialog serves both folders and one
    // destination dialog serves all three items; rows keep the drop order, and the folder dialog
    // opens prefilled with the first folder.
    Drop({first, file, second});

    EXPECT_EQ(answers.folderShown, 1);
    EXPECT_EQ(answers.destinationShown, 1);
    EXPECT_EQ(prefilled, first);
    ASSERT_EQ(tab->model()->rowCount(), 3);
    EXPECT_EQ(Source(0), first);
    EXPECT_EQ(Source(1), file);
    EXPECT_EQ(Source(2), second);
    // A drop keeps the file types as typed; the finder splits them at ";".
    EXPECT_EQ(tab->model()->item(2).Mask(), "*.ppt;*.pps");
    // Both folder rows share the destination that was answered once.
    EXPECT_EQ(tab->model()->item(0).convertTo, tab->model()->item(2).convertTo);

    // Cancelling the first dialog ignores the rest of the drop.
    answers.folder = [](FormSelectFolder*) { return false; };
    // This time the folder dialog comes first and is cancelled, so the destination dialog never
    // shows and no row is added.
    Drop({second, file});
    EXPECT_EQ(answers.destinationShown, 1);
    EXPECT_EQ(tab->model()->rowCount(), 3);
}

// Sorting compares cell text ignoring case, and each click reverses the previous order, even when
// it moves to another column. By size, "100" sorts before "20" as text; by source, "a.ppt" sorts
// before "B.ppt".
TEST_F(ManualTabTest, HeaderClicksSortByTextIgnoringCaseAndFlipEveryTime)
{
    const QString small = PutText("a.ppt", QByteArray(20, 'x'));
    const QString big = PutText("B.ppt", QByteArray(100, 'x'));
    ASSERT_TRUE(tab->model()->addItem(true, small, "Same File Path", {}, {}, false));
    ASSERT_TRUE(tab->model()->addItem(true, big, "Same File Path", {}, {}, false));
    // A run's result finds its row wherever sorting moves it.
    tab->model()->setFileOutcome(tab->model()->rowId(1), Work("B.pdf"), QString());

    QHeaderView* header = tab->view()->horizontalHeader();
    // Clicks five pixels into the section so the press lands inside it rather than on the edge
    // between sections.
    auto click = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    click(ManualListModel::SizeColumn);  // ascending, as text: "100" before "20"
    EXPECT_EQ(Source(0), big);
    click(ManualListModel::SizeColumn);  // descending
    EXPECT_EQ(Source(0), small);
    click(ManualListModel::SourceColumn);  // ascending again: "a" before "B"
    EXPECT_EQ(Source(0), small);
    click(ManualListModel::SourceColumn);
    EXPECT_EQ(Source(0), big);
    EXPECT_EQ(tab->model()->outcome(0), ManualListModel::Outcome::Converted);
    EXPECT_EQ(tab->model()->outcome(1), ManualListModel::Outcome::None);
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

// "Format Setting" shows for Ghostscript's formats only, and opens the one
// settings dialog of the run, whose OK reaches the conversions' settings.
TEST_F(ManualTabTest, FormatSettingOpensTheOneSettingsDialogForGhostscriptFormats)
{
    // Takes the first combo box found in the tab and finds the button by its caption; format
    // entries are then chosen by their data string.
    auto* box = tab->findChild<QComboBox*>();
    QPushButton* button = nullptr;
    for (auto* b : tab->findChildren<QPushButton*>())
        if (b->text() == "Format Setting")
            button = b;
    ASSERT_TRUE(box && button);
    box->setCurrentIndex(box->findData("-6"));
    EXPECT_TRUE(button->isVisible());
    const int native = box->findData("24");
    // The "24" entry may be absent, so its check runs only when findData finds it.
    if (native >= 0) {
        box->setCurrentIndex(native);
        EXPECT_FALSE(button->isVisible());
    }
    box->setCurrentIndex(box->findData("-1"));
    ASSERT_TRUE(button->isVisible());

    QList<FormGhostScriptSetting*> shown;
    // Each click opens the settings dialog modally. The queued callback runs inside that modal
    // loop, records the dialog and accepts it. Equal pointers across the two rounds show that the
    // same dialog object is reused.
    for (int round = 0; round < 2; ++round) {
        QTimer::singleShot(0, [&] {
            auto* dialog = tab->findChild<FormGhostScriptSetting*>();
            ASSERT_TRUE(dialog && dialog->isVisible());
            shown << dialog;
            dialog->accept();
        });
        button->click();
    }
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], shown[1]);
}

}  // namespace
}  // namespace sw
