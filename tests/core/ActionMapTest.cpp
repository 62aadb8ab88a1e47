/*
 * Pins down the names, defaults and grouping of triggers and pointer actions, then tests the map
 * that binds each trigger to an action. Two row tables are compared with the library's case lists
 * by index, so order counts as much as content. The map tests build on those defaults: a binding
 * that was not stored falls back to them, the derived views are computed after that fallback, and
 * JSON decoding starts from them. The last test sends bindings through JSON text and back.
 */
#include "core/ActionMap.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace hovrin {

// Failure messages then show the raw name rather than the bytes of the enum value.
void PrintTo(Trigger t, std::ostream* os) {
    *os << Triggers::rawValue(t);
}
void PrintTo(PointerAction a, std::ostream* os) {
    *os << PointerActions::rawValue(a);
}

namespace {

using enum Trigger;
using A = PointerAction;
using nlohmann::json;

// What is expected of one trigger. gesture is empty for the stem triggers and for dwell, which
// have no head gesture behind them.
struct TriggerRow {
    Trigger trigger;
    const char* raw;
    const char* displayName;
    bool isStem;
    std::optional<HeadGesture> gesture;
    PointerAction byDefault;
};

// Rows stand in the order of Triggers::allCases and are matched by position, so a new trigger
// needs its row at the same index.
const TriggerRow triggerRows[] = {
    {stemSingle, "stemSingle", "Press stem once", true, std::nullopt, A::leftClick},
    {stemDouble, "stemDouble", "Press stem twice", true, std::nullopt, A::rightClick},
    {stemTriple, "stemTriple", "Press stem three times", true, std::nullopt, A::toggleScrollMode},
    {nod, "nod", "Nod", false, HeadGesture::nod, A::leftClick},
    {shake, "shake", "Shake head", false, HeadGesture::shake, A::toggleTracking},
    {tiltLeft, "tiltLeft", "Tilt head left", false, HeadGesture::tiltLeft, A::none},
    {tiltRight, "tiltRight", "Tilt head right", false, HeadGesture::tiltRight, A::none},
    {dwell, "dwell", "Hover (rest the pointer)", false, std::nullopt, A::leftClick},
};

TEST(Trigger, TableOfCases) {
    // This must be an ASSERT: the loop indexes allCases by the row count, and a shorter list would
    // be read past its end.
    ASSERT_EQ(Triggers::allCases.size(), std::size(triggerRows));
    for (std::size_t i = 0; i < std::size(triggerRows); ++i) {
        const TriggerRow& r = triggerRows[i];
        SCOPED_TRACE(r.raw);
        EXPECT_EQ(Triggers::allCases[i], r.trigger); // declaration order
        EXPECT_EQ(Triggers::rawValue(r.trigger), r.raw);
        EXPECT_EQ(Triggers::fromRawValue(r.raw), r.trigger);
        EXPECT_EQ(Triggers::displayName(r.trigger), r.displayName);
        EXPECT_EQ(Triggers::isStem(r.trigger), r.isStem);
        EXPECT_EQ(Triggers::headGesture(r.trigger), r.gesture);
        // The way back from gesture to trigger can be checked only where a gesture exists.
        if (r.gesture) {
            EXPECT_EQ(Triggers::fromHeadGesture(*r.gesture), r.trigger);
        }
        // Both the defaults() map and a freshly constructed one have to give the same binding.
        EXPECT_EQ(ActionMap::defaults()[r.trigger], r.byDefault);
        EXPECT_EQ(ActionMap()[r.trigger], r.byDefault);
    }
}

// Lookup is an exact match: a different case, a trailing space, a mere prefix such as "stem" or a
// word from a display name gives no trigger.
TEST(Trigger, UnknownRawValuesGiveNothing) {
    for (const char* raw : {"Nod", "", "nod ", "stem", "hover", "tilt_left"})
        EXPECT_FALSE(Triggers::fromRawValue(raw)) << raw;
}

TEST(HeadGesture, RawValuesRoundTripAndAreCaseSensitive) {
    const char* raws[] = {"nod", "shake", "tiltLeft", "tiltRight"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rawValue(HeadGestures::allCases[i]), raws[i]);
        EXPECT_EQ(headGestureFromRawValue(raws[i]), HeadGestures::allCases[i]);
    }
    EXPECT_FALSE(headGestureFromRawValue("Shake"));
    // A valid trigger name is still refused here when no head gesture has that name.
    EXPECT_FALSE(headGestureFromRawValue("dwell"));
}

// What is expected of one action; group is the title of the single group that should hold it.
struct ActionRow {
    PointerAction action;
    const char* raw;
    const char* displayName;
    bool isClick;
    const char* group;
};

// Rows follow PointerActions::allCases by position. toggleDrag counts as a click although it
// starts or drops a drag, so isClick is true for the whole Mouse group and for nothing else.
const ActionRow actionRows[] = {
    {A::none, "none", "Do nothing", false, ""},
    {A::leftClick, "leftClick", "Left click", true, "Mouse"},
    {A::rightClick, "rightClick", "Right click", true, "Mouse"},
    {A::doubleClick, "doubleClick", "Double click", true, "Mouse"},
    {A::middleClick, "middleClick", "Middle click", true, "Mouse"},
    {A::toggleDrag, "toggleDrag", "Start / drop drag", true, "Mouse"},
    {A::toggleScrollMode, "toggleScrollMode", "Toggle scroll mode", false, "Hovrin"},
    {A::toggleTracking, "toggleTracking", "Pause / resume tracking", false, "Hovrin"},
    {A::recenter, "recenter", "Recenter cursor", false, "Hovrin"},
    {A::missionControl, "missionControl", "Workspace overview", false, "System"},
    {A::appWindows, "appWindows", "App windows", false, "System"},
    {A::previousSpace, "previousSpace", "Previous workspace", false, "System"},
    {A::nextSpace, "nextSpace", "Next workspace", false, "System"},
    {A::back, "back", "Back (Alt+Left)", false, "System"},
    {A::forward, "forward", "Forward (Alt+Right)", false, "System"},
    {A::screenshot, "screenshot", "Screenshot tool", false, "System"},
};

TEST(PointerAction, TableOfCasesAndGroups) {
    ASSERT_EQ(PointerActions::allCases.size(), std::size(actionRows));
    for (std::size_t i = 0; i < std::size(actionRows); ++i) {
        const ActionRow& r = actionRows[i];
        SCOPED_TRACE(r.raw);
        EXPECT_EQ(PointerActions::allCases[i], r.action);
        EXPECT_EQ(PointerActions::rawValue(r.action), r.raw);
        EXPECT_EQ(PointerActions::fromRawValue(r.raw), r.action);
        EXPECT_EQ(PointerActions::displayName(r.action), r.displayName);
        EXPECT_EQ(PointerActions::isClick(r.action), r.isClick);
        // Counting matches over all the groups catches both an action missing from them, which
        // gives 0, and one listed twice, which gives 2. Comparing titles alone would miss the
        // first, since the inner check would never run.
        int groupsHolding = 0;
        for (const PointerActionGroup& g : PointerActions::groups)
            for (PointerAction a : g.actions)
                if (a == r.action) {
                    ++groupsHolding;
                    EXPECT_EQ(g.title, r.group);
                }
        EXPECT_EQ(groupsHolding, 1);
    }
}

// Joining the groups end to end must give allCases again, so each group is a consecutive stretch
// of that list and moving an action in one place requires moving it in the other.
TEST(PointerAction, GroupsInOrderAndTheirActionsInOrder) {
    const char* titles[] = {"", "Mouse", "Hovrin", "System"};
    std::vector<PointerAction> concatenated;
    // titles is indexed by the group's position, so a group added to the library needs an entry
    // there as well.
    for (std::size_t g = 0; g < PointerActions::groups.size(); ++g) {
        EXPECT_EQ(PointerActions::groups[g].title, titles[g]);
        for (PointerAction a : PointerActions::groups[g].actions)
            concatenated.push_back(a);
    }
    EXPECT_EQ(concatenated, std::vector<PointerAction>(PointerActions::allCases.begin(),
                                                       PointerActions::allCases.end()));
}

TEST(PointerAction, RawValuesAreCaseSensitive) {
    EXPECT_EQ(PointerActions::fromRawValue("screenshot"), A::screenshot);
    EXPECT_FALSE(PointerActions::fromRawValue("Screenshot"));
    EXPECT_FALSE(PointerActions::fromRawValue("click"));
    EXPECT_FALSE(PointerActions::fromRawValue(""));
}

// A head gesture counts as enabled when its trigger is bound to something other than none, which
// leaves out both tilts by default. triggers() lists its matches in declaration order, hence
// stemSingle, nod, dwell for leftClick.
TEST(ActionMap, DerivedViewsOfTheDefaults) {
    const ActionMap m;
    EXPECT_EQ(m, ActionMap::defaults());
    EXPECT_EQ(m.enabledHeadGestures(), (HeadGestureSet{HeadGesture::nod, HeadGesture::shake}));
    EXPECT_EQ(m.triggers(A::leftClick), (std::vector{stemSingle, nod, dwell}));
    EXPECT_EQ(m.triggers(A::none), (std::vector{tiltLeft, tiltRight}));
    EXPECT_TRUE(m.triggers(A::screenshot).empty());
    // True because shake is bound to toggleTracking by default; no stem press is.
    EXPECT_TRUE(m.headGestureCanToggleTracking());
    EXPECT_FALSE(m.stemCanToggleTracking());
}

TEST(ActionMap, RebindingChangesTheDerivedViews) {
    ActionMap m;
    m.set(nod, A::none);
    EXPECT_EQ(m[nod], A::none);
    EXPECT_EQ(m.enabledHeadGestures(), HeadGestureSet{HeadGesture::shake});
    EXPECT_EQ(m.triggers(A::leftClick), (std::vector{stemSingle, dwell}));

    // shake held the only default head binding to toggleTracking, so clearing it and giving the
    // action to stemSingle swaps the two answers. With nod already cleared, no head gesture stays
    // enabled.
    m.set(shake, A::none);
    m.set(stemSingle, A::toggleTracking);
    EXPECT_FALSE(m.headGestureCanToggleTracking());
    EXPECT_TRUE(m.stemCanToggleTracking());
    EXPECT_TRUE(m.enabledHeadGestures().empty());

    // nod and shake are still none here, so tiltRight alone must appear in the set.
    m.set(tiltRight, A::toggleTracking);
    EXPECT_TRUE(m.headGestureCanToggleTracking());
    EXPECT_EQ(m.enabledHeadGestures(), HeadGestureSet{HeadGesture::tiltRight});
    // dwell bound to toggleTracking is neither a head nor a stem trigger.
    ActionMap d;
    d.set(shake, A::none);
    d.set(dwell, A::toggleTracking);
    EXPECT_FALSE(d.headGestureCanToggleTracking());
    EXPECT_FALSE(d.stemCanToggleTracking());
}

// Only nod is stored. shake reads as toggleTracking from the defaults, and enabledHeadGestures()
// includes it, so the views must read through the fallback rather than walk the stored entries.
TEST(ActionMap, UnstoredBindingsFallBackToTheDefaults) {
    const ActionMap partial{{nod, A::rightClick}};
    EXPECT_EQ(partial[nod], A::rightClick);
    EXPECT_EQ(partial[shake], A::toggleTracking);
    EXPECT_EQ(partial[tiltLeft], A::none);
    EXPECT_EQ(partial.enabledHeadGestures(),
              (HeadGestureSet{HeadGesture::nod, HeadGesture::shake}));
}

TEST(ActionMap, EncodesEveryBindingAsAFlatObject) {
    ActionMap m;
    m.set(nod, A::rightClick);
    const json encoded = m.toJson();
    ASSERT_TRUE(encoded.is_object());
    // One member for each of the eight triggers, although only nod was changed: defaults are
    // written out, so the saved object does not depend on them later.
    EXPECT_EQ(encoded.size(), 8u);
    EXPECT_EQ(encoded.at("nod"), "rightClick");
    EXPECT_EQ(encoded.at("tiltLeft"), "none"); // `none` is written too
    EXPECT_EQ(encoded.at("stemTriple"), "toggleScrollMode");
}

// One JSON text and its outcome. changes lists only the differences from the default map and stays
// empty when decoding should fail.
struct DecodeCase {
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    const char* text;
    bool decodes;
    std::vector<std::pair<Trigger, PointerAction>> changes; // from the defaults
};

// Holds no state; it exists to hand each DecodeCase to the test below.
class ActionMapDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(ActionMapDecode, StartsFromDefaultsAndSkipsUnknownNames) {
    const DecodeCase& c = GetParam();
    const auto decoded = ActionMap::fromJson(json::parse(c.text));
    ASSERT_EQ(decoded.has_value(), c.decodes);
    // A text that should fail leaves no map to compare, and dereferencing the empty optional would
    // be undefined.
    if (!decoded)
        return;
    ActionMap expected;
    for (auto [t, a] : c.changes)
        expected.set(t, a);
    EXPECT_EQ(*decoded, expected);
}

// Unknown trigger or action names are skipped one by one, while a value that is not a string fails
// the whole map, even under an unknown name as in {"blink": {}}. A root that is not an object
// fails too. The lambda turns each name into part of a test name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ActionMapDecode,
    testing::Values(
        DecodeCase{"empty", "{}", true, {}},
        DecodeCase{"unknownNamesSkipped",
                   R"({"nod": "rightClick", "blink": "leftClick", "shake": "teleport"})",
                   true,
                   {{nod, A::rightClick}}},
        DecodeCase{"namesAreCaseSensitive", R"({"Nod": "none", "dwell": "RightClick"})", true, {}},
        DecodeCase{"noneSwitchesOff",
                   R"({"dwell": "none", "tiltLeft": "back"})",
                   true,
                   {{dwell, A::none}, {tiltLeft, A::back}}},
        DecodeCase{"numberFailsTheMap", R"({"nod": 1})", false, {}},
        DecodeCase{"nullFailsTheMap", R"({"nod": null, "shake": "none"})", false, {}},
        DecodeCase{"objectMemberFailsTheMap", R"({"blink": {}})", false, {}},
        DecodeCase{"array", R"(["nod", "leftClick"])", false, {}},
        DecodeCase{"string", R"("nod")", false, {}}),
    [](const auto& c) { return std::string(c.param.name); });

// Covers each pairing of a trigger with an action, 8 x 16 = 128 maps.
TEST(ActionMap, EveryBindingRoundTrips) {
    for (Trigger t : Triggers::allCases) {
        for (PointerAction a : PointerActions::allCases) {
            ActionMap m;
            m.set(t, a);
            // Binds a second trigger three places further on, wrapping at 8, so index 7 leads to
            // index 2. An offset of 3 can never land on t itself, so two different triggers are
            // always set.
            m.set(Triggers::allCases[(static_cast<std::size_t>(t) + 3) % 8], a);
            // Going through dump() and parse() tests the text form, not just the in-memory JSON
            // object.
            const auto back = ActionMap::fromJson(json::parse(m.toJson().dump()));
            ASSERT_TRUE(back);
            ASSERT_EQ(*back, m) << Triggers::rawValue(t) << " " << PointerActions::rawValue(a);
        }
    }
}

} // namespace
} // namespace hovrin
