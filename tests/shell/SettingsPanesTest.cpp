// The five panes against the controller: what they show for its published state, what their
// controls write, and that looking at them writes nothing.
#include "SettingsWindowFixture.h"
#include "app/Platform/linux/x11/X11KeyShortcuts.h"
#include "app/Platform/sim/ScriptedBundle.h"
#include "app/Services/HotKey.h"
#include "app/Shell/ClipboardText.h"
#include "app/Views/Form/FormLogic.h"
#include "app/Views/Settings/SettingsWindowModel.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QMimeData>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace hovrin::test {
namespace {

// A name serves as the argument of choose and, with "Pane" appended, as the object name that shows
// the pane is up.
const std::vector<QString> allPanes{"setup", "devices", "pointer", "gestures", "shortcuts"};

// Fills in the stored document alone, so the rest of the options keep their defaults.
LifecycleOptions storing(const AppSettings& settings) {
    LifecycleOptions options;
    options.storedSettings = nlohmann::json(settings.encode());
    return options;
}

// A value outside every slider's range, in both directions.
AppSettings outOfRange() {
    AppSettings s;
    s.hasCompletedOnboarding = true;
    // Set against the slider ranges further down: 25 lies above the speed limit of 4.0, -1 below
    // the acceleration minimum of 0, and 0.99 just past the smoothing limit of 0.9.
    s.pointer.sensitivity = 25;
    s.pointer.acceleration = -1;
    s.pointer.deadzone = 50;
    s.pointer.smoothing = 0.99;
    s.pointer.scrollSpeed = 0.01;
    s.gestures.nodAmplitude = 1;
    s.gestures.shakeAmplitude = 40;
    s.gestures.tiltAngle = 60;
    s.gestures.tiltHold = 2;
    s.dwell.duration = 10;
    s.dwell.radius = 100;
    return s;
}

// Every stored field away from its default, the action map's included.
AppSettings everyFieldOffItsDefault() {
    // A field added to the settings needs a line here as well: ResetPutsEveryControlBackAtOnce
    // compares this document with a default one, member by member, and fails on a value left
    // alike.
    AppSettings s;
    s.hasCompletedOnboarding = true;
    s.pointer.sensitivity = 2.5;
    s.pointer.acceleration = 1.5;
    s.pointer.deadzone = 12;
    s.pointer.smoothing = 0.2;
    s.pointer.invertHorizontal = true;
    s.pointer.invertVertical = true;
    s.pointer.scrollSpeed = 3.0;
    s.pointer.invertScroll = true;
    s.gestures.nodAmplitude = 10;
    s.gestures.nodWindow = 1.2;
    s.gestures.shakeAmplitude = 20;
    s.gestures.shakeWindow = 2.0;
    s.gestures.tiltAngle = 30;
    s.gestures.tiltHold = 0.6;
    s.gestures.swapTiltDirection = true;
    s.gestures.cooldown = 0.9;
    s.dwell.enabled = false;
    s.dwell.smart = false;
    s.dwell.duration = 2.0;
    s.dwell.radius = 30;
    for (const Trigger t : Triggers::allCases) {
        // Picks an action that must differ from the trigger's default: none where the default does
        // something, rightClick where the default is none. A trigger that already defaults to
        // rightClick therefore gets none.
        s.actions.set(t, ActionMap::defaults()[t] == PointerAction::none ? PointerAction::rightClick
                                                                         : PointerAction::none);
    }
    s.stemControlsEnabled = false;
    s.keepAudioRouteActive = false;
    s.routeAudioToHeadphones = false;
    s.showHUD = false;
    s.showClickPulse = false;
    s.checkForUpdates = false;
    s.skippedUpdateVersion = "1.9.0";
    return s;
}

// The defaults of someone who has been through onboarding, which a reset keeps.
AppSettings onboardedDefaults() {
    AppSettings s;
    s.hasCompletedOnboarding = true;
    return s;
}

// The stored members, by JSON pointer, on which two settings differ.
std::vector<std::string> differing(const AppSettings& a, const AppSettings& b) {
    // Flattening turns the nested document into one level keyed by JSON pointer, such as
    // "/pointer/sensitivity", so a difference can be reported as a single path.
    const auto left = a.toJson().flatten();
    const auto right = b.toJson().flatten();
    std::vector<std::string> keys;
    for (const auto& [key, value] : left.items()) {
        // A key that the right side lacks reads as null here and so counts as a difference from
        // any value that is not null.
        if (right.value(key, nlohmann::json()) != value) {
            keys.push_back(key);
        }
    }
    // Adds just the keys that the left side lacks; those present on both sides were compared
    // above, so no path is reported twice.
    for (const auto& [key, value] : right.items()) {
        if (!left.contains(key)) {
            keys.push_back(key);
        }
    }
    return keys;
}

// Takes the same pointer text that differing reports. A path that does not exist makes at() throw,
// so a misspelt key fails the test instead of reading as zero.
template <typename T> T member(const AppSettings& s, const char* key) {
    return s.toJson().at(nlohmann::json::json_pointer(key)).get<T>();
}

// Each slider of each pane: its stored member, its range and what it shows at either end.
struct SliderCase {
    const char* pane;
    // A stem for object names: "speed" leads to "speedSlider" for the control and "speedValue" for
    // the text beside it.
    const char* name;
    const char* key;
    // The exact ends of the range, as written to the settings when the slider is pushed to either
    // side.
    double from, to;
    std::string fromText, toText;
};

// Pane and key are separate columns because they do not follow from one another: the two dwell
// sliders sit on the gestures pane but store under /dwell. A range or a number format changed in a
// pane has to be changed here too.
const SliderCase sliders[] = {
    {"pointer", "speed", "/pointer/sensitivity", 0.2, 4.0, "0.2×", "4.0×"},
    {"pointer", "acceleration", "/pointer/acceleration", 0, 2.0, "0.0", "2.0"},
    {"pointer", "deadzone", "/pointer/deadzone", 0, 20, "0°/s", "20°/s"},
    {"pointer", "smoothing", "/pointer/smoothing", 0, 0.9, "0%", "90%"},
    {"pointer", "scrollSpeed", "/pointer/scrollSpeed", 0.2, 4.0, "0.2×", "4.0×"},
    {"gestures", "nodAmplitude", "/gestures/nodAmplitude", 3, 20, "3.0°", "20.0°"},
    {"gestures", "shakeAmplitude", "/gestures/shakeAmplitude", 4, 25, "4.0°", "25.0°"},
    {"gestures", "tiltAngle", "/gestures/tiltAngle", 10, 40, "10°", "40°"},
    {"gestures", "tiltHold", "/gestures/tiltHold", 0.1, 1.0, "0.1s", "1.0s"},
    {"gestures", "dwellDuration", "/dwell/duration", 0.3, 3.0, "0.3s", "3.0s"},
    {"gestures", "dwellRadius", "/dwell/radius", 4, 40, "4 pt", "40 pt"},
};

// Each switch bound to a stored member, pane by pane.
struct ToggleCase {
    const char* pane;
    // The switch's object name is this with "Switch" appended.
    const char* name;
    const char* key;
};

// Grouped by pane, which keeps the pane changes few when a test walks the table. Launch at login
// is not listed: it answers to the login item and can be refused, so it has a test of its own.
const ToggleCase toggles[] = {
    {"pointer", "invertHorizontal", "/pointer/invertHorizontal"},
    {"pointer", "invertVertical", "/pointer/invertVertical"},
    {"pointer", "invertScroll", "/pointer/invertScroll"},
    {"gestures", "stemControls", "/stemControlsEnabled"},
    {"gestures", "keepAudioRoute", "/keepAudioRouteActive"},
    {"gestures", "swapTilt", "/gestures/swapTiltDirection"},
    {"gestures", "dwellEnabled", "/dwell/enabled"},
    {"gestures", "dwellSmart", "/dwell/smart"},
    {"shortcuts", "routeAudio", "/routeAudioToHeadphones"},
    {"shortcuts", "showHUD", "/showHUD"},
    {"shortcuts", "showClickPulse", "/showClickPulse"},
};

// Drives the window with clicks on named controls and then reads back three things: what the
// control shows, what the controller holds and what was stored. The helpers that click settle
// before they return, so a test may check the result on its next line.
class PanesTest : public SettingsWindowTest {
protected:
    // Chooses an action in a picker as the user would: the pop-up, then the entry.
    void pick(const QString& picker, const QString& action) {
        // Names are built in steps: "nodPicker" gives the box "nodPickerBox", and its entry for a
        // double click is "nodPickerBox_doubleClick".
        const QString box = picker + "Box";
        QQuickItem* combo = item(box);
        // A failed ASSERT in a helper leaves just the helper; the test goes on and its own checks
        // then fail as well.
        ASSERT_NE(combo, nullptr);
        reveal(combo);
        click(window(), combo);
        // The entries can be looked up by name once the pop-up has created them, so the look-up is
        // repeated until one turns up.
        ASSERT_TRUE(waitUntil([&] { return find(box + "_" + action) != nullptr; }));
        QQuickItem* entry = find(box + "_" + action);
        // Wait for the pop-up's opening transition to put the entry in place.
        spin(300);
        click(window(), entry);
        settle();
    }
    // A click at a fraction of a slider's width.
    void clickSlider(const QString& name, double fraction) {
        QQuickItem* slider = item(name + "Slider");
        ASSERT_NE(slider, nullptr);
        reveal(slider);
        // The fraction runs from 0 at the left edge to 1 at the right. The value it yields is
        // approximate, since the handle's width takes part in the slider's own arithmetic, so
        // callers check bounds or steps and not an exact number.
        clickAt(window(), slider, {slider->width() * fraction, slider->height() / 2});
        settle();
    }
    // A click past one end of a slider's track: it takes that end of its range.
    void clickSliderEnd(const QString& name, bool top) {
        QQuickItem* slider = item(name + "Slider");
        ASSERT_NE(slider, nullptr);
        reveal(slider);
        // Stays one unit inside the item, because a click right on its edge could miss the slider
        // altogether.
        clickAt(window(), slider, {top ? slider->width() - 1 : 1.0, slider->height() / 2});
        settle();
    }
    // The settings as saved.
    AppSettings saved() const {
        // Decoding yields either settings or something else. In the second case plain defaults
        // come back, and these still differ from onboardedDefaults by the onboarding flag, so an
        // unreadable document cannot pass for a finished reset.
        const auto decoded = AppSettings::decode(storedSettings());
        const auto* settings = std::get_if<AppSettings>(&decoded);
        return settings ? *settings : AppSettings{};
    }
    bool checked(const QString& toggle) {
        // Reads the control's own state and not the setting behind it, so a switch that has lost
        // its binding is noticed.
        return item(toggle + "Switch")->property("checked").toBool();
    }
    // Answers false for an item that does not exist too. Qt also reports an item as disabled when
    // one of its parents is, so a control in a disabled group counts.
    bool enabled(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isEnabled();
    }
};

TEST_F(PanesTest, StoredValuesOutsideTheRangesAreShownAndNothingIsWrittenBack) {
    ASSERT_TRUE(open(storing(outOfRange())));
    // The raw text is kept, so that a rewrite with the same values in another form would count as
    // a write.
    const std::string before = storedSettings();
    // Without this, a store that had stayed empty would make the comparisons below hold without
    // proving anything.
    ASSERT_FALSE(before.empty());
    for (const QString& pane : allPanes) {
        choose(pane);
        ASSERT_TRUE(shown(pane + "Pane")) << pane.toStdString();
        // Leaves time for a late write, such as a slider pulling an out-of-range value into its
        // range after it has been shown.
        spin(50);
        EXPECT_EQ(storedSettings(), before) << "after showing " << pane.toStdString();
    }
    choose("pointer");
    // The texts come from the stored values and not from the sliders, which cannot go beyond their
    // ranges: speed reads 25.0× where the slider ends at 4.0, and 0.01 is rounded to 0.0×.
    const std::vector<std::pair<QString, QString>> pointerTexts{{"speedValue", "25.0×"},
                                                                {"accelerationValue", "-1.0"},
                                                                {"deadzoneValue", "50°/s"},
                                                                {"smoothingValue", "99%"},
                                                                {"scrollSpeedValue", "0.0×"}};
    for (const auto& [name, expected] : pointerTexts) {
        EXPECT_EQ(text(name), expected) << name.toStdString();
    }
    choose("gestures");
    // The same holds here: the nod reads 1.0° although its slider starts at 3, and the tilt reads
    // 60° although its slider stops at 40.
    const std::vector<std::pair<QString, QString>> gestureTexts{
        {"nodAmplitudeValue", "1.0°"},   {"shakeAmplitudeValue", "40.0°"},
        {"tiltAngleValue", "60°"},       {"tiltHoldValue", "2.0s"},
        {"dwellDurationValue", "10.0s"}, {"dwellRadiusValue", "100 pt"}};
    for (const auto& [name, expected] : gestureTexts) {
        EXPECT_EQ(text(name), expected) << name.toStdString();
    }
    EXPECT_EQ(storedSettings(), before);

    // The user's own move is what writes.
    clickSlider("tiltAngle", 0.5);
    EXPECT_NE(storedSettings(), before);
    // The click at half the width brings the stored 60 to somewhere near 25, the middle of 10 to
    // 40; the bounds leave room for the handle's width.
    const double tilt = controller().settings().gestures.tiltAngle;
    EXPECT_GE(tilt, 10);
    EXPECT_LE(tilt, 40);
    // Writing one field must not pull the others into range on the way, so the speed keeps its 25.
    EXPECT_DOUBLE_EQ(controller().settings().pointer.sensitivity, 25) << "only that field";
}

TEST_F(PanesTest, SlidersWriteAtOnceAndStepsSnap) {
    ASSERT_TRUE(open());
    choose("pointer");
    // An uneven fraction, so that the click lands neither on an end nor on a value the slider is
    // likely to hold already.
    clickSlider("speed", 0.37);
    const double speed = controller().settings().pointer.sensitivity;
    EXPECT_GT(speed, 0.2);
    EXPECT_LT(speed, 4.0);
    EXPECT_NE(storedSettings().find("\"sensitivity\""), std::string::npos);
    // Uses the same formatter on the written value, so the text is compared under the same
    // rounding instead of against a guess at where the click landed.
    EXPECT_EQ(text("speedValue"), FormLogic::format("%.1f×", speed));
    choose("gestures");
    clickSlider("nodAmplitude", 0.41);
    const double nod = controller().settings().gestures.nodAmplitude;
    // Doubling a multiple of 0.5 gives a whole number. The click aims at about 3 + 0.41 × 17 =
    // 9.97, which doubles to 19.94 if left alone and to 20 once snapped to 10.
    EXPECT_DOUBLE_EQ(nod * 2, std::round(nod * 2)) << nod;
    clickSlider("tiltHold", 0.52);
    const double hold = controller().settings().gestures.tiltHold;
    // The opposite check, for a slider without steps. The aim is about 0.1 + 0.52 × 0.9 = 0.568,
    // or 5.68 tenths, well away from a whole tenth; a snapped value would leave a difference near
    // zero.
    EXPECT_GT(std::abs(hold * 10 - std::round(hold * 10)), 1e-6) << "continuous: " << hold;
}

// Each slider moved to either end of its range writes that end to its own member and to
// nothing else, shows it, and the controller saves it.
TEST_F(PanesTest, EverySliderWritesOnlyItsOwnFieldAndReachesBothEndsOfItsRange) {
    ASSERT_TRUE(open());
    for (const SliderCase& c : sliders) {
        SCOPED_TRACE(c.name);
        choose(c.pane);
        // Bottom first and then top, so that both clicks have to move the value. A slider already
        // at the end it is sent to would write nothing, and the list of differences would come out
        // empty and fail.
        for (const bool top : {false, true}) {
            SCOPED_TRACE(top ? "top" : "bottom");
            // Taken anew for each click, because the window stays open for the whole table and
            // earlier moves remain in the settings.
            const AppSettings before = controller().settings();
            clickSliderEnd(c.name, top);
            const AppSettings after = controller().settings();
            EXPECT_EQ(differing(before, after), std::vector<std::string>{c.key});
            // The small tolerance covers the floating-point arithmetic between the handle's
            // position and the value.
            EXPECT_NEAR(member<double>(after, c.key), top ? c.to : c.from, 1e-9);
            EXPECT_EQ(text(QString(c.name) + "Value").toStdString(), top ? c.toText : c.fromText);
            // The controller's settings and the saved document are compared whole, so a change
            // that reached memory but not the store fails here.
            EXPECT_EQ(differing(saved(), after), std::vector<std::string>{});
        }
    }
}

// A stored document with one switch away from its default: that switch alone shows it, on
// every pane, and switching it back writes that member alone.
TEST_F(PanesTest, EverySwitchShowsAndWritesOnlyItsOwnField) {
    const AppSettings defaults = onboardedDefaults();
    for (const ToggleCase& c : toggles) {
        SCOPED_TRACE(c.name);
        nlohmann::json document = defaults.toJson();
        const nlohmann::json::json_pointer at(c.key);
        // Flips whatever the default is, so the table need not say which switches start on. A key
        // that is missing from the document makes at() throw.
        document[at] = !document.at(at).get<bool>();
        LifecycleOptions options;
        // The document is stored as one JSON string that holds the serialised text, not as a
        // nested object.
        options.storedSettings = nlohmann::json(document.dump());
        ASSERT_TRUE(open(options));
        // Reads the whole table for each altered document, so two switches bound to the same
        // member, or to each other's, are found.
        for (const ToggleCase& other : toggles) {
            if (pane() != other.pane) {
                choose(other.pane);
            }
            EXPECT_EQ(checked(other.name), document.at(nlohmann::json::json_pointer(other.key)))
                << other.name;
        }
        choose(c.pane);
        press(QString(c.name) + "Switch");
        // One press takes the altered member back to its default. A complete match with the
        // defaults therefore shows both that it was written and that nothing else was.
        EXPECT_EQ(differing(controller().settings(), defaults), std::vector<std::string>{});
        EXPECT_EQ(differing(saved(), defaults), std::vector<std::string>{});
        // Closes this round's window and rig before the next open. GoogleTest calls TearDown once
        // more after the test, so the fixture's version has to bear a repeated call.
        TearDown();
    }
}

TEST_F(PanesTest, ChoosingTheDefaultActionStoresAnExplicitBinding) {
    ASSERT_TRUE(open());
    AppSettings settings = controller().settings();
    // A map with a single entry leaves the other triggers without a stored binding, so they fall
    // back to their defaults.
    settings.actions = ActionMap{{Trigger::nod, PointerAction::rightClick}};
    controller().setSettings(settings);
    // `stored` tells an explicit binding from a default, which the picker's text cannot do.
    ASSERT_FALSE(controller().settings().actions.stored(Trigger::stemSingle));
    choose("gestures");
    // The picker shows the default while nothing is stored.
    EXPECT_EQ(item("stemSinglePickerBox")->property("displayText").toString(), "Left click");

    struct Case {
        const char* picker;
        Trigger trigger;
        const char* action;
        PointerAction stored;
    };
    // For stemSingle the picked action is the one already displayed, so the write must follow from
    // the choice itself and not from a change of the shown entry. For tiltLeft, "none" has to be
    // stored as a value of its own, not as a missing entry. The nod replaces a binding that
    // exists.
    for (const Case& c :
         {Case{"stemSingle", Trigger::stemSingle, "leftClick", PointerAction::leftClick},
          Case{"tiltLeft", Trigger::tiltLeft, "none", PointerAction::none},
          Case{"nod", Trigger::nod, "doubleClick", PointerAction::doubleClick}}) {
        SCOPED_TRACE(c.picker);
        pick(c.picker + QString("Picker"), c.action);
        EXPECT_EQ(controller().settings().actions.stored(c.trigger), c.stored);
        const auto document = nlohmann::json::parse(storedSettings());
        // The document keys its actions by the trigger's raw name, and the stored word is the same
        // one that names the picker's entry.
        EXPECT_EQ(document["actions"][std::string(Triggers::rawValue(c.trigger))], c.action);
    }
}

TEST_F(PanesTest, LaunchAtLoginThatFailsSpringsBack) {
    ASSERT_TRUE(open());
    choose("shortcuts");
    ASSERT_FALSE(checked("launchAtLogin"));
    // Turning it on fails: the switch goes back to off and the alert says why.
    rig->loginItem->setRegisterError("no autostart folder");
    press("launchAtLoginSwitch");
    // Turning the switch flips the control at once, so after a refusal it has to be set back from
    // the controller's state; both are checked to agree.
    EXPECT_FALSE(checked("launchAtLogin"));
    EXPECT_FALSE(controller().launchAtLogin());
    EXPECT_TRUE(waitUntil([&] { return alertShown(); }));
    // The alert has to be gone before the next press, or it could stand between the click and the
    // switch.
    press("errorAlertOk");
    ASSERT_TRUE(waitUntil([&] { return !alertShown(); }));
    // It works; then turning it off fails: the switch stays on.
    rig->loginItem->setRegisterError(std::nullopt);
    press("launchAtLoginSwitch");
    EXPECT_TRUE(checked("launchAtLogin"));
    EXPECT_TRUE(controller().launchAtLogin());
    rig->loginItem->setUnregisterError("read-only folder");
    press("launchAtLoginSwitch");
    EXPECT_TRUE(checked("launchAtLogin"));
    // Two attempts to register, the refused one and the one that worked, and a single attempt to
    // unregister: a control that springs back must not trigger another call.
    EXPECT_EQ(rig->loginItem->registerCount(), 2);
    EXPECT_EQ(rig->loginItem->unregisterCount(), 1);
}

TEST_F(PanesTest, ResetPutsEveryControlBackAtOnce) {
    const AppSettings changed = everyFieldOffItsDefault();
    // The document really has every field off its default, so none can slip through a reset.
    const auto plain = AppSettings{}.toJson().flatten();
    const auto off = changed.toJson().flatten();
    for (const auto& [key, value] : plain.items()) {
        // The version describes the format of the document and is the same in both, so it is left
        // out of the comparison.
        if (key != "/version") {
            EXPECT_NE(off.value(key, nlohmann::json()), value) << key;
        }
    }
    // Goes through the effective action of each trigger, whatever the document lists explicitly,
    // so that a reset has something to undo for every one.
    for (const Trigger t : Triggers::allCases) {
        EXPECT_NE(changed.actions[t], ActionMap::defaults()[t]) << Triggers::rawValue(t);
    }
    ASSERT_TRUE(open(storing(changed)));
    choose("shortcuts");
    // Shows that the altered document was really loaded; the same switch must read true after the
    // reset.
    EXPECT_FALSE(checked("showHUD"));
    press("resetButton");
    settle();

    // The onboarding flag is the one value a reset leaves as it was, so the target is the defaults
    // with that flag set and not a plain AppSettings.
    const AppSettings defaults = onboardedDefaults();
    EXPECT_EQ(differing(controller().settings(), defaults), std::vector<std::string>{});
    EXPECT_EQ(differing(saved(), defaults), std::vector<std::string>{});
    EXPECT_EQ(pane(), "shortcuts") << "the window stays where it was";
    EXPECT_TRUE(checked("showHUD"));
    EXPECT_TRUE(checked("routeAudio"));

    // The other panes are visited after the reset and must show the defaults too, not values they
    // took from the document the window was opened with.
    choose("pointer");
    EXPECT_EQ(text("speedValue"), "1.0×");
    EXPECT_EQ(text("smoothingValue"), "55%");
    EXPECT_FALSE(checked("invertScroll"));
    // The handle and the text are checked apart, since a slider can hold on to its old position
    // while the number beside it is right.
    EXPECT_DOUBLE_EQ(item("speedSlider")->property("value").toDouble(), 1.0);
    choose("gestures");
    EXPECT_EQ(text("nodAmplitudeValue"), "5.5°");
    EXPECT_EQ(text("dwellRadiusValue"), "16 pt");
    EXPECT_TRUE(checked("dwellEnabled"));
    EXPECT_TRUE(checked("stemControls"));
    EXPECT_FALSE(checked("swapTilt"));
    EXPECT_EQ(item("nodPickerBox")->property("displayText").toString(), "Left click");
}

TEST_F(PanesTest, NumbersUseCRoundingAndAPointInADecimalCommaLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied before the locale is changed, because setlocale returns a pointer to storage that a
    // later call may overwrite.
    const std::string saved = previous ? previous : "C";
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // A missing locale fails the test on CI. Elsewhere it carries on with Qt's German locale
    // alone, which still tests the decimal point on Qt's side.
    if (!german && std::getenv("CI")) {
        FAIL() << "the de_DE.UTF-8 locale is not installed";
    }
    // Qt's default locale is independent of the C library's, so both have to be switched to cover
    // either way of formatting a number.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    AppSettings s;
    s.hasCompletedOnboarding = true;
    // Halves exact in binary: C rounds them to even, JavaScript's toFixed away from zero.
    s.pointer.sensitivity = 1.25;
    // Shown as a percentage this is exactly 12.5, a tie that goes to the even 12.
    s.pointer.smoothing = 0.125;
    s.gestures.tiltHold = 0.25;
    // Not a tie: the nearest double to 0.45 lies slightly above it, so the text rounds up to 0.5,
    // whereas the exact 0.25 above goes to 0.2.
    s.dwell.duration = 0.45;
    // Opened once both locales are in place, so that the window formats its texts under them from
    // the start.
    ASSERT_TRUE(open(storing(s)));
    choose("pointer");
    EXPECT_EQ(text("speedValue"), "1.2×");
    EXPECT_EQ(text("smoothingValue"), "12%");
    choose("gestures");
    EXPECT_EQ(text("tiltHoldValue"), "0.2s");
    EXPECT_EQ(text("dwellDurationValue"), "0.5s");
    // Both locales belong to the whole process and would carry over into later tests. Qt's is set
    // to the C locale, the C library's to the one saved at the top.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, saved.c_str());
}

// Device polling, pane by pane: the paired list is read when the pane shows and every 3 s
// while it does, and never by the other panes.
struct PollingCase {
    friend void PrintTo(const PollingCase& c, std::ostream* os) { *os << c.pane; }
    const char* pane;
    // Chooses between two courses in the test: the full sequence of reads, or a single wait in
    // which nothing may be read.
    bool polls;
};

// PanesTest already derives from testing::Test, so the parameter is mixed in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class PanePolling : public PanesTest, public testing::WithParamInterface<PollingCase> {};

TEST_P(PanePolling, RefreshesTheDevicesOnlyWhileAPollingPaneShows) {
    const PollingCase c = GetParam();
    ASSERT_TRUE(open());
    // Starting from an empty list makes any device that appears later the proof of a read.
    ASSERT_TRUE(controller().pairedHeadphones().empty());
    rig->bluetooth->setDevices(
        std::vector{LifecycleRig::headphones("A0:00:00:00:00:01", "AirPods Pro", true)});
    choose(c.pane);
    if (!c.polls) {
        // Longer than the period of 3 s, so a poll running under this pane would have fired at
        // least once.
        spin(3500);
        EXPECT_TRUE(controller().pairedHeadphones().empty());
        return;
    }
    // At once, not after the first 3 s.
    EXPECT_TRUE(waitUntil([&] { return controller().pairedHeadphones().size() == 1; }, 1000));
    QObject* timer = object("devicePolling");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->property("interval").toInt(), 3000);
    EXPECT_TRUE(timer->property("running").toBool());
    // And again while the pane stays.
    rig->bluetooth->setDevices(
        std::vector{LifecycleRig::headphones("A0:00:00:00:00:01", "AirPods Pro", true),
                    LifecycleRig::headphones("A0:00:00:00:00:02", "AirPods Max", false)});
    // One period plus half of another as slack, since the last tick may have come just before the
    // list was changed.
    EXPECT_TRUE(waitUntil([&] { return controller().pairedHeadphones().size() == 2; }, 4500));
    // Another pane: no more reads.
    choose("pointer");
    // Emptied while no pane is polling: the controller must keep its two old entries, and the
    // return to the pane must then clear them.
    rig->bluetooth->setDevices(std::vector<BluetoothDeviceRecord>{});
    spin(3500);
    EXPECT_EQ(controller().pairedHeadphones().size(), 2u);
    // Back: a read at once.
    choose(c.pane);
    EXPECT_TRUE(waitUntil([&] { return controller().pairedHeadphones().empty(); }, 1000));
    // Closing the window ends it too.
    window()->close();
    ASSERT_TRUE(waitUntil([&] { return !window()->isVisible(); }));
    settle();
    // Filled again so that a read after closing would show, as the controller's list is empty by
    // now.
    rig->bluetooth->setDevices(
        std::vector{LifecycleRig::headphones("A0:00:00:00:00:01", "AirPods Pro", true)});
    spin(3500);
    EXPECT_TRUE(controller().pairedHeadphones().empty());
}

// Setup and the device pane both display the headphones and so poll; the other three do not.
INSTANTIATE_TEST_SUITE_P(Panes, PanePolling,
                         testing::Values(PollingCase{"setup", true}, PollingCase{"devices", true},
                                         PollingCase{"pointer", false},
                                         PollingCase{"gestures", false},
                                         PollingCase{"shortcuts", false}),
                         [](const testing::TestParamInfo<PollingCase>& param) {
                             // Pane names consist of letters alone, which makes them valid as test
                             // names.
                             return std::string(param.param.pane);
                         });

TEST_F(PanesTest, LeavingTheAirPodsPaneOrClosingTheWindowStopsASearch) {
    // Both ways of leaving run the same steps on a fresh window, so neither depends on what the
    // other left behind.
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "window closed" : "other pane");
        ASSERT_TRUE(open());
        choose("devices");
        EXPECT_EQ(text("searchButton"), "Search for headphones");
        press("searchButton");
        // The scripted stack does not answer by itself; the test completes the start of the
        // inquiry by hand before it looks at the state.
        ASSERT_TRUE(rig->pairingStack->completeInquiryStart(0));
        settle();
        ASSERT_EQ(controller().pairing().state().kind(), PairingService::State::Kind::searching);
        // One button serves both directions and changes its text with the state.
        EXPECT_EQ(text("searchButton"), "Stop");
        EXPECT_TRUE(shown("searchSpinner"));
        if (close) {
            window()->close();
            ASSERT_TRUE(waitUntil([&] { return !window()->isVisible(); }));
            settle();
        } else {
            choose("gestures");
        }
        EXPECT_EQ(controller().pairing().state().kind(), PairingService::State::Kind::idle);
        // Exactly one stop must reach the stack: none would leave the search running, and a second
        // would mean that two places end it.
        EXPECT_EQ(rig->pairingStack->inquiriesStopped(), 1);
        if (close) {
            // The next showing starts on the default pane, with no search.
            ASSERT_TRUE(reopen());
            EXPECT_EQ(pane(), "pointer");
        }
        TearDown();
    }
}

TEST_F(PanesTest, SearchAndPairFromTheAirPodsPane) {
    ASSERT_TRUE(open());
    choose("devices");
    press("searchButton");
    ASSERT_TRUE(rig->pairingStack->completeInquiryStart(0));
    BluetoothDeviceRecord fresh =
        LifecycleRig::headphones("B0:00:00:00:00:01", "AirPods Pro", false);
    // The pairing flag is set by hand on both records, since it is what decides whether a device
    // is offered.
    fresh.isPaired = false;
    BluetoothDeviceRecord known =
        LifecycleRig::headphones("B0:00:00:00:00:02", "AirPods Max", false);
    known.isPaired = true;
    // The unpaired device is reported first and the paired one second, so both have passed through
    // the filter when the buttons are looked up.
    ASSERT_TRUE(rig->pairingStack->reportFound(fresh));
    ASSERT_TRUE(rig->pairingStack->reportFound(known));
    settle();
    // Only the one not paired yet is offered.
    ASSERT_TRUE(shown("pairButton0"));
    // Buttons are numbered by their place in the offered list, so the paired device takes no
    // number and index 1 stays free.
    EXPECT_EQ(find("pairButton1"), nullptr);
    press("pairButton0");
    settle();
    ASSERT_EQ(controller().pairing().state().kind(), PairingService::State::Kind::pairing);
    EXPECT_EQ(text("pairingStatus"), "Pairing with AirPods Pro…");
    // The button stays in place but is disabled while the pairing runs, so the same device cannot
    // be asked for twice.
    EXPECT_FALSE(item("pairButton0")->isEnabled());
    // The choice of a device ends the search, so the button goes back to its first text before the
    // pairing is done.
    EXPECT_EQ(text("searchButton"), "Search for headphones");
    // Pairing is answered in two steps, the start and then the end; the status must say "Paired"
    // after the second.
    ASSERT_TRUE(rig->pairingStack->completePairingStart(0));
    ASSERT_TRUE(rig->pairingStack->finishPairing(0));
    settle();
    EXPECT_EQ(text("pairingStatus"), "Paired AirPods Pro");
    EXPECT_EQ(text("searchButton"), "Search for headphones");
}

TEST_F(PanesTest, HeadphoneRowsShowTheirStateAndOnlyTheBusyOneSpins) {
    ASSERT_TRUE(open());
    rig->bluetooth->setDevices(
        std::vector{LifecycleRig::headphones("C0:00:00:00:00:01", "AirPods Pro", true),
                    LifecycleRig::headphones("C0:00:00:00:00:02", "Sony WH-1000XM4", true),
                    LifecycleRig::headphones("C0:00:00:00:00:03", "AirPods Max", false)});
    choose("devices");
    ASSERT_TRUE(waitUntil([&] { return controller().pairedHeadphones().size() == 3; }));
    settle();
    EXPECT_FALSE(shown("noDevicesNote"));
    // The controller's order; a model without motion sensors says so.
    const auto& list = controller().pairedHeadphones();
    for (int i = 0; i < 3; ++i) {
        // Rows are matched to the controller's list by index and not to the order in which the
        // devices were handed over, which the controller may change.
        const HeadphoneDevice& d = list[std::size_t(i)];
        EXPECT_EQ(text("deviceSubtitle" + QString::number(i)).toStdString(),
                  SettingsWindowModel::deviceSubtitle(d, false));
        EXPECT_EQ(text("deviceButton" + QString::number(i)),
                  d.isConnected ? "Disconnect" : "Connect");
    }
    // The subtitle joins its parts with dots. With streaming true, a connected model without
    // sensors gets all three parts, while a device that is not connected gets one, whatever the
    // stream does.
    EXPECT_EQ(SettingsWindowModel::deviceSubtitle({"x", "Sony WH-1000XM4", true, true}, true),
              "Connected · no head tracking · motion live");
    EXPECT_EQ(SettingsWindowModel::deviceSubtitle({"x", "AirPods Max", false, true}, true),
              "Not connected");

    // Each row's button sits at the far end of its row.
    QQuickItem* button = item("deviceButton0");
    QQuickItem* section = item("pairedSection");
    ASSERT_TRUE(button && section);
    // Both right edges are mapped to the window, because the button and the section have different
    // parents and their own x values cannot be compared.
    const double buttonRight = button->mapToScene({button->width(), 0}).x();
    const double sectionRight = section->mapToScene({section->width(), 0}).x();
    EXPECT_LT(sectionRight - buttonRight, 30);

    // Finds the one device that is not connected: index 2 if the list starts with the two
    // connected ones, otherwise index 0.
    const int offline = list[0].isConnected && list[1].isConnected ? 2 : 0;
    press("deviceButton" + QString::number(offline));
    settle();
    // The spinner takes the button's place in the busy row, so the two must not show together.
    EXPECT_TRUE(shown("deviceBusy" + QString::number(offline)));
    EXPECT_FALSE(shown("deviceButton" + QString::number(offline)));
    // The other rows stay usable: a connection under way blocks its own row and nothing else.
    for (int other : {0, 1, 2}) {
        if (other != offline) {
            EXPECT_TRUE(shown("deviceButton" + QString::number(other)));
            EXPECT_TRUE(enabled("deviceButton" + QString::number(other)));
            EXPECT_FALSE(shown("deviceBusy" + QString::number(other)));
        }
    }
    // A failed connection is the window's alert.
    ASSERT_TRUE(rig->bluetooth->completeNext(4));
    // The rig's loop is run by hand so that the result reaches the controller, and settle then
    // lets the window show it.
    rig->loop.runPending();
    settle();
    EXPECT_TRUE(waitUntil([&] { return alertShown(); }));
    // Compares just the start of the message; the reason that follows is not fixed here.
    EXPECT_TRUE(text("errorAlertText").startsWith("Couldn't connect to AirPods Max"));
}

TEST_F(PanesTest, SetupStepOneShowsTheFirstConnectedHeadphones) {
    struct Case {
        const char* name;
        std::vector<BluetoothDeviceRecord> devices;
        // Left empty where the name depends on the controller's order or where no name is shown;
        // the badge tells the two apart.
        QString shownName;
        bool note;
        QString badge;
    };
    const std::vector<Case> cases{
        {"two connected",
         {LifecycleRig::headphones("D0:00:00:00:00:01", "AirPods Pro", true),
          LifecycleRig::headphones("D0:00:00:00:00:02", "AirPods Max", true)},
         "",
         false,
         "Connected"},
        {"without motion sensors",
         {LifecycleRig::headphones("D0:00:00:00:00:03", "Sony WH-1000XM4", true)},
         "Sony WH-1000XM4",
         true,
         "Connected"},
        {"paired only",
         {LifecycleRig::headphones("D0:00:00:00:00:04", "AirPods Pro", false)},
         "",
         false,
         "Not connected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LifecycleOptions options;
        // With onboarding not done the window opens on Setup, so these rounds read its texts
        // without choosing a pane.
        options.onboarded = false;
        ASSERT_TRUE(open(options));
        rig->bluetooth->setDevices(c.devices);
        // Asks for a read right away, so the outcome does not hang on when the next poll falls
        // due.
        controller().refreshDevices(true);
        settle();
        EXPECT_EQ(text("connectBadgeText"), c.badge);
        if (c.badge == "Connected") {
            ASSERT_TRUE(shown("connectedDeviceName"));
            // With two devices connected the expected name is whichever the controller lists
            // first, so the test does not tie itself to an order.
            const QString expected =
                c.shownName.isEmpty()
                    ? QString::fromStdString(controller().pairedHeadphones().front().name)
                    : c.shownName;
            EXPECT_EQ(text("connectedDeviceName"), expected);
            // The name and the list of supported models exclude each other: the list is for
            // someone with nothing connected yet.
            EXPECT_FALSE(shown("supportedModels"));
        } else {
            EXPECT_TRUE(shown("supportedModels"));
            EXPECT_FALSE(shown("connectedDeviceName"));
        }
        EXPECT_EQ(shown("motionSupportNote"), c.note);
        TearDown();
    }
}

TEST_F(PanesTest, SetupMotionStepFollowsTheAuthorization) {
    struct Case {
        MotionAuthorizationStatus status;
        QString badge;
        QString button; // empty: no button
    };
    using enum MotionAuthorizationStatus;
    // A restricted status is presented like one not yet decided. After a denial the button leads
    // to the system settings instead of asking again, and once access is granted no button
    // remains.
    for (const Case& c :
         {Case{notDetermined, "Needed", "Allow"}, Case{restricted, "Needed", "Allow"},
          Case{denied, "Denied", "Open Settings"}, Case{authorized, "Allowed", ""}}) {
        SCOPED_TRACE(static_cast<int>(c.status));
        LifecycleOptions options;
        options.onboarded = false;
        // Not tracking yet, so head motion waits for the request.
        options.trusted = false;
        options.motion = c.status;
        ASSERT_TRUE(open(options));
        EXPECT_EQ(text("motionBadgeText"), c.badge);
        EXPECT_EQ(shown("motionButton"), !c.button.isEmpty());
        if (!c.button.isEmpty()) {
            EXPECT_EQ(text("motionButton"), c.button);
            // The count is taken before the press and compared as greater, since motion may have
            // been started for other reasons while the window opened.
            const int starts = rig->motion->startCalls();
            press("motionButton");
            settle();
            if (c.status == denied) {
                ASSERT_FALSE(rig->systemSettings->opened.empty());
                EXPECT_EQ(rig->systemSettings->opened.back(), SettingsPane::privacy);
            } else {
                EXPECT_GT(rig->motion->startCalls(), starts) << "motion access requested";
            }
        }
        TearDown();
    }
}

TEST_F(PanesTest, StartTrackingNeedsAccessibilityAndSaysWhenTrackingIsOn) {
    LifecycleOptions options;
    options.onboarded = false;
    options.trusted = false;
    ASSERT_TRUE(open(options));
    EXPECT_EQ(text("accessibilityBadgeText"), "Needed");
    EXPECT_EQ(text("startTrackingButton"), "Start tracking");
    EXPECT_FALSE(enabled("startTrackingButton"));
    ASSERT_TRUE(shown("accessibilityButton"));
    // One press does two things: it raises the system's prompt and opens the accessibility
    // settings.
    press("accessibilityButton");
    EXPECT_EQ(rig->trust->promptCount(), 1);
    ASSERT_FALSE(rig->systemSettings->opened.empty());
    EXPECT_EQ(rig->systemSettings->opened.back(), SettingsPane::accessibility);

    // Trust arrives; the controller starts tracking by itself.
    rig->trust->setTrusted(true);
    // Moves the rig's time on so that the controller gets to notice the new trust.
    rig->seconds(1);
    settle();
    EXPECT_EQ(text("accessibilityBadgeText"), "Allowed");
    EXPECT_FALSE(shown("accessibilityButton"));
    // If tracking has come on by itself, the button has nothing to offer and is disabled. It is
    // then switched off, so that both paths go on with a button that can be pressed.
    if (controller().trackingEnabled()) {
        EXPECT_EQ(text("startTrackingButton"), "Tracking is on");
        EXPECT_FALSE(enabled("startTrackingButton"));
        controller().setTracking(false, false);
        settle();
    }
    EXPECT_EQ(text("startTrackingButton"), "Start tracking");
    ASSERT_TRUE(enabled("startTrackingButton"));
    press("startTrackingButton");
    settle();
    EXPECT_TRUE(controller().trackingEnabled());
    // Pressing the button also finishes onboarding, which the options had left undone.
    EXPECT_TRUE(controller().settings().hasCompletedOnboarding);
    EXPECT_EQ(text("startTrackingButton"), "Tracking is on");
    EXPECT_FALSE(enabled("startTrackingButton"));
    // The line must match character for character, including the non-breaking hyphen in
    // "right‑click", so retyping it with a plain one fails. The last part takes its keys from the
    // first hot key, so a new shortcut needs no change here.
    EXPECT_EQ(text("howToLine"),
              "Turn your head → move · Press stem → click · Press twice → right‑click · Press "
              "three times → scroll mode · Nod → click · Shake → pause/resume · " +
                  QString::fromStdString(HotKey::all().front().display) + " → pause/resume");
}

TEST_F(PanesTest, LiveHeadTrackingFollowsTheMotionStream) {
    LifecycleOptions options;
    options.onboarded = false;
    ASSERT_TRUE(open(options));
    ASSERT_TRUE(controller().trackingEnabled());
    // Setup shows the visualiser only once motion arrives.
    EXPECT_FALSE(shown("setupVisualizer"));
    choose("pointer");
    ASSERT_TRUE(shown("pointerVisualizer"));
    // Tracking is on at this point but no sample has come, which gets a different hint from
    // tracking being off.
    EXPECT_EQ(text("liveHint"), "Waiting for motion data… make sure your AirPods are in your "
                                "ears and connected to this computer.");
    // The dash stands for a missing value, so that no data is not mistaken for an angle of zero.
    EXPECT_EQ(text("headReadout0"), "—");
    controller().setTracking(false, false);
    settle();
    EXPECT_EQ(text("liveHint"), "Turn on head tracking to see live data.");
    controller().setTracking(true, false);

    // Samples: a turn to the left, read 0.2 s apart.
    rig->loop.advance(1);
    // The first number is the sample's own time and the first angle is the yaw. It takes two
    // samples to show a turn: here the yaw grows by 0.2 over 0.2 s.
    rig->motion->deliverMotion({10.0, {0, 0, 0}});
    // The loop moves on by the same 0.2 s as the samples' times, so the clock and the stream
    // agree.
    rig->loop.advance(0.2);
    rig->motion->deliverMotion({10.2, {0.2, 0, 0}});
    rig->loop.runPending();
    settle();
    // The checks on the window mean little unless the samples have arrived, so the controller's
    // own state is settled first.
    ASSERT_TRUE(controller().motionStreaming());
    ASSERT_TRUE(controller().live().hasData);
    EXPECT_FALSE(shown("liveHint"));
    EXPECT_NE(text("headReadout0"), "—");
    EXPECT_TRUE(text("headReadout0").startsWith("+")) << "a left turn is a positive yaw";
    choose("setup");
    EXPECT_TRUE(shown("setupVisualizer"));
}

TEST_F(PanesTest, DisabledControlsFollowTheirSwitchesAndKeepTheirValues) {
    ASSERT_TRUE(open());
    choose("gestures");
    // These four follow the stem switch. The hover group follows the dwell switch, and the third
    // group has to stay enabled whatever either of them does.
    const std::vector<QString> stem{"stemSinglePicker", "stemDoublePicker", "stemTriplePicker",
                                    "keepAudioRoute"};
    const std::vector<QString> hover{"dwellSmart", "dwellPicker", "dwellDuration", "dwellRadius"};
    const std::vector<QString> always{"nodPicker",       "shakePicker",  "tiltLeftPicker",
                                      "tiltRightPicker", "nodAmplitude", "shakeAmplitude",
                                      "tiltAngle",       "tiltHold",     "swapTilt"};
    auto allEnabled = [&](const std::vector<QString>& names, bool expected) {
        for (const QString& name : names) {
            EXPECT_EQ(enabled(name), expected) << name.toStdString();
        }
    };
    allEnabled(stem, true);
    allEnabled(hover, true);
    // Read before the switch is turned off, to be compared with the text of the disabled picker.
    const QString stemTriple = item("stemTriplePickerBox")->property("displayText").toString();
    press("stemControlsSwitch");
    EXPECT_FALSE(controller().settings().stemControlsEnabled);
    allEnabled(stem, false);
    allEnabled(always, true);
    EXPECT_EQ(item("stemTriplePickerBox")->property("displayText").toString(), stemTriple);
    press("dwellEnabledSwitch");
    EXPECT_FALSE(controller().settings().dwell.enabled);
    allEnabled(hover, false);
    allEnabled(always, true);
    EXPECT_EQ(text("dwellRadiusValue"), "16 pt");
    // Turned on again while dwell is still off, which shows that the two groups do not depend on
    // each other.
    press("stemControlsSwitch");
    allEnabled(stem, true);
    // The binding is looked up as well as the text, since a disabled group that cleared its
    // actions would lose the user's choice for good.
    EXPECT_EQ(controller().settings().actions[Trigger::stemTriple],
              PointerAction::toggleScrollMode);
}

TEST_F(PanesTest, LastTriggerAndNodHelpFollowTheController) {
    ASSERT_TRUE(open());
    choose("gestures");
    EXPECT_FALSE(shown("lastTriggerSection"));
    EXPECT_EQ(text("nodAmplitudeHelp"), "Lower = easier nods, but more accidental clicks. The "
                                        "guided tour tunes this to your nod.");
    // Hands the trigger straight to the controller, so no motion or stem press has to be played
    // out first.
    controller().handleTrigger(Trigger::stemDouble, std::nullopt);
    settle();
    ASSERT_TRUE(shown("lastTriggerSection"));
    EXPECT_EQ(text("lastTriggerText"), "Last detected: " + controller().lastTriggerDescription());
    // 7.25 is exact in binary, so this is a tie and goes to the even digit, giving 7.2.
    EXPECT_EQ(SettingsWindowModel::nodHelp(7.25),
              "Your last nod was 7.2°. Lower = easier nods, but more accidental clicks.");
}

TEST_F(PanesTest, ShortcutsListTheFourHotKeysInOrder) {
    ASSERT_TRUE(open());
    choose("shortcuts");
    const auto& keys = HotKey::all();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(text("shortcutDescription" + QString::number(i)).toStdString(),
                  keys[i].description);
        EXPECT_EQ(text("shortcutKeys" + QString::number(i)).toStdString(), keys[i].display);
    }
    // Rows count from 0, so number 4 would be a fifth one; its absence shows that the list ends
    // after the fourth.
    EXPECT_EQ(find("shortcutDescription4"), nullptr);
    EXPECT_TRUE(text("updatesCaption").startsWith("Update checks are off."));
}

// The last tip names the desktop shortcut of each workspace action the action table sends.
TEST_F(PanesTest, TheWorkspaceTipNamesEveryWorkspaceShortcut) {
    ASSERT_TRUE(open());
    choose("shortcuts");
    const std::string tip = text("tip3").toStdString();
    int named = 0;
    for (const X11Shortcut& shortcut : x11Shortcuts()) {
        // The workspace overview, app windows, previous and next workspace keys.
        if (shortcut.keyCode < 123 || shortcut.keyCode > 126) {
            continue;
        }
        std::string keys(shortcut.keys);
        // Cuts a remark in brackets from the end of the keys, as the tip leaves it out. Where
        // there is none, find returns npos and substr keeps the whole text.
        keys = keys.substr(0, keys.find(" ("));
        EXPECT_NE(tip.find(keys), std::string::npos) << keys << " in: " << tip;
        ++named;
    }
    // Guards the loop itself: had no shortcut matched the range, the checks inside it would not
    // have run and the test would pass empty.
    EXPECT_EQ(named, 4);
    EXPECT_NE(tip.find("App windows"), std::string::npos) << tip;
}

TEST_F(PanesTest, VersionLineReadsTheBundleOrDev) {
    // The second bundle has no keys at all, and the line then says "dev" where the version would
    // stand.
    for (const auto& [keys, expected] : std::vector<std::pair<ScriptedBundle::Keys, QString>>{
             {{{"CFBundleShortVersionString", "2.3.4"}}, "Hovrin 2.3.4"}, {{}, "Hovrin dev"}}) {
        SCOPED_TRACE(expected.toStdString());
        LifecycleOptions options;
        options.bundle = std::make_shared<ScriptedBundle>(keys);
        ASSERT_TRUE(open(options));
        choose("shortcuts");
        EXPECT_EQ(text("versionLine"), expected);
        TearDown();
    }
}

TEST_F(PanesTest, CopyDiagnosticsCopiesTheReport) {
    ASSERT_TRUE(open());
    choose("shortcuts");
    press("copyDiagnosticsButton");
    // The rig records what is copied, so this test leaves the real clipboard alone; the
    // ClipboardText test covers that part.
    ASSERT_EQ(rig->copied.size(), 1u);
    // The report is built again for the comparison, which works because nothing changes the
    // controller's state between the press and this line.
    EXPECT_EQ(rig->copied.front(), controller().diagnostics().text());
    EXPECT_FALSE(rig->copied.front().empty());
}

TEST(ClipboardText, LeavesExactlyTheTextReplacingWhatWasThere) {
    HOVRIN_REQUIRE_SHELL_SESSION();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard takes ownership of the object in setMimeData, so it is not deleted here.
    auto* before = new QMimeData;
    // Three formats are put in place, because setting a text must also remove the richer ones: a
    // program that prefers HTML would otherwise still paste the old content.
    before->setHtml("<b>old</b>");
    before->setImageData(QImage(4, 4, QImage::Format_ARGB32));
    before->setText("old");
    clipboard->setMimeData(before);
    ASSERT_TRUE(waitUntil([&] { return clipboard->mimeData()->hasHtml(); }));
    copyTextToClipboard("Accessibility: allowed\nTracking: on");
    // The disappearance of the HTML is the sign that the new content has arrived, since the change
    // may need a few turns of the event loop.
    ASSERT_TRUE(waitUntil([&] { return !clipboard->mimeData()->hasHtml(); }));
    // Fetched anew after the change, because the clipboard may drop the earlier object when its
    // content is replaced.
    const QMimeData* after = clipboard->mimeData();
    EXPECT_EQ(after->text(), "Accessibility: allowed\nTracking: on");
    EXPECT_FALSE(after->hasImage());
    EXPECT_FALSE(after->hasHtml());
}

} // namespace
} // namespace hovrin::test
