// The window finder, the macro interpreter and the watchdog thread against an
// in-memory window tree.
#include "engine/DialogWatchdog.h"
#include "engine/WindowFinder.h"
#include "engine/WindowMacro.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <mutex>
#include <thread>

namespace sw {
namespace {

// In-memory WindowSystem whose windows are held in a map by id. Every access takes one mutex, so
// the watchdog's thread and the test thread can share it. Click and Type only append a line to the
// log that tests compare.
class FakeWindows final : public WindowSystem {
public:
    struct Node {
        QString text, cls, process;
        WindowId owner = 0;
        std::vector<WindowId> children;
    };

    // A top-level window added hidden is listed once Show() is called.
    WindowId Add(Node node, WindowId parent = 0, bool shown = true)
    {
        std::lock_guard lock(mutex_);
        // Ids run 1, 2, 3... in order of Add, so 0 is never used and stays free to mean "no
        // window" in the lookups below.
        const WindowId id = nodes_.size() + 1;
        nodes_[id] = std::move(node);
        // Children keep the order of Add, which the numbered lookups depend on.
        if (parent)
            nodes_[parent].children.push_back(id);
        else if (shown)
            top_.push_back(id);
        return id;
    }
    void Show(WindowId w)
    {
        std::lock_guard lock(mutex_);
        // No check for repeats: showing a listed window lists it twice.
        top_.push_back(w);
    }

    std::vector<WindowId> TopLevelWindows() override
    {
        std::lock_guard lock(mutex_);
        return top_;
    }
    // Each accessor goes through At, so an unknown id reads as an empty node: owner 0, no children
    // and empty texts.
    WindowId Owner(WindowId w) override { return At(w).owner; }
    std::vector<WindowId> Children(WindowId w) override { return At(w).children; }
    QString Text(WindowId w) override { return At(w).text; }
    QString ClassName(WindowId w) override { return At(w).cls; }
    QString ProcessName(WindowId w) override { return At(w).process; }
    bool Click(WindowId w) override
    {
        Record(QStringLiteral("click %1").arg(w));
        return true;
    }
    bool Type(WindowId w, const QString& text) override
    {
        Record(QStringLiteral("type %1 %2").arg(w).arg(text));
        return true;
    }

    void Record(const QString& what)
    {
        std::lock_guard lock(mutex_);
        log_ << what;
    }
    QStringList Log()
    {
        std::lock_guard lock(mutex_);
        return log_;
    }

private:
    // Returns a copy, so the caller can use it after the lock is released.
    Node At(WindowId w)
    {
        std::lock_guard lock(mutex_);
        auto it = nodes_.find(w);
        return it == nodes_.end() ? Node{} : it->second;
    }

    std::mutex mutex_;
    std::map<WindowId, Node> nodes_;
    std::vector<WindowId> top_;
    QStringList log_;
};

// A presentation window owning a standard dialog box with an edit field and
// the buttons OK and Cancel.
struct DialogFixture {
    // Members initialise in declaration order, so ws exists before the Add calls, and the ids come
    // out as main 1, dialog 2, edit 3, ok 4, cancel 5.
    FakeWindows ws;
    WindowId main = ws.Add({QStringLiteral("report.pptx - Impress"), QStringLiteral("PPTFrameClass"),
                            QStringLiteral("POWERPNT.EXE")});
    // Top-level with main as owner, so both are listed and the dialog can be found through its
    // owner.
    WindowId dialog = ws.Add({QStringLiteral("Warning"), QStringLiteral("#32770"),
                              QStringLiteral("POWERPNT.EXE"), main});
    WindowId edit = ws.Add({QString(), QStringLiteral("Edit")}, dialog);
    // The text is lower-case "ok", while the macros below ask for "OK".
    WindowId ok = ws.Add({QStringLiteral("ok"), QStringLiteral("Button")}, dialog);
    WindowId cancel = ws.Add({QStringLiteral("Cancel"), QStringLiteral("Button")}, dialog);
};

TEST(WindowFinderTest, MatchesEveryGivenCriterionAsSubstring)
{
    // The reader window is added after the fixture, so the top-level list is main, dialog, reader.
    DialogFixture f;
    const WindowId reader =
        f.ws.Add({QStringLiteral("Adobe Acrobat - report.pdf"), QStringLiteral("AcrobatSDIWindow"),
                  QStringLiteral("Acrobat.exe")});
    // Each case expects the first listed top-level window matching every given trait, or 0 when
    // none does. Lower-case "powerpnt" and "impress" still find main, so matching ignores case.
    // Empty traits match the first window, main.
    struct Case {
        WindowTraits traits;
        WindowId expected;
    } cases[] = {
        {{{}, QStringLiteral("Adobe Acrobat")}, reader},
        // "32770" matches the dialog class; the owner's process is upper-case.
        {{{}, QStringLiteral("32770"), QStringLiteral("POWERPNT.EXE")}, f.dialog},
        {{QStringLiteral("powerpnt"), QStringLiteral("impress")}, f.main},
        {{{}, {}, {}, QStringLiteral("pptframe")}, f.dialog},
        {{QStringLiteral("winword.exe"), QStringLiteral("Warning")}, 0},
        {{}, f.main},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindWindowByTraits(f.ws, c.traits), c.expected) << c.traits.windowText.toStdString();
}

TEST(WindowFinderTest, SubtreesSearchForWhatTheDirectChildrenLeftOver)
{
    FakeWindows ws;
    const WindowId top = ws.Add({QStringLiteral("Dialog"), QStringLiteral("#32770")});
    const WindowId panelA = ws.Add({{}, QStringLiteral("Static")}, top);
    const WindowId direct = ws.Add({QStringLiteral("Yes"), QStringLiteral("BUTTON")}, top);
    const WindowId inA = ws.Add({QStringLiteral("No"), QStringLiteral("button")}, panelA);
    const WindowId panelB = ws.Add({{}, QStringLiteral("Static")}, top);
    const WindowId inB = ws.Add({QStringLiteral("Help"), QStringLiteral("button")}, panelB);

    // The 1st button is direct even though panelA comes first among the children: the direct
    // children are counted before any subtree is searched.
    EXPECT_EQ(FindChildByClass(ws, top, QStringLiteral("button"), 1), direct);
    // The one direct button leaves 1 to find, so panel A is asked for its 1st button, inA.
    EXPECT_EQ(FindChildByClass(ws, top, QStringLiteral("button"), 2), inA);
    // Each subtree is asked for the 2nd on its own: the count is not carried
    // from panel A to panel B, so the third button is never reached.
    EXPECT_EQ(FindChildByClass(ws, top, QStringLiteral("button"), 3), 0u);
    // A count of 0 matches nothing.
    EXPECT_EQ(FindChildByClass(ws, top, QStringLiteral("button"), 0), 0u);
    // The text is compared ignoring case, and the search reaches panel B's child.
    EXPECT_EQ(FindChildByClassAndText(ws, top, QStringLiteral("button"), QStringLiteral("HELP")), inB);
    // The panels have empty text, so "Help" matches neither of them.
    EXPECT_EQ(FindChildByClassAndText(ws, top, QStringLiteral("static"), QStringLiteral("Help")), 0u);
}

TEST(WindowMacroTest, PlaysEachLineAgainstTheWindow)
{
    DialogFixture f;
    struct Case {
        QString macro;
        QStringList log;
    } cases[] = {
        {QStringLiteral("button#2"), {QStringLiteral("click %1").arg(f.cancel)}},
        {QStringLiteral("Button(OK)"), {QStringLiteral("click %1").arg(f.ok)}},
        {QStringLiteral("EDIT#1=a=b c"), {QStringLiteral("type %1 a=b c").arg(f.edit)}},
        {QStringLiteral("[main]\r\nedit#1=x\r\nbutton#1\r\n"),
         {QStringLiteral("type %1 x").arg(f.edit), QStringLiteral("click %1").arg(f.ok)}},
        {QStringLiteral("delay(500)\nbutton#1"),
         {QStringLiteral("sleep 500"), QStringLiteral("click %1").arg(f.ok)}},
    };
    for (const Case& c : cases) {
        FakeWindows& ws = f.ws;
        // The fixture's log keeps growing across cases, so only the entries added after this point
        // are compared.
        const qsizetype before = ws.Log().size();
        // The sleep callback records into the same log, so a delay's place among the clicks and
        // typing is checked too.
        WindowMacro macro(ws, [&ws](int ms) { ws.Record(QStringLiteral("sleep %1").arg(ms)); });
        // An empty result means every line ran.
        EXPECT_EQ(macro.RunMacro(f.dialog, c.macro), QString()) << c.macro.toStdString();
        EXPECT_EQ(ws.Log().mid(before), c.log) << c.macro.toStdString();
    }
}

TEST(WindowMacroTest, StopsAtTheFirstBadLineAndNamesIt)
{
    DialogFixture f;
    struct Case {
        QString macro;
        int line;
        QString text;
        int actionsBefore;
    } cases[] = {
        {QStringLiteral("click#1\r\nbutton#1"), 1, QStringLiteral("click#1"), 0},
        {QStringLiteral("[x]\r\n\r\nbutton#1"), 2, QString(), 0},
        {QStringLiteral("button#x"), 1, QStringLiteral("button#x"), 0},
        {QStringLiteral("button#3"), 1, QStringLiteral("button#3"), 0},
        {QStringLiteral("button(Retry)"), 1, QStringLiteral("button(Retry)"), 0},
        {QStringLiteral("edit#1"), 1, QStringLiteral("edit#1"), 0},
        {QStringLiteral("edit#2=x"), 1, QStringLiteral("edit#2=x"), 0},
        {QStringLiteral("delay(1\r\nbutton#1"), 1, QStringLiteral("delay(1"), 0},
        {QStringLiteral("button#1\r\ndelay(soon)\r\nbutton#2"), 2, QStringLiteral("delay(soon)"), 1},
    };
    for (const Case& c : cases) {
        FakeWindows& ws = f.ws;
        const qsizetype before = ws.Log().size();
        // A sleep callback that does nothing, so no "sleep" entry counts as an action.
        WindowMacro macro(ws, [](int) {});
        EXPECT_EQ(macro.RunMacro(f.dialog, c.macro),
                  QStringLiteral("Can not process No.%1 line macro:%2, the window found is not right!")
                      .arg(c.line)
                      .arg(c.text));
        // Nothing after the bad line runs.
        EXPECT_EQ(ws.Log().size() - before, c.actionsBefore) << c.macro.toStdString();
    }
}

// Waits (bounded) until the watchdog has acted or given up.
bool Settles(const DialogWatchdog& dog)
{
    // Polls every 25 ms, at most 200 times (about 5 seconds), and stops early once the watchdog is
    // no longer active or has acted.
    for (int i = 0; i < 200 && dog.Active() && !dog.Acted(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return !dog.Active() || dog.Acted();
}

TEST(DialogWatchdogTest, ActsOnceOnAWindowShownWhileArmed)
{
    // The test keeps its own handle to add windows while the watchdog polls the same object.
    auto ws = std::make_shared<FakeWindows>();
    DialogWatchdog dog(ws);
    dog.WatchForDialog({{}, QStringLiteral("Confirm")}, QStringLiteral("button#1\r\nbutton#9"),
                       std::chrono::seconds(30));
    // Lets the watchdog start polling before the dialog exists, so the window appears while it is
    // armed.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    // Added hidden so its button exists before the dialog is listed; otherwise the watchdog could
    // find the dialog with no button yet.
    const WindowId dialog = ws->Add({QStringLiteral("Confirm"), QStringLiteral("#32770")}, 0, false);
    const WindowId button = ws->Add({QStringLiteral("OK"), QStringLiteral("button")}, dialog);
    ws->Show(dialog);
    ASSERT_TRUE(Settles(dog));
    dog.Disarm();
    EXPECT_TRUE(dog.Acted());
    EXPECT_EQ(ws->Log(), QStringList{QStringLiteral("click %1").arg(button)});
    EXPECT_TRUE(dog.MacroResult().startsWith(QStringLiteral("Can not process No.2 line macro:button#9")));
}

TEST(DialogWatchdogTest, DoesNothingAfterTheTimeLimitOrOnceDisarmed)
{
    auto ws = std::make_shared<FakeWindows>();
    {
        DialogWatchdog late(ws);
        // A 100 ms limit; Settles returns once the watchdog stops being active.
        late.WatchForDialog({{}, QStringLiteral("Confirm")}, QStringLiteral("button#1"),
                            std::chrono::milliseconds(100));
        ASSERT_TRUE(Settles(late));
        EXPECT_FALSE(late.Active());
        // The matching dialog is shown only after the limit, and 150 ms later it is still
        // untouched.
        const WindowId dialog = ws->Add({QStringLiteral("Confirm"), QStringLiteral("#32770")});
        ws->Add({QStringLiteral("OK"), QStringLiteral("button")}, dialog);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        late.Disarm();  // after the thread ended: no effect
        EXPECT_FALSE(late.Acted());
    }
    DialogWatchdog disarmed(ws);
    disarmed.WatchForDialog({{}, QStringLiteral("Never")}, QStringLiteral("button#1"),
                            std::chrono::seconds(60));
    disarmed.Disarm();  // returns at once, not after the time limit
    EXPECT_FALSE(disarmed.Active());
    EXPECT_FALSE(disarmed.Acted());
    // Neither watchdog clicked or typed anything in the shared log.
    EXPECT_TRUE(ws->Log().isEmpty());
}

}  // namespace
}  // namespace sw
