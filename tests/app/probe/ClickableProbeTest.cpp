/*
 * Checks how ClickableProbe decides whether a point on the screen can be clicked, with a main loop
 * run by hand and simulated windows, cursor and accessibility tree. The probe looks at the
 * application's own windows first, then walks from the element at the point up through its
 * parents, and turns to the cursor where there is no element it may walk. Accessibility queries
 * run on another thread while answers come back through the main loop, so a test has to keep
 * running the loop to receive one. The last tests cover describe(), which returns its text
 * directly and reports the chain without judging it.
 */
#include "app/Services/ClickableProbe.h"

#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Platform/sim/ScriptedCursor.h"
#include "app/Platform/sim/ScriptedOwnWindows.h"
#include "app/Platform/sim/SimulatedAccessibility.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace hovrin {
namespace {

using namespace std::chrono_literals;

// The action list of an element that can be pressed; any other element gets an empty list.
const std::vector<std::string> press{"AXPress"};
const Vec2 point{500, 300};
// The element at the point covers this area.
const Rect underPoint{400, 250, 200, 100};

// One element of a chain from the element at the point up to its ancestors.
struct Node {
    // In each field nullopt stands for an attribute that cannot be read, which differs from one
    // that reads as empty.
    std::optional<std::string> role;
    // The default size is compact on purpose: with no actions beside it, only the role can make
    // such an element clickable.
    std::optional<ElementSize> size = ElementSize{100, 100};
    std::optional<std::vector<std::string>> actions = std::vector<std::string>{};
};

// Leaves size and actions at their defaults, so the element reads without errors but offers no
// press.
Node role(std::string name) {
    return {std::move(name)};
}
// Takes the size explicitly because a press action counts only on a compact element.
Node pressable(std::string name, double width, double height) {
    return {std::move(name), ElementSize{width, height}, press};
}

// Runs the loop's posted work until `done` holds, for at most five seconds.
bool runUntil(ManualMainLoop& loop, const std::function<bool()>& done) {
    // Real time is used because the queries run on a real thread, which the manual loop does not
    // control.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        // Pending work runs before the check, so an answer that is already posted is seen in the
        // first round.
        loop.runPending();
        if (done()) {
            return true;
        }
        // Gives the query thread time to work instead of spinning.
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

// Each test gets a fresh set of ports and its own probe, so query logs and cursor readings start
// empty.
class ClickableProbeTest : public ::testing::Test {
protected:
    // Places the chain (element at the point first) under the point; returns the leaf.
    std::shared_ptr<SimulatedElement> placeChain(const std::vector<Node>& chain,
                                                 std::int64_t pid = 4242) {
        // Built from the outermost ancestor inwards, since an element needs its parent when it is
        // created. For a chain of three the first round makes level2 and the last makes level0,
        // the leaf, which is what the variable holds after the loop.
        std::shared_ptr<SimulatedElement> parent;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const int level = static_cast<int>(chain.rend() - it) - 1;
            parent = accessibility.element({.role = it->role,
                                            .size = it->size,
                                            .actions = it->actions,
                                            .parent = parent,
                                            .processId = pid,
                                            .name = "level" + std::to_string(level)});
        }
        // Table tests place one chain after another over the same area and rely on the newest one
        // being found.
        accessibility.place(underPoint, parent);
        return parent;
    }

    // Asks about p and waits for the answer; fails the test when there is none or several.
    std::optional<bool> ask(Vec2 p) {
        // A list instead of a single value, so that a second answer shows up as well.
        std::vector<bool> answers;
        probe->check(p, [&](bool answer) { answers.push_back(answer); });
        EXPECT_TRUE(runUntil(loop, [&] { return !answers.empty(); })) << "no answer";
        // A duplicate might arrive just after the first answer; the short wait and one more run of
        // the loop would bring it in.
        std::this_thread::sleep_for(5ms);
        loop.runPending();
        EXPECT_LE(answers.size(), 1u) << "answered more than once";
        // With no answer the result is nullopt, which equals neither true nor false, so the
        // caller's comparison fails too.
        return answers.empty() ? std::nullopt : std::optional<bool>(answers.front());
    }

    std::size_t accessibilityQueries() const { return accessibility.queries().size(); }

    ManualMainLoop loop;
    ScriptedOwnWindows windows;
    // The arrow is the starting cursor, so a yes in the tree tests cannot have come from the
    // cursor.
    ScriptedCursor cursor{CursorKind::arrow};
    SimulatedAccessibility accessibility;
    // Last: destroyed first, before the ports it uses.
    std::unique_ptr<ClickableProbe> probe =
        std::make_unique<ClickableProbe>(loop, windows, cursor, accessibility);
};

struct TreeCase {
    const char* name;
    std::vector<Node> chain;
    bool expected;
};

// Covers the walk itself: which levels are examined, what counts at each, and where the size
// limits lie.
TEST_F(ClickableProbeTest, VerdictWalkOverElementTrees) {
    // The sizes isolate one limit at a time. 375 x 240 and 600 x 150 both give 90000 and pass,
    // while 400 x 240 gives 96000 and fails on area. 300 x 300 is 90000 again, so only its height
    // can rule it out, and 601 x 10 is tiny, so only its width can. By depth, a compact press
    // counts at levels 0 to 2, a clickable role also at level 3, and level 4 is not looked at. An
    // oversized press does not end the walk; the parents still decide.
    const std::vector<TreeCase> cases = {
        {"compact button", {pressable("AXButton", 80, 24), role("AXWindow")}, true},
        {"static text inside a button",
         {role("AXStaticText"), role("AXButton"), role("AXWindow")},
         true},
        {"static text inside a link",
         {role("AXStaticText"), role("AXLink"), role("AXWebArea")},
         true},
        {"huge pressable group", {pressable("AXGroup", 1200, 800), role("AXWindow")}, false},
        {"700 x 40 pressable: its parent button decides",
         {pressable("AXGroup", 700, 40), role("AXButton")},
         true},
        {"700 x 40 pressable: its parent window decides",
         {pressable("AXGroup", 700, 40), role("AXWindow")},
         false},
        {"300 x 300 is too high", {pressable("AXGroup", 300, 300), role("AXWindow")}, false},
        {"375 x 240 is exactly the largest area",
         {pressable("AXGroup", 375, 240), role("AXWindow")},
         true},
        {"400 x 240 is over the area", {pressable("AXGroup", 400, 240), role("AXWindow")}, false},
        {"600 wide at the width limit", {pressable("AXGroup", 600, 150), role("AXWindow")}, true},
        {"601 wide is over it", {pressable("AXGroup", 601, 10), role("AXWindow")}, false},
        {"web page background reaches the web area first",
         {role("AXGroup"), role("AXWebArea"), role("AXButton")},
         false},
        {"a boundary role wins over a press action",
         {pressable("AXWindow", 80, 24), role("AXButton")},
         false},
        {"compact press found only at level 3 is not enough",
         {role("AXGroup"), role("AXGroup"), role("AXGroup"), pressable("AXGroup", 80, 24),
          role("AXButton")},
         false},
        {"compact press at level 2 counts",
         {role("AXGroup"), role("AXGroup"), pressable("AXGroup", 80, 24), role("AXWindow")},
         true},
        {"clickable role at level 3 counts",
         {role("AXGroup"), role("AXGroup"), role("AXGroup"), role("AXButton")},
         true},
        {"a fifth element is never examined",
         {role("AXGroup"), role("AXGroup"), role("AXGroup"), role("AXGroup"), role("AXButton")},
         false},
        {"unreadable role inside a button", {Node{std::nullopt}, role("AXButton")}, true},
        {"unreadable role with a compact press",
         {Node{std::nullopt, ElementSize{80, 24}, press}, role("AXWindow")},
         true},
        {"unreadable size is not compact",
         {Node{"AXGroup", std::nullopt, press}, role("AXWindow")},
         false},
        {"unreadable actions are no press",
         {Node{"AXGroup", ElementSize{80, 24}, std::nullopt}, role("AXWindow")},
         false},
        {"role names are exact", {pressable("axbutton", 900, 900), role("AXWindow")}, false},
    };
    for (const TreeCase& c : cases) {
        // Names the failing row, since all rows share one assertion.
        SCOPED_TRACE(c.name);
        placeChain(c.chain);
        EXPECT_EQ(ask(point), c.expected);
    }
}

TEST_F(ClickableProbeTest, EveryClickableRoleCountsAndEveryBoundaryRoleStops) {
    for (const std::string_view name : ClickableProbe::clickableRoles) {
        SCOPED_TRACE(std::string(name));
        // The element has no press action and the cursor is an arrow, so the role alone must
        // produce the yes.
        placeChain({role(std::string(name)), role("AXWindow")});
        EXPECT_EQ(ask(point), true);
    }
    // From here a no has to come from the boundary role: falling back to the cursor would give
    // yes.
    cursor.set(CursorKind::pointingHand);
    for (const std::string_view name : ClickableProbe::boundaryRoles) {
        SCOPED_TRACE(std::string(name));
        // The parent is a clickable button, so a walk that failed to stop at the boundary would
        // answer yes.
        placeChain({role(std::string(name)), role("AXButton")});
        EXPECT_EQ(ask(point), false);
    }
}

// Running out of parents is a verdict of its own, unlike finding no element at all, where the
// pointing hand would give yes.
TEST_F(ClickableProbeTest, AMissingParentAnswersNoWhateverTheCursor) {
    cursor.set(CursorKind::pointingHand);
    placeChain({role("AXStaticText")});
    EXPECT_EQ(ask(point), false);
}

TEST_F(ClickableProbeTest, WithoutAnElementTheCursorDecides) {
    struct CursorCase {
        std::optional<CursorKind> kind;
        bool expected;
    };
    // Only the pointing hand means yes; a cursor that cannot be read counts as no.
    const std::vector<CursorCase> cases = {{CursorKind::pointingHand, true},
                                           {CursorKind::arrow, false},
                                           {CursorKind::iBeam, false},
                                           {CursorKind::other, false},
                                           {std::nullopt, false}};
    for (const AccessibilityError error :
         {AccessibilityError::noValue, AccessibilityError::apiDisabled}) {
        // Nothing is placed in this test, so every lookup ends in this error. An empty point and
        // an unreachable interface must lead to the same fallback.
        accessibility.setEmptyError(error);
        for (const CursorCase& c : cases) {
            cursor.set(c.kind);
            EXPECT_EQ(ask(point), c.expected);
        }
    }
}

TEST_F(ClickableProbeTest, AnElementOfThisProcessLeavesItToTheCursor) {
    accessibility.setOwnProcessId(777);
    // A walk would find a compact button and answer yes, so the no under the arrow shows that the
    // tree was not used.
    placeChain({pressable("AXButton", 80, 24), role("AXWindow")}, 777);
    cursor.set(CursorKind::arrow);
    EXPECT_EQ(ask(point), false);
    cursor.set(CursorKind::pointingHand);
    EXPECT_EQ(ask(point), true);
    // Looking up the element is allowed, as its process must be learned somehow; reading the
    // leaf's role would mean that the walk had begun. The name level0 comes from placeChain.
    for (const SimulatedAccessibility::Query& query : accessibility.queries()) {
        EXPECT_NE(query.what, "level0.role") << "walked an element of this process";
    }
}

TEST_F(ClickableProbeTest, OwnSettingsAndTourWindowsAreClickableWithoutAnyQuery) {
    placeChain({role("AXWindow")}); // what the Accessibility interface would say
    const Rect settings{100, 100, 800, 600};
    for (const std::string_view title : ClickableProbe::ownWindowTitles) {
        SCOPED_TRACE(std::string(title));
        windows.clear();
        windows.add(settings, {std::string(title), true});
        // The first two points are opposite corners: the window starts at 100,100 and is 800 x
        // 600, so 899,699 is the last whole point inside it.
        for (const Vec2 p : {Vec2{100, 100}, Vec2{899, 699}, point}) {
            EXPECT_EQ(ask(p), true);
        }
    }
    // The query log is not cleared between titles, so this holds for all of them together, as does
    // the check on cursor readings.
    EXPECT_EQ(accessibilityQueries(), 0u);
    EXPECT_TRUE(cursor.readers().empty());
}

TEST_F(ClickableProbeTest, OtherOwnWindowsAreClickableOnlyUnderThePointingHand) {
    // The button under the window would give yes whatever the cursor, so a no under the arrow
    // proves that the own window hides the tree from the probe.
    placeChain({pressable("AXButton", 80, 24)});
    const Rect frame{0, 0, 1000, 1000};
    // Three ways to miss the direct yes: a title that is not listed, a window whose flag is false,
    // and an empty title.
    const std::vector<OwnWindow> others = {{"Hovrin Update", true},
                                           {"Tavilo · Hovrin", false}, // hidden settings window
                                           {"", true}};
    for (const OwnWindow& window : others) {
        SCOPED_TRACE(window.title);
        windows.clear();
        windows.add(frame, window);
        cursor.set(CursorKind::pointingHand);
        EXPECT_EQ(ask(point), true);
        cursor.set(CursorKind::arrow);
        EXPECT_EQ(ask(point), false);
    }
    EXPECT_EQ(accessibilityQueries(), 0u);
}

// Three levels are walked so that the check covers reads on parents as well as the first lookup.
TEST_F(ClickableProbeTest, EachQueryRunsWithTheTimeOutOffTheMainThread) {
    placeChain({role("AXStaticText"), role("AXGroup"), role("AXButton")});
    EXPECT_EQ(ask(point), true);
    const auto queries = accessibility.queries();
    // Without this the loop below could pass by checking nothing.
    ASSERT_FALSE(queries.empty());
    EXPECT_EQ(queries.front().what, "elementAt 500,300");
    for (const SimulatedAccessibility::Query& query : queries) {
        EXPECT_NE(query.thread, std::this_thread::get_id()) << query.what;
        // The f suffix matters: 0.15 as a double is a different number, and the comparison is
        // exact.
        EXPECT_EQ(query.timeout, 0.15f) << query.what;
    }
}

TEST_F(ClickableProbeTest, ASlowApplicationGivesUpAtTheTimeOut) {
    // The element-at-point request itself times out: no verdict, so the cursor decides.
    placeChain({pressable("AXButton", 80, 24)});
    // Twice the 0.15 time-out that the queries run with, so each one is cut off.
    accessibility.setDelay(0.3);
    cursor.set(CursorKind::pointingHand);
    EXPECT_EQ(ask(point), true);
    cursor.set(CursorKind::arrow);
    EXPECT_EQ(ask(point), false);

    // The application stops answering once its element was found: every read fails, the
    // parent too, and a failed parent is a no even under the pointing hand.
    accessibility.setDelay(0);
    // Now the delay sits on the element instead of the whole interface: the lookup succeeds and
    // only reads on this element time out. Its role would be a yes if it could be read.
    auto button = accessibility.element({.role = "AXButton",
                                         .size = ElementSize{80, 24},
                                         .actions = press,
                                         .name = "stuck",
                                         .delay = 0.3});
    accessibility.place(underPoint, button);
    cursor.set(CursorKind::pointingHand);
    EXPECT_EQ(ask(point), false);
}

// No element is placed, so the probe has to consult the cursor, which makes the thread of that
// reading visible.
TEST_F(ClickableProbeTest, TheCursorIsReadOnTheMainThreadAndAnswersArriveThere) {
    cursor.set(CursorKind::pointingHand);
    std::thread::id answeredOn;
    bool answered = false;
    probe->check(point, [&](bool) {
        answeredOn = std::this_thread::get_id();
        answered = true;
    });
    // Time enough for the query thread to finish its part; as the loop is not run meanwhile, the
    // answer must still be waiting.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(answered) << "answered outside the main loop";
    ASSERT_TRUE(runUntil(loop, [&] { return answered; }));
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    ASSERT_FALSE(cursor.readers().empty());
    for (const std::thread::id reader : cursor.readers()) {
        EXPECT_EQ(reader, std::this_thread::get_id());
    }
}

// This answer needs no query, yet the callback must not run inside check(), so callers can finish
// their own work first. One run of the loop then delivers it.
TEST_F(ClickableProbeTest, AnOwnWindowAnswerAlsoWaitsForTheMainLoop) {
    windows.add({0, 0, 1000, 1000}, {"Tavilo · Hovrin", true});
    bool answered = false;
    probe->check(point, [&](bool) { answered = true; });
    EXPECT_FALSE(answered);
    loop.runPending();
    EXPECT_TRUE(answered);
}

TEST_F(ClickableProbeTest, ChecksRunOneAfterAnotherInTheOrderAsked) {
    // The delay keeps early checks busy while later ones are queued, so overlapping would show.
    accessibility.setDelay(0.005);
    std::vector<int> answered;
    for (int i = 0; i < 6; ++i) {
        // Six areas side by side, each asked at its middle. For i = 3 the area starts at x = 300,
        // the point is 350,50 and the odd index makes it a button, so the answer is yes.
        const Rect area{100.0 * i, 0, 100, 100};
        accessibility.place(area, accessibility.element({.role = i % 2 ? "AXButton" : "AXWindow",
                                                         .name = "e" + std::to_string(i)}));
        probe->check({100.0 * i + 50, 50}, [&answered, i](bool clickable) {
            EXPECT_EQ(clickable, i % 2 == 1) << i;
            answered.push_back(i);
        });
    }
    ASSERT_TRUE(runUntil(loop, [&] { return answered.size() == 6; }));
    EXPECT_EQ(answered, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Ordered answers alone would not prove ordered work, so the lookups are compared too, and the
    // peak concurrency must stay at one.
    std::vector<std::string> lookups;
    for (const SimulatedAccessibility::Query& query : accessibility.queries()) {
        // Searching backwards from position 0 can match only there, so this tests for a prefix and
        // skips the attribute reads.
        if (query.what.rfind("elementAt", 0) == 0) {
            lookups.push_back(query.what);
        }
    }
    EXPECT_EQ(lookups, (std::vector<std::string>{"elementAt 50,50", "elementAt 150,50",
                                                 "elementAt 250,50", "elementAt 350,50",
                                                 "elementAt 450,50", "elementAt 550,50"}));
    EXPECT_EQ(accessibility.peakConcurrency(), 1);
}

// A callback may refer to things that are gone once the probe's owner is, so destroying the probe
// must cancel queued checks and answers already posted.
TEST_F(ClickableProbeTest, AnswersStillDueWhenTheProbeGoesAreDropped) {
    accessibility.setDelay(0.02);
    placeChain({role("AXButton")});
    int answers = 0;
    for (int i = 0; i < 5; ++i) {
        probe->check(point, [&](bool) { ++answers; });
    }
    std::this_thread::sleep_for(30ms); // one query under way
    // The loop has not run since the checks were made, so the counter can rise only if a callback
    // outlives the probe.
    probe.reset();
    // Leaves time for late work to be posted before the loop runs once more.
    std::this_thread::sleep_for(30ms);
    loop.runPending();
    EXPECT_EQ(answers, 0);
}

TEST_F(ClickableProbeTest, DescribeNamesTheOwnWindowWithoutAsking) {
    // The flag is false, which would deny this window a direct yes in check(); describe() names it
    // all the same.
    windows.add({0, 0, 1000, 1000}, {"Tavilo · Hovrin", false});
    EXPECT_EQ(probe->describe(point), "Hovrin: own window (Tavilo · Hovrin); AT-SPI not asked");
    EXPECT_EQ(accessibilityQueries(), 0u);
}

TEST_F(ClickableProbeTest, DescribeSaysWhyNothingIsThereInAtSpiWords) {
    // The text for the simulation's initial error, before setEmptyError chooses another.
    EXPECT_EQ(probe->describe(point), "no element (AT-SPI has no accessible at this point)");
    const std::pair<AccessibilityError, const char*> cases[] = {
        {AccessibilityError::apiDisabled, "no element (the AT-SPI bus is not reachable)"},
        {AccessibilityError::cannotComplete, "no element (AT-SPI could not complete the query)"},
        {AccessibilityError::illegalArgument, "no element (AT-SPI refused the point)"},
        {AccessibilityError::failure, "no element (the AT-SPI query failed)"},
    };
    for (const auto& [error, text] : cases) {
        accessibility.setEmptyError(error);
        EXPECT_EQ(probe->describe(point), text);
    }
}

TEST_F(ClickableProbeTest, DescribeWalksFiveElementsWithTheirPressActions) {
    // The process id is placeChain's default, which ties the name to the chain placed next.
    accessibility.setApplicationName(4242, "TextEdit");
    placeChain({pressable("AXButton", 80, 24), role("AXWindow"), role("AXApplication")});
    EXPECT_EQ(probe->describe(point), "TextEdit: AXButton[press] < AXWindow < AXApplication");

    // No name for the process, an unreadable role, a large press; no role set is consulted,
    // and the chain is cut after five entries.
    placeChain({Node{std::nullopt, ElementSize{900, 900}, press}, role("AXWindow"),
                role("AXButton"), role("AXGroup"), role("AXGroup"), role("AXApplication")},
               77);
    // The leaf's 900 x 900 press is marked as large, unlike the 80 x 24 one above. The walk also
    // goes on past AXWindow, where check() would have stopped with a no.
    EXPECT_EQ(probe->describe(point),
              "pid 77: ?[press,large] < AXWindow < AXButton < AXGroup < AXGroup");
}

// check() leaves such an element to the cursor; describe() walks it like any other, so the output
// shows what is really there.
TEST_F(ClickableProbeTest, DescribeShowsElementsOfThisProcessToo) {
    accessibility.setOwnProcessId(9);
    accessibility.setApplicationName(9, "Hovrin");
    placeChain({role("AXButton")}, 9);
    EXPECT_EQ(probe->describe(point), "Hovrin: AXButton");
}

} // namespace
} // namespace hovrin
