// The settings window of the real binary as a user meets it, with the pointer and with
// assistive technology: on a private Xvfb, session bus and accessibility bus, with a fresh
// configuration directory, Settings… in the menu opens the window; panes switch and controls
// move from pointer clicks and from AT-SPI actions, and each change lands in the preferences
// file at once.
#include "AccessibleDesktop.h"
#include "ScreenReader.h"
#include "support/ChildProcess.h"
#include "support/PollUntil.h"
#include "support/ScratchDirectory.h"
#include "support/ToolCheck.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

// Xlib comes last: its macros (None, Bool, Status) break gtest's declarations.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#ifndef HOVRIN_APP_PATH
#error "HOVRIN_APP_PATH must name the hovrin binary"
#endif

namespace hovrin::test {
namespace {

using namespace std::chrono_literals;

using Element = ScreenReader::Element;

// The role names of controls: what a user can operate, so what must carry a name.
bool isControl(const std::string& role) {
    for (const char* control :
         {"push button", "check box", "slider", "combo box", "menu item", "toggle button"}) {
        if (role == control) {
            return true;
        }
    }
    return false;
}

const std::string settingsText = R"({"version": 3, "hasCompletedOnboarding": true})";

AccessibleDesktop* const desktop = AccessibleDesktop::install("hovrin-settings-e2e-runtime");

class SettingsWindowE2E : public testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = AccessibleDesktop::unavailable()) {
            HOVRIN_SKIP_OUTSIDE_CI(*missing);
        }
        ASSERT_TRUE(desktop->start()) << desktop->error;

        m_scratch = std::make_unique<ScratchDirectory>("hovrin-settings-e2e");
        m_config = m_scratch->path() / "config";
        std::filesystem::create_directories(m_config / "hovrin");
        std::ofstream(preferencesPath()) << nlohmann::json{{"Hovrin.settings.v1", settingsText}};

        m_display = XOpenDisplay(desktop->server->displayName().c_str());
        ASSERT_NE(m_display, nullptr);

        ChildProcess::Options options;
        options.environment = {{"DISPLAY", desktop->server->displayName()},
                               {"XDG_CONFIG_HOME", m_config.string()},
                               {"HOME", m_scratch->path().string()},
                               {"DBUS_SESSION_BUS_ADDRESS", desktop->bus->address()},
                               {"HOVRIN_MOTION_SOURCE", "none"},
                               {"QT_QPA_PLATFORM", "xcb"},
                               {"QT_ACCESSIBILITY", "1"},
                               {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}};
        options.output = ChildProcess::Stream::file(logPath().string());
        options.error = ChildProcess::Stream::output();
        std::string error;
        m_app = ChildProcess::spawn({HOVRIN_APP_PATH}, options, error);
        ASSERT_TRUE(m_app) << error;
        m_application = ScreenReader::application(m_app->pid(), 20s);
        ASSERT_TRUE(m_application) << "hovrin never appeared on the accessibility bus\n" << log();
        ASSERT_EQ(m_application->name(), "hovrin");
    }

    void TearDown() override {
        m_app.reset();
        if (m_display) {
            XCloseDisplay(m_display);
        }
    }

    std::filesystem::path preferencesPath() const {
        return m_config / "hovrin" / "preferences.json";
    }
    std::filesystem::path logPath() const { return m_scratch->path() / "hovrin.log"; }
    std::string log() const {
        std::ifstream in(logPath());
        return "--- hovrin log ---\n" +
               std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The stored settings document, parsed; null when there is none yet.
    nlohmann::json stored() const {
        std::ifstream in(preferencesPath());
        const auto preferences = nlohmann::json::parse(in, nullptr, false);
        if (!preferences.is_object() || !preferences.contains("Hovrin.settings.v1") ||
            !preferences["Hovrin.settings.v1"].is_string()) {
            return nullptr;
        }
        return nlohmann::json::parse(preferences["Hovrin.settings.v1"].get<std::string>(), nullptr,
                                     false);
    }
    // A member of a group of the stored document, when it is there with that type.
    template <typename T> std::optional<T> storedValue(const char* group, const char* field) const {
        const auto document = stored();
        if (!document.is_object() || !document.contains(group) ||
            !document[group].contains(field)) {
            return std::nullopt;
        }
        const auto& value = document[group][field];
        const bool fits = std::is_same_v<T, bool> ? value.is_boolean() : value.is_number();
        return fits ? std::optional<T>(value.get<T>()) : std::nullopt;
    }
    std::optional<double> storedNumber(const char* group, const char* field) const {
        return storedValue<double>(group, field);
    }
    std::optional<bool> storedFlag(const char* group, const char* field) const {
        return storedValue<bool>(group, field);
    }

    // Waits (at most 20 s) for an element of the application with this role and name.
    std::optional<Element> element(const std::string& role, const std::string& name) const {
        std::optional<Element> found;
        ScreenReader::waitFor(
            [&] {
                found = ScreenReader::find(*m_application, name, role);
                return found.has_value();
            },
            20s);
        return found;
    }

    // A pointer click at a fraction of the element's on-screen box.
    void clickAt(const Element& e, double fx = 0.5, double fy = 0.5) {
        const auto box = e.extents();
        ASSERT_TRUE(box);
        const int x = box->x + static_cast<int>(box->width * fx);
        const int y = box->y + static_cast<int>(box->height * fy);
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
    }

    std::unique_ptr<ScratchDirectory> m_scratch;
    std::filesystem::path m_config;
    Display* m_display = nullptr;
    std::unique_ptr<ChildProcess> m_app;
    std::optional<Element> m_application;
};

TEST_F(SettingsWindowE2E, OpenFromTheMenuSwitchPanesAndMoveControls) {
    // No tray on this desktop: the menu shows as a small window.
    const auto settingsButton = element("push button", "Settings…");
    ASSERT_TRUE(settingsButton) << log();
    clickAt(*settingsButton);
    const auto window = element("frame", "Tavilo · Hovrin");
    ASSERT_TRUE(window) << "Settings… opened no settings window\n" << log();
    // Onboarding is complete: the window opens on Pointer.
    ASSERT_TRUE(element("slider", "Speed")) << log();

    // With the pointer: another pane, then a slider.
    const auto gestures = element("push button", "Clicks & Gestures");
    ASSERT_TRUE(gestures);
    clickAt(*gestures);
    const auto tilt = element("slider", "Tilt angle");
    ASSERT_TRUE(tilt) << "the Clicks & Gestures pane did not show";
    ASSERT_EQ(storedNumber("gestures", "tiltAngle").value_or(22), 22);
    clickAt(*tilt, 0.85);
    ASSERT_TRUE(
        pollUntil([&] { return storedNumber("gestures", "tiltAngle").value_or(22) > 30; }, 5s))
        << "the preferences file did not change after the slider moved\n"
        << log();

    // With assistive technology: Press on a pane, a value for a slider, Toggle on a switch.
    const auto pointer = element("push button", "Pointer");
    ASSERT_TRUE(pointer);
    ASSERT_TRUE(pointer->act("Press"));
    const auto speed = element("slider", "Speed");
    ASSERT_TRUE(speed) << "Press on the Pointer pane showed no Speed slider";
    ASSERT_TRUE(speed->setValue(2.5));
    EXPECT_TRUE(pollUntil([&] { return storedNumber("pointer", "sensitivity") == 2.5; }, 5s))
        << log();
    const auto invert = element("check box", "Invert scroll direction");
    ASSERT_TRUE(invert);
    ASSERT_TRUE(invert->act("Toggle") || invert->act("Press"));
    EXPECT_TRUE(pollUntil([&] { return storedFlag("pointer", "invertScroll") == true; }, 5s))
        << log();

    // A picker from its AT-SPI actions: open it, press an entry.
    const auto gesturesPane = element("push button", "Clicks & Gestures");
    ASSERT_TRUE(gesturesPane && gesturesPane->act("Press"));
    const auto nod = element("push button", "Nod");
    ASSERT_TRUE(nod);
    ASSERT_TRUE(nod->act("Press"));
    const auto doubleClick = element("menu item", "Double click");
    ASSERT_TRUE(doubleClick) << "the picker's entries are not reachable";
    ASSERT_TRUE(doubleClick->act("Press"));
    EXPECT_TRUE(pollUntil(
        [&] {
            const auto document = stored();
            return document.is_object() && document.contains("actions") &&
                   document["actions"].value("nod", "") == "doubleClick";
        },
        5s))
        << log();

    // Every control of every pane has a name a screen reader can say.
    for (const char* pane :
         {"Setup", "AirPods", "Pointer", "Clicks & Gestures", "Shortcuts & General"}) {
        const auto paneButton = element("push button", pane);
        ASSERT_TRUE(paneButton && paneButton->act("Press")) << pane;
        std::this_thread::sleep_for(300ms);
        const auto frame = element("frame", "Tavilo · Hovrin");
        ASSERT_TRUE(frame);
        std::vector<std::string> unnamed;
        int seen = 0;
        for (const auto& e : ScreenReader::all(*frame)) {
            const std::string role = e.role();
            if (isControl(role)) {
                ++seen;
                if (e.name().empty()) {
                    unnamed.push_back(role);
                }
            }
        }
        // The five pane buttons and the pane's own controls.
        EXPECT_GT(seen, 6) << pane;
        EXPECT_TRUE(unnamed.empty()) << pane << ": " << unnamed.size() << " unnamed, first a "
                                     << (unnamed.empty() ? "" : unnamed.front());
    }

    // Reset, pressed as a switch user would.
    const auto general = element("push button", "Shortcuts & General");
    ASSERT_TRUE(general && general->act("Press"));
    const auto reset = element("push button", "Reset all settings");
    ASSERT_TRUE(reset);
    ASSERT_TRUE(reset->act("Press"));
    EXPECT_TRUE(pollUntil([&] { return storedNumber("pointer", "sensitivity") == 1.0; }, 5s))
        << log();
    EXPECT_EQ(storedFlag("pointer", "invertScroll"), false);
    EXPECT_EQ(storedNumber("gestures", "tiltAngle"), 22);
}

} // namespace
} // namespace hovrin::test
