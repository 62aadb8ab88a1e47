// The real binary on a desktop of the test's own (Xvfb, a session bus with the accessibility
// bus on it), driven from its menu as a screen reader or switch access drives it: each control
// found by name and role, then its own action run.

#include "AccessibleApplicationTest.h"
#include "AccessibleDesktop.h"
#include "ScreenReader.h"
#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"
#include "support/ToolCheck.h"

#include <chrono>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#ifndef HOVRIN_APP_PATH
#error "HOVRIN_APP_PATH must name the hovrin binary"
#endif

namespace hovrin::test {
namespace {

using namespace std::chrono_literals;
using Element = ScreenReader::Element;

// A locale that writes a decimal comma, as the menu's user may well have.
constexpr const char* commaLocale = "de_DE.UTF-8";

// Runs during static initialisation, before main and so before GoogleTest picks a test. The
// fixtures in this file share the one desktop behind this pointer.
AccessibleDesktop* const desktop = AccessibleDesktop::install("hovrin-a11y-runtime");

class MenuAccessibility : public AccessibleApplicationTest {
protected:
    MenuAccessibility() : AccessibleApplicationTest(desktop, "hovrin-a11y") {}

    // The order matters: both skip checks come before anything is started, the desktop must be up
    // before the application is launched onto it, and the menu must be found before a test body
    // dereferences menu().
    void SetUp() override {
        if (const auto missing = AccessibleDesktop::unavailable()) {
            HOVRIN_SKIP_OUTSIDE_CI(*missing);
        }
        // setlocale returns null when the locale is not installed. Success switches this process
        // too, so LC_NUMERIC is put back to "C" below; otherwise C number formatting and parsing
        // in the test itself would use a decimal comma.
        if (!std::setlocale(LC_NUMERIC, commaLocale)) {
            HOVRIN_SKIP_OUTSIDE_CI(std::string(commaLocale) + " is not installed (scripts/setup)");
        }
        std::setlocale(LC_NUMERIC, "C");
        ASSERT_TRUE(desktop->start()) << desktop->error;

        // A fatal failure inside a helper only returns from that helper, so this wrapper is what
        // stops SetUp. The settings value is a string that itself holds JSON, the same shape
        // storedSettings() unpacks.
        ASSERT_NO_FATAL_FAILURE(
            startApplication(nlohmann::json{{"Hovrin.settings.v1",
                                             R"({"version": 3, "hasCompletedOnboarding": true})"}},
                             {{"LANG", commaLocale}, {"LC_ALL", commaLocale}}, HOVRIN_APP_PATH));
        // Without a tray the menu opens as a window of its own at launch.
        ASSERT_TRUE(ScreenReader::waitFor([&] { return menu().has_value(); }, 20s))
            << "no menu window\n"
            << log();
    }

    std::optional<Element> menu() const { return window("Hovrin"); }
    // What a failed wait saw: every window of the application, as "title (showing)".
    std::string windows() const {
        std::string out = "windows:";
        for (const auto& child : m_application->children()) {
            out += " \"" + child.name() + (child.showing() ? "\" (showing)" : "\" (hidden)");
        }
        return out + "\n";
    }

    // Decodes two layers: the file is an object whose "Hovrin.settings.v1" entry is a string, and
    // that string is parsed again. Exceptions are off, so a missing, empty or half-written file
    // gives a discarded value, which is not an object, and the result is nullopt. Waits can
    // therefore poll this while the application is writing.
    std::optional<nlohmann::json> storedSettings() const {
        std::ifstream in(preferencesPath());
        const auto preferences = nlohmann::json::parse(in, nullptr, false);
        // The contains check must come first, because operator[] on a const json object requires
        // the key to exist.
        if (!preferences.is_object() || !preferences.contains("Hovrin.settings.v1") ||
            !preferences["Hovrin.settings.v1"].is_string()) {
            return std::nullopt;
        }
        auto settings = nlohmann::json::parse(preferences["Hovrin.settings.v1"].get<std::string>(),
                                              nullptr, false);
        return settings.is_object() ? std::optional(settings) : std::nullopt;
    }
    // Gives nullopt until a sensitivity has been stored, so callers pick a fallback that cannot
    // match. A stored value that is not a number makes get throw.
    std::optional<double> storedSensitivity() const {
        const auto settings = storedSettings();
        if (!settings || !settings->contains("pointer") ||
            !(*settings)["pointer"].contains("sensitivity")) {
            return std::nullopt;
        }
        return (*settings)["pointer"]["sensitivity"].get<double>();
    }
    // Keeps "not stored yet" (nullopt) apart from a stored false, which the hover click test
    // relies on.
    std::optional<bool> storedDwellEnabled() const {
        const auto settings = storedSettings();
        if (!settings || !settings->contains("dwell") ||
            !(*settings)["dwell"].contains("enabled")) {
            return std::nullopt;
        }
        return (*settings)["dwell"]["enabled"].get<bool>();
    }
};

TEST_F(MenuAccessibility, EveryControlIsNamedAndHasARole) {
    std::vector<std::pair<std::string, std::string>> controls;
    for (const auto& element : ScreenReader::all(*menu())) {
        std::vector<std::string> actions = element.actions();
        // Elements that can merely take focus are not controls here; with this action erased their
        // list is empty and the check below drops them.
        std::erase(actions, "SetFocus");
        if (element.showing() && !actions.empty()) {
            controls.emplace_back(element.name(), element.role());
        }
    }
    // Vectors compare element by element, so order and duplicates count as well as names and
    // roles. A control added to the menu needs its entry at the position where the traversal meets
    // it.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Pair…", "push button"},     {"Head tracking", "check box"},
        {"Pointer", "check box"},     {"Scroll", "check box"},
        {"Speed", "slider"},          {"Hover click (rest the pointer to click)", "check box"},
        {"Settings…", "push button"}, {"Guided tour", "push button"},
        {"Quit", "push button"},
    };
    EXPECT_EQ(controls, expected);
}

// GoogleTest finds PrintTo by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
struct WindowCase {
    friend void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    const char* button;
    const char* window;
};

class MenuWindowButtons : public MenuAccessibility,
                          public testing::WithParamInterface<WindowCase> {};

TEST_P(MenuWindowButtons, PressOpensTheirWindow) {
    const auto button = ScreenReader::find(*menu(), GetParam().button, "push button");
    ASSERT_TRUE(button);
    // Shows the window was absent beforehand, so the wait below can only be satisfied by one that
    // appeared afterwards.
    EXPECT_FALSE(window(GetParam().window));
    ASSERT_TRUE(button->act("Press"));
    EXPECT_TRUE(ScreenReader::waitFor([&] { return window(GetParam().window).has_value(); }, 10s))
        << "Press on " << GetParam().button << " opened nothing\n"
        << windows() << log();
}

// The last argument supplies the test name suffix, as in
// Table/MenuWindowButtons.PressOpensTheirWindow/settings, so each name must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuWindowButtons,
    testing::Values(WindowCase{"settings", "Settings…", "Tavilo · Hovrin"},
                    WindowCase{"tour", "Guided tour", "Tavilo · Welcome to Hovrin"}),
    [](const testing::TestParamInfo<WindowCase>& param) { return std::string(param.param.name); });

TEST_F(MenuAccessibility, TheTrackingSwitchTurnsTrackingOffAndOnWithEitherAction) {
    const auto tracking = ScreenReader::find(*menu(), "Head tracking", "check box");
    ASSERT_TRUE(tracking);
    EXPECT_EQ(tracking->description(), "Ctrl+Alt+T to toggle anywhere");
    ASSERT_TRUE(ScreenReader::waitFor([&] { return tracking->checked(); }, 10s))
        << "tracking never started\n"
        << log();
    const auto paused = [&] { return ScreenReader::find(*menu(), "Paused", "label").has_value(); };
    EXPECT_FALSE(paused());
    // Tracking is on at this point, so Toggle turns it off (wasOn is true and "Paused" must
    // appear) and Press turns it on again (wasOn is false and "Paused" must go).
    for (const char* action : {"Toggle", "Press"}) {
        SCOPED_TRACE(action);
        const bool wasOn = tracking->checked();
        ASSERT_TRUE(tracking->act(action));
        EXPECT_TRUE(ScreenReader::waitFor([&] { return tracking->checked() != wasOn; }, 10s));
        // The controller's own status line follows, so it was told, not only the switch.
        EXPECT_TRUE(ScreenReader::waitFor([&] { return paused() == wasOn; }, 10s)) << log();
    }
}

TEST_F(MenuAccessibility, TheSpeedSliderStoresItsValueAndStepsByATenth) {
    const auto speed = ScreenReader::find(*menu(), "Speed", "slider");
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->value(), std::optional<double>(1.0));
    // Searches a fresh menu on each call, since the label is found by its text and that text
    // changes with the value.
    const auto shows = [&](const std::string& text) {
        return ScreenReader::find(*menu(), text, "label").has_value();
    };
    // The value text reads the same in every locale; this one writes a decimal comma.
    EXPECT_TRUE(shows("1.0×"));

    // 2.5 has an exact binary form, so the stored value can be compared with ==. 2.6 and 2.4 have
    // none, hence the 1e-9 tolerance below; there a missing value counts as 0 and cannot match.
    ASSERT_TRUE(speed->setValue(2.5));
    EXPECT_TRUE(ScreenReader::waitFor([&] { return storedSensitivity() == 2.5; }, 10s))
        << "the preferences file says " << storedSensitivity().value_or(-1) << "\n"
        << log();
    EXPECT_TRUE(ScreenReader::waitFor([&] { return shows("2.5×"); }, 10s));

    ASSERT_TRUE(speed->act("Increase"));
    EXPECT_TRUE(ScreenReader::waitFor(
        [&] { return std::abs(storedSensitivity().value_or(0) - 2.6) < 1e-9; }, 10s))
        << storedSensitivity().value_or(-1);
    EXPECT_TRUE(ScreenReader::waitFor([&] { return shows("2.6×"); }, 10s));
    // Two steps with no wait between them: 2.6 goes to 2.5 and then 2.4. Both must be applied, and
    // 2.4 has not been seen before, so an earlier state cannot satisfy the waits.
    ASSERT_TRUE(speed->act("Decrease"));
    ASSERT_TRUE(speed->act("Decrease"));
    EXPECT_TRUE(ScreenReader::waitFor(
        [&] { return std::abs(storedSensitivity().value_or(0) - 2.4) < 1e-9; }, 10s))
        << storedSensitivity().value_or(-1);
    EXPECT_TRUE(ScreenReader::waitFor([&] { return shows("2.4×"); }, 10s));
}

TEST_F(MenuAccessibility, HoverClickAndTheModeSwitchWorkFromTheirActions) {
    const auto hover =
        ScreenReader::find(*menu(), "Hover click (rest the pointer to click)", "check box");
    ASSERT_TRUE(hover);
    // The seeded settings say nothing about dwell, so this checks the default.
    EXPECT_TRUE(hover->checked());
    ASSERT_TRUE(hover->act("Toggle"));
    // An empty optional does not equal false, so this holds only once false has really been
    // written to the file.
    EXPECT_TRUE(ScreenReader::waitFor([&] { return storedDwellEnabled() == false; }, 10s)) << log();
    EXPECT_TRUE(ScreenReader::waitFor([&] { return !hover->checked(); }, 10s));

    const auto pointer = ScreenReader::find(*menu(), "Pointer", "check box");
    const auto scroll = ScreenReader::find(*menu(), "Scroll", "check box");
    ASSERT_TRUE(pointer && scroll);
    ASSERT_TRUE(ScreenReader::waitFor([&] { return pointer->checked(); }, 10s)) << log();
    ASSERT_TRUE(scroll->act("Press"));
    // Both conditions sit in one predicate, so they must hold in the same poll: choosing one mode
    // has to release the other.
    EXPECT_TRUE(
        ScreenReader::waitFor([&] { return scroll->checked() && !pointer->checked(); }, 10s));
    ASSERT_TRUE(pointer->act("Press"));
    EXPECT_TRUE(
        ScreenReader::waitFor([&] { return pointer->checked() && !scroll->checked(); }, 10s));
}

TEST_F(MenuAccessibility, QuitEndsTheApplication) {
    const auto quit = ScreenReader::find(*menu(), "Quit", "push button");
    ASSERT_TRUE(quit);
    ASSERT_TRUE(quit->act("Press"));
    // Requires an exit code of 0, so an application that ends with an error code does not pass.
    EXPECT_EQ(m_app->wait(10s), std::optional<int>(0)) << log();
}

} // namespace
} // namespace hovrin::test
