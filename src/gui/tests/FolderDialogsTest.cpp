/*
 * Tests of the add-folders and set-destination dialogs and of their destination and name-pattern
 * groups. Most steps are driven as a user would act, with QTest mouse clicks and key presses, and
 * the tests then read the resulting rule text, fields and dialog result. Error boxes, the folder
 * picker and the clock are replaced by callbacks, so no modal window opens and each expected value
 * is fixed. Each test calls EnsureGuiApp before it creates any widget.
 */
#include "gui/DestinationGroup.h"
#include "gui/FormSelectFolder.h"
#include "gui/FormSetDestPath.h"
#include "gui/NamePatternGroup.h"
#include "gui/SourceFolderGroup.h"
#include "gui/tests/GuiApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QAbstractButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sw {
namespace {

// On the indicator and text, where a button stretched by its layout still
// reacts (its middle may be empty space).
void Click(QAbstractButton* button)
{
    // Clicks 8 pixels in from the left edge, at half the height. A button 24 pixels high is
    // clicked at (8, 12).
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Collects the error boxes instead of showing them.
struct Messages {
    // Holds the messages in the order they were reported, so a test can compare against an ordered
    // list such as {noSource, noDest}.
    QStringList shown;
    ErrorReporter reporter()
    {
        // The callback keeps a pointer to this object, so reports reach shown only while this
        // Messages exists.
        return [this](QWidget*, const QString& message) { shown << message; };
    }
};

// keyClicks sends one key event per character, so the widget's text-change handlers run just as
// they do for typing. An empty text sends no events.
void Type(QWidget* field, const QString& text)
{
    QTest::keyClicks(field, text);
}

// Typing appends, so the line edit is cleared first and the new text replaces the old one. The
// combo box must be editable for lineEdit to exist.
void ClearAndType(QComboBox* box, const QString& text)
{
    box->lineEdit()->clear();
    Type(box->lineEdit(), text);
}

void ClickOk(QDialogButtonBox* buttons)
{
    // Goes through a real mouse click, so the dialog's OK handling runs the same way as it does
    // for a user.
    Click(buttons->button(QDialogButtonBox::Ok));
}

// One row of the rule-text table: which radio to choose, the folder to type, the wanted state of
// the same-tree box, the pattern to type and the expected rule.
struct RuleCase {
    const char* name;
    bool specified;
    QString folder;
    bool sameTree;
    QString pattern;
    QString rule;
};

// The rule text of the controls, set by clicking and typing as a user does.
TEST(FolderDialogs, RuleTextFollowsTheControls)
{
    EnsureGuiApp();
    // A star or an all-blank pattern adds nothing to the rule. Leading blanks are dropped, so "
    // mmddyy*" gives "/out[Specified File]mmddyy*". With an empty folder, only the pattern part
    // remains.
    const RuleCase cases[] = {
        {"same path, star pattern", false, "", false, "*", "Same File Path"},
        {"same path, blank pattern", false, "", false, "   ", "Same File Path"},
        {"same path with a pattern", false, "", false, "mmddyy*", "Same File Path[Specified File]mmddyy*"},
        {"folder, pattern with leading blanks", true, "/out", false, "  mmddyy*", "/out[Specified File]mmddyy*"},
        {"same tree, folder and pattern", true, "/out", true, "*mm_dd_yyyy",
         "[With Same File Tree]/out[Specified File]*mm_dd_yyyy"},
        {"folder without pattern", true, "/out", false, "", "/out"},
        {"empty folder with a pattern", true, "", false, "mmddyy*", "[Specified File]mmddyy*"},
    };
    // One dialog serves every case, so each case sets every control that the rule text depends on.
    FormSelectFolder dialog;
    dialog.show();
    DestinationGroup* dest = dialog.destination();
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Click(c.specified ? dest->specifiedPathRadio() : dest->sourcePathRadio());
        dest->folderField()->clear();
        Type(dest->folderField(), c.folder);
        // A click toggles the box, so it is clicked only when its state differs from the case.
        if (dest->sameTreeBox()->isChecked() != c.sameTree)
            Click(dest->sameTreeBox());
        // The same-tree box checks "Specified" in this dialog; put it back.
        Click(c.specified ? dest->specifiedPathRadio() : dest->sourcePathRadio());
        // If the radio did not take the case's state, the rule text would test nothing, so the
        // test stops here.
        ASSERT_EQ(dest->specifiedPathRadio()->isChecked(), c.specified);
        ClearAndType(dialog.namePattern()->patternBox(), c.pattern);
        EXPECT_EQ(dialog.ruleText(), c.rule);
    }
}

// messages is the ordered list of error texts a case must produce. An empty list means OK must
// accept.
struct OkCase {
    const char* name;
    QString source;
    bool specified;
    bool sameTree;
    QString folder;
    QString pattern;
    QStringList messages;
};

TEST(FolderDialogs, AddFoldersOkRunsEveryCheck)
{
    EnsureGuiApp();
    const QString noSource = QStringLiteral("Source File Path can not be empty!");
    const QString noDest = QStringLiteral("Destination File Path can not be empty!");
    // Both fields empty gives two boxes, source first. An empty folder is refused with the star
    // pattern but passes with a real pattern, with or without same-tree.
    const OkCase cases[] = {
        {"both empty: two boxes in turn", "", true, false, "", "*", {noSource, noDest}},
        {"same tree with an empty folder", "/in", true, true, "", "*", {noDest}},
        {"same tree, empty folder and a pattern passes", "/in", true, true, "", "mmddyy*", {}},
        {"empty folder with a pattern passes", "/in", true, false, "", "mmddyy*", {}},
        {"empty source only", "", false, false, "", "*", {noSource}},
        {"complete", "/in", true, false, "/out", "*", {}},
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog for each case, so fields that were remembered from an earlier OK do not
        // carry over.
        FormSelectFolder dialog;
        Messages messages;
        dialog.setErrorReporter(messages.reporter());
        dialog.open();
        ClearAndType(dialog.source()->sourcePathBox(), c.source);
        DestinationGroup* dest = dialog.destination();
        dest->setFolder(c.folder);
        dest->sameTreeBox()->setChecked(c.sameTree);
        (c.specified ? dest->specifiedPathRadio() : dest->sourcePathRadio())->setChecked(true);
        ClearAndType(dialog.namePattern()->patternBox(), c.pattern);
        ClickOk(dialog.buttons());
        EXPECT_EQ(messages.shown, c.messages);
        // The dialog stays open exactly when at least one message was shown.
        EXPECT_EQ(dialog.isVisible(), !c.messages.isEmpty());
        EXPECT_EQ(dialog.result(), c.messages.isEmpty() ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST(FolderDialogs, AddFoldersGivesItsFieldsAndKeepsThemForTheNextUse)
{
    EnsureGuiApp();
    FormSelectFolder dialog;
    Messages messages;
    dialog.setErrorReporter(messages.reporter());
    // Defaults before the dialog is first opened.
    EXPECT_EQ(dialog.filters(), QStringLiteral("*.ppt;*.pptx;*.pps"));
    EXPECT_FALSE(dialog.includeSubFolders());
    dialog.open();
    ClearAndType(dialog.source()->sourcePathBox(), "/data/talks");
    ClearAndType(dialog.source()->filterBox(), "*.pptx");
    ClearAndType(dialog.source()->excludeWordsBox(), "old;backup");
    Click(dialog.source()->yesSubRadio());
    dialog.destination()->setFolder("/out");
    Click(dialog.destination()->specifiedPathRadio());
    ClickOk(dialog.buttons());
    // On failure, prints every message collected so far.
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << messages.shown.join('\n').toStdString();

    // Opening again must show the values from the accepted run.
    dialog.open();
    EXPECT_EQ(dialog.sourcePath(), QStringLiteral("/data/talks"));
    EXPECT_EQ(dialog.filters(), QStringLiteral("*.pptx"));
    EXPECT_EQ(dialog.excludeWords(), QStringLiteral("old;backup"));
    EXPECT_TRUE(dialog.includeSubFolders());
    EXPECT_EQ(dialog.ruleText(), QStringLiteral("/out"));
    // Shown again: the source box has the focus and remembers its text.
    EXPECT_EQ(dialog.source()->sourcePathBox()->itemText(0), QStringLiteral("/data/talks"));
    Click(dialog.buttons()->button(QDialogButtonBox::Cancel));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(FolderDialogs, SetDestinationOkNeedsARule)
{
    EnsureGuiApp();
    FormSetDestPath dialog;
    Messages messages;
    dialog.setErrorReporter(messages.reporter());
    dialog.open();
    Click(dialog.destination()->specifiedPathRadio());
    // Specified with an empty folder: OK shows one message and the dialog stays open.
    ClickOk(dialog.buttons());
    EXPECT_EQ(messages.shown, QStringList{"Destination File Path can not be empty!"});
    EXPECT_TRUE(dialog.isVisible());

    Type(dialog.destination()->folderField(), "/out");
    ClickOk(dialog.buttons());
    // Still one message: the second OK, with a folder typed in, added none.
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ruleText(), QStringLiteral("/out"));
}

// Set-destination and watch editor: the folder controls follow "Specified",
// and a folder put in checks it. The add-folders dialog couples only its
// same-tree box.
TEST(FolderDialogs, DestinationControlsCoupleByDialog)
{
    EnsureGuiApp();
    FormSetDestPath setDest;
    setDest.show();
    DestinationGroup* linked = setDest.destination();
    // This dialog has no same-tree box, so the getter gives null.
    EXPECT_EQ(linked->sameTreeBox(), nullptr);
    // The label's spacing differs between dialogs, so it is compared exactly.
    EXPECT_EQ(linked->specifiedPathRadio()->text(), QStringLiteral("Specified  File  Path:"));
    EXPECT_FALSE(linked->folderField()->isEnabled());
    EXPECT_FALSE(linked->browseButton()->isEnabled());
    Click(linked->specifiedPathRadio());
    EXPECT_TRUE(linked->folderField()->isEnabled());
    EXPECT_TRUE(linked->browseButton()->isEnabled());
    Click(linked->sourcePathRadio());
    EXPECT_FALSE(linked->folderField()->isEnabled());
    // setFolder in the linked group selects Specified and enables the field.
    linked->setFolder("/out");
    EXPECT_TRUE(linked->specifiedPathRadio()->isChecked());
    EXPECT_TRUE(linked->folderField()->isEnabled());

    // The watch-editor kind is built on its own. Its same-tree box follows Specified.
    DestinationGroup watch(DestinationGroup::Kind::WatchEditor);
    watch.show();
    EXPECT_FALSE(watch.sameTreeBox()->isEnabled());
    Click(watch.specifiedPathRadio());
    EXPECT_TRUE(watch.sameTreeBox()->isEnabled());

    FormSelectFolder folders;
    folders.show();
    DestinationGroup* plain = folders.destination();
    EXPECT_EQ(plain->specifiedPathRadio()->text(), QStringLiteral("Specified File  Path:"));
    EXPECT_TRUE(plain->folderField()->isEnabled());
    Type(plain->folderField(), "/out");
    // In the add-folders dialog, typing a folder leaves the source-path radio chosen.
    EXPECT_TRUE(plain->sourcePathRadio()->isChecked());
    Click(plain->sameTreeBox());
    EXPECT_TRUE(plain->specifiedPathRadio()->isChecked());
    EXPECT_EQ(folders.ruleText(), QStringLiteral("[With Same File Tree]/out"));
}

TEST(FolderDialogs, PatternPreviewExpandsAsYouType)
{
    EnsureGuiApp();
    NamePatternGroup group;
    // A fixed clock makes every preview the same on each run.
    group.setClock([] { return QDateTime(QDate(2024, 5, 17), QTime(14, 3, 9)); });
    EXPECT_EQ(group.previewLabel()->text(), QStringLiteral("=the file name without file extension"));
    ClearAndType(group.patternBox(), "mmddyy*");
    // mm, dd and yy take the clock's month, day and two-digit year. The star stays as it is.
    EXPECT_EQ(group.previewLabel()->text(), QStringLiteral("=051724*"));
    // Picks the last preset in the list.
    group.patternBox()->setCurrentIndex(group.patternBox()->count() - 1);
    EXPECT_EQ(group.pattern(), QStringLiteral("\"dir1\"\\yyyy\\mm\\dd\\*-hh-nn-ss"));
    // The quoted part shows without its quotes, and hh, nn and ss take the clock's hour, minute
    // and second.
    EXPECT_EQ(group.previewLabel()->text(), QStringLiteral("=dir1\\2024\\05\\17\\*-14-03-09"));
    group.setPattern("*");
    // A bare star previews as a description, not as an expansion.
    EXPECT_EQ(group.previewLabel()->text(), QStringLiteral("=the file name without file extension"));
}

// The pointer moves as a user's would: onto the group, within it, and
// back onto the dialog's own background.
TEST(FolderDialogs, PatternHelpShowsOverTheGroupAndHidesOnTheBackground)
{
    EnsureGuiApp();
    FormSetDestPath dialog;
    dialog.show();
    // Waits for the window to be exposed, so mouse moves land on real widget geometry.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    NamePatternGroup* group = dialog.namePattern();
    QPlainTextEdit* help = group->helpText();
    EXPECT_TRUE(help->toPlainText().startsWith("You can use below formats to set the file name with date and time\n"));
    EXPECT_TRUE(help->toPlainText().contains("\nSpecifier\tmeans\n*\tmeans the file name without file extension.\n"));

    // Assumed to fall on the dialog's own background, outside the group.
    const QPoint background(1, 1);
    QTest::mouseMove(&dialog, background);
    EXPECT_FALSE(help->isVisible());
    // 4 pixels below the group's top edge, at its middle, mapped into dialog coordinates because
    // the move is sent to the dialog.
    QTest::mouseMove(&dialog, group->mapTo(&dialog, QPoint(group->width() / 2, 4)));
    ASSERT_TRUE(help->isVisible());
    const QPoint box = group->patternBox()->mapTo(&dialog, QPoint(0, 0));
    EXPECT_EQ(help->geometry().left(), box.x());
    // geometry().bottom() is inclusive, so adding 1 gives the row just below the help. The help
    // ends right above the pattern box.
    EXPECT_EQ(help->geometry().bottom() + 1, box.y());

    // Still inside the group, near its lower-left corner, so the help stays up.
    QTest::mouseMove(&dialog, group->mapTo(&dialog, QPoint(4, group->height() - 4)));
    EXPECT_TRUE(help->isVisible());
    QTest::mouseMove(&dialog, background);
    EXPECT_FALSE(help->isVisible());
}

TEST(FolderDialogs, BrowseReplacesTheFieldOnlyWhenAFolderWasChosen)
{
    EnsureGuiApp();
    FormSelectFolder dialog;
    // Captured by reference, so changing answer changes what the next browse returns. An empty
    // answer stands for a cancelled picker.
    QString answer = "/picked";
    QString startedAt;
    dialog.setFolderBrowser([&](QWidget*, const QString& start) {
        startedAt = start;
        return answer;
    });
    dialog.show();
    ClearAndType(dialog.source()->sourcePathBox(), "/start");
    Click(dialog.source()->sourceBrowseButton());
    // The picker opens at the field's current text.
    EXPECT_EQ(startedAt, QStringLiteral("/start"));
    EXPECT_EQ(dialog.sourcePath(), QStringLiteral("/picked"));
    answer.clear();
    Click(dialog.source()->sourceBrowseButton());
    // The empty answer left the field as it was.
    EXPECT_EQ(dialog.sourcePath(), QStringLiteral("/picked"));

    answer = "/dest";
    Click(dialog.destination()->browseButton());
    EXPECT_EQ(dialog.destination()->folder(), QStringLiteral("/dest"));
}

TEST(FolderDialogs, FocusedBoxRemembersItsTextOnce)
{
    EnsureGuiApp();
    FormSelectFolder dialog;
    dialog.show();
    // Waits for the window to be active, so setFocus really delivers focus events.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QComboBox* words = dialog.source()->excludeWordsBox();
    words->setFocus();
    ClearAndType(words, "old;backup");
    dialog.source()->sourcePathBox()->setFocus();
    // Leaving the box does not store its text. The text is stored when the box gets focus again.
    EXPECT_EQ(words->count(), 0);
    words->setFocus();
    ASSERT_EQ(words->count(), 1);
    EXPECT_EQ(words->itemText(0), QStringLiteral("old;backup"));
    EXPECT_EQ(words->currentText(), QStringLiteral("old;backup"));
    dialog.source()->sourcePathBox()->setFocus();
    words->setFocus();
    // Focusing again with the same text adds no second entry.
    EXPECT_EQ(words->count(), 1);
    // A second text goes first.
    ClearAndType(words, "draft");
    dialog.source()->sourcePathBox()->setFocus();
    words->setFocus();
    // A new text is inserted at the front of the list.
    EXPECT_EQ(words->itemText(0), QStringLiteral("draft"));
    EXPECT_EQ(words->currentText(), QStringLiteral("draft"));
}

}  // namespace
}  // namespace sw
