// Stored settings that the pointer mapping, scroll mode and gesture detector take within bounds
// of their own: the document keeps them as stored, and the log says so once per value.

#include "ControllerRig.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace hovrin::test {
namespace {

// Each case runs one out-of-range value through construction, a repeat, and a trip inside the
// bounds and back. The stored settings must compare equal at the start and at the end, so the
// bound may only shape what the pointer or detector uses.
TEST(SettingsRange, AStoredValueBeyondItsBoundIsKeptAndLoggedOnce) {
    struct Case {
        // The setter lets one loop reach fields of different settings groups.
        std::function<void(AppSettings&, double)> set;
        double value;
        double within;
        // Several entries hold only the later part of the message, so the count has to match text
        // inside a logged line.
        std::string line;
    };
    const Case cases[] = {
        {[](AppSettings& s, double v) { s.pointer.acceleration = v; }, 1e308, 1.5,
         "Stored pointer setting acceleration 1e+308 is outside -0.333333 to 20; the pointer "
         "moves as with 20 and the stored value is kept"},
        {[](AppSettings& s, double v) { s.pointer.acceleration = v; }, -1, 0.1,
         "acceleration -1 is outside -0.333333 to 20; the pointer moves as with -0.333333"},
        {[](AppSettings& s, double v) { s.pointer.deadzone = v; }, 1e308, 7,
         "Stored pointer setting deadzone 1e+308 is outside 0 to 200; the pointer moves as "
         "with 200"},
        {[](AppSettings& s, double v) { s.pointer.deadzone = v; }, -4, 0,
         "deadzone -4 is outside 0 to 200"},
        {[](AppSettings& s, double v) { s.gestures.nodAmplitude = v; }, -1e308, 5,
         "Stored gesture setting nodAmplitude -1e+308 is outside 1.5 to 90; nods are detected "
         "as with 1.5"},
        {[](AppSettings& s, double v) { s.gestures.shakeAmplitude = v; }, 1000, 30,
         "shakeAmplitude 1000 is outside 2 to 180; shakes are detected as with 180"},
        {[](AppSettings& s, double v) { s.gestures.tiltAngle = v; }, -30, 22,
         "tiltAngle -30 is outside 5 to 90; tilts are detected as with 5"},
        {[](AppSettings& s, double v) { s.gestures.cooldown = v; }, 1e308, 0.5,
         "cooldown 1e+308 is outside 0 to 10; head gestures pause as with 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        AppSettings settings;
        c.set(settings, c.value);
        // The value arrives with construction here, so the first message has to come without any
        // call to setSettings.
        ControllerRig rig(RigOptions{.settings = settings});
        EXPECT_EQ(rig.log->count(c.line), 1u);
        EXPECT_EQ(rig->settings(), settings) << "the stored value was changed";

        // The same value again says nothing more; after a value within, it is news again.
        settings.showHUD = !settings.showHUD;
        // Only showHUD differs from the previous settings, so a log written on every settings
        // change would already count 2.
        rig->setSettings(settings);
        EXPECT_EQ(rig.log->count(c.line), 1u) << "logged again for the same value";
        AppSettings within = settings;
        c.set(within, c.within);
        rig->setSettings(within);
        rig->setSettings(settings);
        // The count runs over the whole log: one message from construction, one from the return to
        // the bad value.
        EXPECT_EQ(rig.log->count(c.line), 2u);
        EXPECT_EQ(rig->settings(), settings);
    }
}

TEST(SettingsRange, ValuesAtTheBoundsAndTheDefaultsSayNothing) {
    AppSettings settings;
    // Starting with untouched settings covers the defaults; the bounds follow through setSettings.
    ControllerRig rig(RigOptions{.settings = settings});
    // The message prints this bound as -0.333333, but that decimal lies just inside the range; the
    // exact third tests the edge.
    settings.pointer.acceleration = -1.0 / 3.0;
    settings.pointer.deadzone = 200;
    settings.gestures.nodAmplitude = 1.5;
    settings.gestures.shakeAmplitude = 180;
    settings.gestures.tiltAngle = 90;
    settings.gestures.cooldown = 0;
    rig->setSettings(settings);
    // The shared prefix catches pointer and gesture messages alike.
    EXPECT_EQ(rig.log->count("Stored "), 0u);
}

} // namespace
} // namespace hovrin::test
