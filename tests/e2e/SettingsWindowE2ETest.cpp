// The settings window of the real binary as a user meets it, with the pointer and with
// assistive technology: on a private Xvfb, session bus and accessibility bus, with a fresh
// configuration directory, Settings… in the menu opens the window; panes switch and controls
// move from pointer clicks and from AT-SPI actions, and each change lands in the preferences
// file at once.
#include "PrivateSessionBus.h"
#include "XvfbServer.h"
#include "support/ChildProcess.h"
#include "support/OrphanReaper.h"
#include "support/PollUntil.h"
#include "support/ScratchDirectory.h"
#include "support/ToolCheck.h"

#include <atspi/atspi.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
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
#ifndef HOVRIN_ATSPI_BUS_LAUNCHER
#error "HOVRIN_ATSPI_BUS_LAUNCHER must name at-spi-bus-launcher (empty when it was not found)"
#endif

namespace hovrin::test {
namespace {

using namespace std::chrono_literals;

// An accessible object held for the test; libatspi counts references.
using Element = std::shared_ptr<AtspiAccessible>;

Element hold(AtspiAccessible* accessible) {
    return Element(accessible, [](AtspiAccessible* a) {
        if (a) {
            g_object_unref(a);
        }
    });
}

std::string nameOf(AtspiAccessible* accessible) {
    gchar* name = atspi_accessible_get_name(accessible, nullptr);
    std::string text = name ? name : "";
    g_free(name);
    return text;
}

// The first element below `root` (depth first) with this role and name.
Element findBelow(AtspiAccessible* root, AtspiRole role, const std::string& name, int depth = 0) {
    if (!root || depth > 40) {
        return nullptr;
    }
    const gint count = atspi_accessible_get_child_count(root, nullptr);
    for (gint i = 0; i < count; ++i) {
        Element child = hold(atspi_accessible_get_child_at_index(root, i, nullptr));
        if (!child) {
            continue;
        }
        if (atspi_accessible_get_role(child.get(), nullptr) == role &&
            nameOf(child.get()) == name) {
            return child;
        }
        if (Element found = findBelow(child.get(), role, name, depth + 1)) {
            return found;
        }
    }
    return nullptr;
}

// The controls below `root` (buttons, switches, sliders), counted, and those that carry no
// accessible name.
void unnamedControls(AtspiAccessible* root, std::vector<std::string>& found, int& seen,
                     int depth = 0) {
    if (!root || depth > 40) {
        return;
    }
    const gint count = atspi_accessible_get_child_count(root, nullptr);
    for (gint i = 0; i < count; ++i) {
        Element child = hold(atspi_accessible_get_child_at_index(root, i, nullptr));
        if (!child) {
            continue;
        }
        const AtspiRole role = atspi_accessible_get_role(child.get(), nullptr);
        const bool control = role == ATSPI_ROLE_PUSH_BUTTON || role == ATSPI_ROLE_CHECK_BOX ||
                             role == ATSPI_ROLE_SLIDER || role == ATSPI_ROLE_COMBO_BOX ||
                             role == ATSPI_ROLE_MENU_ITEM || role == ATSPI_ROLE_TOGGLE_BUTTON;
        seen += control ? 1 : 0;
        if (control && nameOf(child.get()).empty()) {
            gchar* roleName = atspi_accessible_get_role_name(child.get(), nullptr);
            found.emplace_back(roleName ? roleName : "?");
            g_free(roleName);
        }
        unnamedControls(child.get(), found, seen, depth + 1);
    }
}

const std::string settingsText = R"({"version": 3, "hasCompletedOnboarding": true})";

class SettingsWindowE2E : public testing::Test {
protected:
    void SetUp() override {
        const std::string launcher = HOVRIN_ATSPI_BUS_LAUNCHER;
        if (const auto missing = firstMissing({"Xvfb", "dbus-daemon"})) {
            HOVRIN_SKIP_OUTSIDE_CI(*missing + " is not installed");
        }
        if (launcher.empty() || access(launcher.c_str(), X_OK) != 0) {
            HOVRIN_SKIP_OUTSIDE_CI("at-spi-bus-launcher (package at-spi2-core) is not installed");
        }
        std::string error;
        m_server = XvfbServer::start(error);
        ASSERT_TRUE(m_server) << error;
        m_bus = PrivateSessionBus::start(error);
        ASSERT_TRUE(m_bus) << error;
        // libatspi in this process finds the accessibility bus through these.
        setenv("DISPLAY", m_server->displayName().c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().c_str(), 1);
        unsetenv("AT_SPI_BUS_ADDRESS");
        ChildProcess::Options launcherOptions;
        launcherOptions.output = ChildProcess::Stream::discarded();
        m_launcher =
            ChildProcess::spawn({launcher, "--launch-immediately"}, launcherOptions, error);
        ASSERT_TRUE(m_launcher) << error;

        m_scratch = std::make_unique<ScratchDirectory>("hovrin-settings-e2e");
        m_config = m_scratch->path() / "config";
        std::filesystem::create_directories(m_config / "hovrin");
        std::ofstream(preferencesPath()) << nlohmann::json{{"Hovrin.settings.v1", settingsText}};

        m_display = XOpenDisplay(m_server->displayName().c_str());
        ASSERT_NE(m_display, nullptr);

        ChildProcess::Options options;
        options.environment = {{"DISPLAY", m_server->displayName()},
                               {"XDG_CONFIG_HOME", m_config.string()},
                               {"HOME", m_scratch->path().string()},
                               {"DBUS_SESSION_BUS_ADDRESS", m_bus->address()},
                               {"HOVRIN_MOTION_SOURCE", "none"},
                               {"QT_QPA_PLATFORM", "xcb"},
                               {"QT_ACCESSIBILITY", "1"},
                               {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}};
        options.output = ChildProcess::Stream::file(logPath().string());
        options.error = ChildProcess::Stream::output();
        m_app = ChildProcess::spawn({HOVRIN_APP_PATH}, options, error);
        ASSERT_TRUE(m_app) << error;
        ASSERT_EQ(atspi_init(), 0);
    }

    void TearDown() override {
        m_app.reset();
        if (m_display) {
            XCloseDisplay(m_display);
        }
        m_launcher.reset();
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

    // The running application on the accessibility bus, read afresh.
    Element application() {
        Element desktop = hold(atspi_get_desktop(0));
        const gint count = atspi_accessible_get_child_count(desktop.get(), nullptr);
        for (gint i = 0; i < count; ++i) {
            Element app = hold(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
            if (app && nameOf(app.get()) == "hovrin") {
                atspi_accessible_clear_cache(app.get());
                return app;
            }
        }
        return nullptr;
    }
    // Waits (at most 20 s) for an element of the application with this role and name.
    Element element(AtspiRole role, const std::string& name) {
        Element found;
        pollUntil(
            [&] {
                Element app = application();
                found = app ? findBelow(app.get(), role, name) : nullptr;
                return found != nullptr;
            },
            20s);
        return found;
    }

    // Runs the element's action of this name (Press, Toggle, ...); false when it has none.
    static bool act(const Element& e, const std::string& action) {
        AtspiAction* actions = atspi_accessible_get_action_iface(e.get());
        if (!actions) {
            return false;
        }
        bool done = false;
        const gint count = atspi_action_get_n_actions(actions, nullptr);
        for (gint i = 0; i < count && !done; ++i) {
            gchar* name = atspi_action_get_action_name(actions, i, nullptr);
            if (name && action == name) {
                done = atspi_action_do_action(actions, i, nullptr);
            }
            g_free(name);
        }
        g_object_unref(actions);
        return done;
    }

    static bool setValue(const Element& e, double value) {
        AtspiValue* iface = atspi_accessible_get_value_iface(e.get());
        if (!iface) {
            return false;
        }
        const bool done = atspi_value_set_current_value(iface, value, nullptr);
        g_object_unref(iface);
        return done;
    }

    // A pointer click at a fraction of the element's on-screen box.
    void clickAt(const Element& e, double fx = 0.5, double fy = 0.5) {
        AtspiComponent* component = atspi_accessible_get_component_iface(e.get());
        ASSERT_NE(component, nullptr);
        AtspiRect* box = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
        g_object_unref(component);
        ASSERT_NE(box, nullptr);
        const int x = box->x + static_cast<int>(box->width * fx);
        const int y = box->y + static_cast<int>(box->height * fy);
        g_free(box);
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
    }

    // First, so that it reaps after everything else has been stopped.
    OrphanReaper m_reaper;
    std::unique_ptr<XvfbServer> m_server;
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<ChildProcess> m_launcher;
    std::unique_ptr<ScratchDirectory> m_scratch;
    std::filesystem::path m_config;
    Display* m_display = nullptr;
    std::unique_ptr<ChildProcess> m_app;
};

// One test on purpose: libatspi's connection belongs to the process, so a second desktop in
// the same process would find it still pointing at the first one's bus.
TEST_F(SettingsWindowE2E, OpenFromTheMenuSwitchPanesAndMoveControls) {
    // No tray on this desktop: the menu shows as a small window.
    Element settingsButton = element(ATSPI_ROLE_PUSH_BUTTON, "Settings…");
    ASSERT_TRUE(settingsButton) << log();
    clickAt(settingsButton);
    Element window = element(ATSPI_ROLE_FRAME, "Tavilo · Hovrin");
    ASSERT_TRUE(window) << "Settings… opened no settings window\n" << log();
    // Onboarding is complete: the window opens on Pointer.
    ASSERT_TRUE(element(ATSPI_ROLE_SLIDER, "Speed")) << log();

    // With the pointer: another pane, then a slider.
    Element gestures = element(ATSPI_ROLE_PUSH_BUTTON, "Clicks & Gestures");
    ASSERT_TRUE(gestures);
    clickAt(gestures);
    Element tilt = element(ATSPI_ROLE_SLIDER, "Tilt angle");
    ASSERT_TRUE(tilt) << "the Clicks & Gestures pane did not show";
    ASSERT_EQ(storedNumber("gestures", "tiltAngle").value_or(22), 22);
    clickAt(tilt, 0.85);
    ASSERT_TRUE(
        pollUntil([&] { return storedNumber("gestures", "tiltAngle").value_or(22) > 30; }, 5s))
        << "the preferences file did not change after the slider moved\n"
        << log();

    // With assistive technology: Press on a pane, a value for a slider, Toggle on a switch.
    Element pointer = element(ATSPI_ROLE_PUSH_BUTTON, "Pointer");
    ASSERT_TRUE(pointer);
    ASSERT_TRUE(act(pointer, "Press"));
    Element speed = element(ATSPI_ROLE_SLIDER, "Speed");
    ASSERT_TRUE(speed) << "Press on the Pointer pane showed no Speed slider";
    ASSERT_TRUE(setValue(speed, 2.5));
    EXPECT_TRUE(pollUntil([&] { return storedNumber("pointer", "sensitivity") == 2.5; }, 5s))
        << log();
    Element invert = element(ATSPI_ROLE_CHECK_BOX, "Invert scroll direction");
    ASSERT_TRUE(invert);
    ASSERT_TRUE(act(invert, "Toggle") || act(invert, "Press"));
    EXPECT_TRUE(pollUntil([&] { return storedFlag("pointer", "invertScroll") == true; }, 5s))
        << log();

    // A picker from its AT-SPI actions: open it, press an entry.
    ASSERT_TRUE(act(element(ATSPI_ROLE_PUSH_BUTTON, "Clicks & Gestures"), "Press"));
    Element nod = element(ATSPI_ROLE_PUSH_BUTTON, "Nod");
    ASSERT_TRUE(nod);
    ASSERT_TRUE(act(nod, "Press"));
    Element doubleClick = element(ATSPI_ROLE_MENU_ITEM, "Double click");
    ASSERT_TRUE(doubleClick) << "the picker's entries are not reachable";
    ASSERT_TRUE(act(doubleClick, "Press"));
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
        ASSERT_TRUE(act(element(ATSPI_ROLE_PUSH_BUTTON, pane), "Press")) << pane;
        std::this_thread::sleep_for(300ms);
        Element frame = element(ATSPI_ROLE_FRAME, "Tavilo · Hovrin");
        ASSERT_TRUE(frame);
        atspi_accessible_clear_cache(frame.get());
        std::vector<std::string> unnamed;
        int seen = 0;
        unnamedControls(frame.get(), unnamed, seen);
        // The five pane buttons and the pane's own controls.
        EXPECT_GT(seen, 6) << pane;
        EXPECT_TRUE(unnamed.empty()) << pane << ": " << unnamed.size() << " unnamed, first a "
                                     << (unnamed.empty() ? "" : unnamed.front());
    }

    // Reset, pressed as a switch user would.
    ASSERT_TRUE(act(element(ATSPI_ROLE_PUSH_BUTTON, "Shortcuts & General"), "Press"));
    Element reset = element(ATSPI_ROLE_PUSH_BUTTON, "Reset all settings");
    ASSERT_TRUE(reset);
    ASSERT_TRUE(act(reset, "Press"));
    EXPECT_TRUE(pollUntil([&] { return storedNumber("pointer", "sensitivity") == 1.0; }, 5s))
        << log();
    EXPECT_EQ(storedFlag("pointer", "invertScroll"), false);
    EXPECT_EQ(storedNumber("gestures", "tiltAngle"), 22);
}

} // namespace
} // namespace hovrin::test
