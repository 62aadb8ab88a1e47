// Every window of the real binary as a screen reader or switch access meets its controls, on a
// desktop of the test's own (Xvfb, a session bus with the accessibility bus on it): a disabled
// or hidden control says so and does nothing, whatever is asked of it; a slider tells its range
// and step and moves so that the shown text changes; the tour closes from its close control;
// a picker's headers are headings and its current entry is the checked one.

#include "AccessibleApplicationTest.h"
#include "AccessibleDesktop.h"
#include "ScreenReader.h"
#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"
#include "support/ToolCheck.h"

#include <arpa/inet.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#ifndef HOVRIN_APP_PATH
#error "HOVRIN_APP_PATH must name the hovrin binary"
#endif
#if !defined(HOVRIN_CMAKE_COMMAND) || !defined(HOVRIN_BUILD_DIR)
#error "HOVRIN_CMAKE_COMMAND and HOVRIN_BUILD_DIR install the build for the update window"
#endif

namespace hovrin::test {
namespace {

using namespace std::chrono_literals;
using Element = ScreenReader::Element;
using State = ScreenReader::State;

constexpr const char* menuTitle = "Hovrin";
constexpr const char* settingsTitle = "Tavilo · Hovrin";
constexpr const char* tourTitle = "Tavilo · Welcome to Hovrin";
constexpr const char* updateTitle = "Hovrin Update";

// How long a request that must change nothing is given to change something anyway: the
// application saves a change within milliseconds.
constexpr auto settleTime = 500ms;

AccessibleDesktop* const desktop = AccessibleDesktop::install("hovrin-controls-runtime");

// A control pressed on the way to the one under test, in the window of that title.
struct Step {
    const char* window;
    const char* name;
    const char* role;
};

const Step openSettings{menuTitle, "Settings…", "push button"};
const Step openTour{menuTitle, "Guided tour", "push button"};
const Step openUpdate{menuTitle, "Update…", "push button"};
Step pane(const char* name) {
    return {settingsTitle, name, "push button"};
}

// The settings document the application starts with: onboarding done, plus `extra`'s members.
std::string settingsWith(const nlohmann::json& extra) {
    nlohmann::json document = {{"version", 3}, {"hasCompletedOnboarding", true}};
    if (extra.is_object()) {
        document.merge_patch(extra);
    }
    return document.dump();
}

// How the application is started, beyond its settings.
struct Launch {
    nlohmann::json preferences = nlohmann::json::object();
    // The feed's one release, offered as an update; none when empty.
    std::string release;
    std::string program = HOVRIN_APP_PATH;
};

class ControlAccessibility : public AccessibleApplicationTest {
protected:
    ControlAccessibility() : AccessibleApplicationTest(desktop, "hovrin-controls") {}

    void SetUp() override {
        if (const auto missing = AccessibleDesktop::unavailable()) {
            HOVRIN_SKIP_OUTSIDE_CI(*missing);
        }
        ASSERT_TRUE(desktop->start()) << desktop->error;
    }

    // Starts the application on `settings` and the other stored preferences given.
    void launch(const std::string& settings, const Launch& how = {}) {
        nlohmann::json preferences = how.preferences;
        preferences["Hovrin.settings.v1"] = settings;
        ChildProcess::Environment extra;
        if (!how.release.empty()) {
            extra.emplace_back("HOVRIN_UPDATE_TEST_RELEASE", how.release);
        }
        startApplication(preferences, extra, how.program);
    }

    // A release newer than any build, with these assets; the file's path.
    std::string offeredRelease(const nlohmann::json& assets) const {
        const auto path = m_scratch.path() / "release.json";
        std::ofstream(path) << nlohmann::json{{"tag_name", "v99.1"},
                                              {"html_url", "https://127.0.0.1/releases/v99.1"},
                                              {"body", "* A release for the test"},
                                              {"assets", assets}};
        return path.string();
    }

    // Whatever is asked of `control` of the window titled `title`, nothing changes: neither
    // the preferences file, nor the windows shown, nor what the window shows.
    void expectInert(const std::string& title, const Element& control) {
        const std::string name = control.name();
        // Whatever led here has saved what it changed by now.
        settle();
        const std::string before = preferencesBytes();
        const auto windowsBefore = shownWindows();
        const auto contentBefore = shownContent(title);
        // Read from a live tree, or every comparison below would hold by default.
        ASSERT_FALSE(windowsBefore.empty() || contentBefore.empty()) << log();
        std::vector<std::string> asked;
        for (const auto& action : control.actions()) {
            if (action != "SetFocus") {
                asked.push_back(action);
                control.act(action);
            }
        }
        const auto range = control.range();
        if (range) {
            for (const double value :
                 {range->minimum, range->maximum, (range->minimum + range->maximum) / 2}) {
                control.setValue(value);
            }
        }
        settle();

        EXPECT_FALSE(asked.empty() && !range) << "nothing to ask of " << name;
        EXPECT_EQ(preferencesBytes(), before) << "actions " << testing::PrintToString(asked)
                                              << " on " << name << " changed the preferences\n"
                                              << log();
        EXPECT_EQ(shownWindows(), windowsBefore) << name << ": a window opened or closed";
        EXPECT_EQ(shownContent(title), contentBefore) << name << ": the window shows more";
        EXPECT_TRUE(shownMenuEntries().empty()) << name << ": a menu opened";
        EXPECT_TRUE(m_app->running()) << "the application ended\n" << log();
    }
    static void expectAnnouncedDisabled(const Element& control) {
        EXPECT_TRUE(ScreenReader::waitFor(
            [&] { return !control.has(State::Enabled) && !control.has(State::Sensitive); }, 10s))
            << control.name() << " is announced as usable";
    }

    std::string preferencesBytes() const {
        std::ifstream in(preferencesPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::optional<double> storedNumber(const char* group, const char* field) const {
        const auto preferences = nlohmann::json::parse(preferencesBytes(), nullptr, false);
        if (!preferences.is_object() || !preferences.contains("Hovrin.settings.v1")) {
            return std::nullopt;
        }
        const auto settings = nlohmann::json::parse(
            preferences["Hovrin.settings.v1"].get<std::string>(), nullptr, false);
        if (!settings.is_object() || !settings.contains(group) ||
            !settings[group].contains(field) || !settings[group][field].is_number()) {
            return std::nullopt;
        }
        return settings[group][field].get<double>();
    }

    // The titles of the windows shown now.
    std::vector<std::string> shownWindows() const {
        std::vector<std::string> titles;
        for (const auto& child : m_application->children()) {
            if (child.showing()) {
                titles.push_back(child.name());
            }
        }
        return titles;
    }
    // Waits (at most 20 s) for an element of that name and role in the window of that title.
    std::optional<Element> find(const std::string& title, const std::string& name,
                                const std::string& role) const {
        std::optional<Element> found;
        ScreenReader::waitFor(
            [&] {
                const auto shown = window(title);
                found = shown ? ScreenReader::find(*shown, name, role) : std::nullopt;
                return found.has_value();
            },
            20s);
        return found;
    }
    // Presses each step's control in turn, once it shows, as a switch user would; a check box
    // on the way is switched off, once it shows on.
    void follow(const std::vector<Step>& route) {
        for (const auto& step : route) {
            const auto control = find(step.window, step.name, step.role);
            ASSERT_TRUE(control) << "no " << step.role << " \"" << step.name << "\" in \""
                                 << step.window << "\"\n"
                                 << log();
            // The first update check, which offers the update, comes 20 s after start.
            ASSERT_TRUE(ScreenReader::waitFor([&] { return control->showing(); }, 40s))
                << step.name << " never showed\n"
                << log();
            if (step.role == std::string("check box")) {
                ASSERT_TRUE(ScreenReader::waitFor([&] { return control->checked(); }, 10s))
                    << step.name << " never showed on";
                ASSERT_TRUE(control->act("Toggle"));
                ASSERT_TRUE(ScreenReader::waitFor([&] { return !control->checked(); }, 10s));
            } else {
                ASSERT_TRUE(control->act("Press")) << step.name;
            }
        }
    }
    // What a window shows, as "role: name" in tree order, checked ones marked: a new message,
    // value text or choice shows.
    std::vector<std::string> shownContent(const std::string& title) const {
        std::vector<std::string> content;
        if (const auto shown = window(title)) {
            for (const auto& element : ScreenReader::all(*shown)) {
                if (element.showing()) {
                    content.push_back(element.role() + ": " + element.name() +
                                      (element.checked() ? " (checked)" : ""));
                }
            }
        }
        return content;
    }
    // Entries of an open menu: a picker's pop-up.
    std::vector<Element> shownMenuEntries() const {
        std::vector<Element> entries;
        for (const auto& element : ScreenReader::all(*m_application)) {
            if (element.role() == "menu item" && element.showing()) {
                entries.push_back(element);
            }
        }
        return entries;
    }
    static void settle() {
        ScreenReader::waitFor([] { return false; }, settleTime);
    }
};

// A port on 127.0.0.1 that takes connections and never answers them: a download from it stays
// under way until its time-out (a minute), longer than any test here.
class SilentServer {
public:
    SilentServer() {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_socket, 16) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() {
        if (m_socket >= 0) {
            ::close(m_socket);
        }
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // 0 when it could not listen.
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

bool run(const std::vector<std::string>& command) {
    ChildProcess::Options options;
    options.output = ChildProcess::Stream::discarded();
    options.error = ChildProcess::Stream::output();
    std::string error;
    auto child = ChildProcess::spawn(command, options, error);
    return child && child->wait(100s) == std::optional<int>(0);
}

// A control that must do nothing: greyed out, or not shown at all.
enum class Kind { Disabled, Hidden };

struct InertCase {
    friend void PrintTo(const InertCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    Kind kind;
    nlohmann::json settings;
    // Stored beside the settings.
    nlohmann::json preferences;
    bool withUpdate;
    std::vector<Step> route;
    const char* window;
    const char* control;
    const char* role;
};

class InertControls : public ControlAccessibility, public testing::WithParamInterface<InertCase> {};

TEST_P(InertControls, SayWhatTheyAreAndChangeNothing) {
    const InertCase& c = GetParam();
    Launch how;
    how.preferences = c.preferences;
    if (c.withUpdate) {
        // No signature asset: offered for download only, "Install & Relaunch" hidden.
        how.release = offeredRelease(nlohmann::json::array());
    }
    ASSERT_NO_FATAL_FAILURE(launch(settingsWith(c.settings), how));
    ASSERT_NO_FATAL_FAILURE(follow(c.route));
    const auto control = find(c.window, c.control, c.role);
    ASSERT_TRUE(control) << "no " << c.role << " \"" << c.control << "\"\n" << log();

    // What a screen reader announces; the state may follow a change the route made.
    if (c.kind == Kind::Disabled) {
        expectAnnouncedDisabled(*control);
    } else {
        EXPECT_FALSE(control->showing());
        EXPECT_FALSE(control->has(State::Visible));
    }
    expectInert(c.window, *control);
}

const nlohmann::json stemOff = {{"stemControlsEnabled", false}};
const nlohmann::json dwellOff = {{"dwell", {{"enabled", false}}}};
const std::vector<Step> toGestures{openSettings, pane("Clicks & Gestures")};

const nlohmann::json none = nlohmann::json::object();
const nlohmann::json onTheLastPage = {{"Hovrin.tourStep", 4}};

INSTANTIATE_TEST_SUITE_P(
    Table, InertControls,
    testing::Values(InertCase{"stemPicker", Kind::Disabled, stemOff, none, false, toGestures,
                              settingsTitle, "Press stem once", "push button"},
                    InertCase{"stemTriplePicker", Kind::Disabled, stemOff, none, false, toGestures,
                              settingsTitle, "Press stem three times", "push button"},
                    InertCase{"keepAudioRoute", Kind::Disabled, stemOff, none, false, toGestures,
                              settingsTitle, "Keep AirPods routed to Hovrin (inaudible audio)",
                              "check box"},
                    InertCase{"hoverPicker", Kind::Disabled, dwellOff, none, false, toGestures,
                              settingsTitle, "Hover (rest the pointer)", "push button"},
                    InertCase{"restTime", Kind::Disabled, dwellOff, none, false, toGestures,
                              settingsTitle, "Rest time", "slider"},
                    InertCase{"restRadius", Kind::Disabled, dwellOff, none, false, toGestures,
                              settingsTitle, "Rest radius", "slider"},
                    InertCase{"smartHover", Kind::Disabled, dwellOff, none, false, toGestures,
                              settingsTitle, "Only on buttons, links and other clickable things",
                              "check box"},
                    InertCase{"trackingIsOn",
                              Kind::Disabled,
                              none,
                              none,
                              false,
                              {openSettings, pane("Setup")},
                              settingsTitle,
                              "Tracking is on",
                              "push button"},
                    InertCase{"usageSharing",
                              Kind::Disabled,
                              none,
                              none,
                              false,
                              {openSettings, pane("Shortcuts & General")},
                              settingsTitle,
                              "Share basic usage with Tavilo",
                              "check box"},
                    InertCase{"menuModeWhileTrackingIsOff",
                              Kind::Disabled,
                              none,
                              none,
                              false,
                              {{menuTitle, "Head tracking", "check box"}},
                              menuTitle,
                              "Scroll",
                              "check box"},
                    InertCase{"menuUpdateWithoutAnUpdate",
                              Kind::Hidden,
                              none,
                              none,
                              false,
                              {},
                              menuTitle,
                              "Update…",
                              "push button"},
                    InertCase{"tourSkipOnTheLastPage",
                              Kind::Hidden,
                              none,
                              onTheLastPage,
                              false,
                              {openTour},
                              tourTitle,
                              "Skip tour",
                              "push button"},
                    InertCase{"installWithoutASignature",
                              Kind::Hidden,
                              none,
                              none,
                              true,
                              {openUpdate},
                              updateTitle,
                              "Install & Relaunch",
                              "push button"}),
    [](const testing::TestParamInfo<InertCase>& param) { return std::string(param.param.name); });

// While an update downloads, the window's ways on are greyed out and do nothing. The installed
// application offers an update it can install itself; its download never finishes.
TEST_F(ControlAccessibility, TheUpdateWindowsButtonsDoNothingWhileTheUpdateDownloads) {
    const auto prefix = m_scratch.path() / "opt";
    ASSERT_TRUE(
        run({HOVRIN_CMAKE_COMMAND, "--install", HOVRIN_BUILD_DIR, "--prefix", prefix.string()}));
    SilentServer server;
    ASSERT_NE(server.port(), 0);
    const std::string base = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
    Launch how;
    how.program = (prefix / "Hovrin.app" / "bin" / "hovrin").string();
    how.release = offeredRelease({{{"name", "Hovrin-99.1.zip"},
                                   {"browser_download_url", base + "Hovrin-99.1.zip"},
                                   {"size", 1000}},
                                  {{"name", "Hovrin-99.1.zip.sig"},
                                   {"browser_download_url", base + "Hovrin-99.1.zip.sig"},
                                   {"size", 100}}});
    ASSERT_NO_FATAL_FAILURE(launch(settingsWith({}), how));
    ASSERT_NO_FATAL_FAILURE(
        follow({openUpdate, {updateTitle, "Install & Relaunch", "push button"}}));
    const auto skip = find(updateTitle, "Skip This Version", "push button");
    ASSERT_TRUE(skip) << log();
    ASSERT_TRUE(ScreenReader::waitFor([&] { return !skip->has(State::Enabled); }, 10s))
        << "the download never started\n"
        << log();

    for (const char* name : {"Skip This Version", "Later", "Install & Relaunch"}) {
        SCOPED_TRACE(name);
        const auto button = find(updateTitle, name, "push button");
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->showing());
        expectAnnouncedDisabled(*button);
        expectInert(updateTitle, *button);
    }
}

struct SliderCase {
    friend void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::vector<Step> route;
    const char* window;
    const char* slider;
    ScreenReader::Range range;
    // Where it is stored.
    const char* group;
    const char* field;
};

class Sliders : public ControlAccessibility, public testing::WithParamInterface<SliderCase> {};

// One Increase moves the stored value one step and the shown text with it; Decrease undoes it.
TEST_P(Sliders, TellTheirRangeAndStepAndMoveTheShownText) {
    const SliderCase& c = GetParam();
    // A tilt angle between whole degrees, as a pointer drag leaves it.
    ASSERT_NO_FATAL_FAILURE(launch(settingsWith({{"gestures", {{"tiltAngle", 21.93}}}})));
    ASSERT_NO_FATAL_FAILURE(follow(c.route));
    const auto slider = find(c.window, c.slider, "slider");
    ASSERT_TRUE(slider) << log();

    const auto range = slider->range();
    ASSERT_TRUE(range);
    EXPECT_DOUBLE_EQ(range->minimum, c.range.minimum);
    EXPECT_DOUBLE_EQ(range->maximum, c.range.maximum);
    EXPECT_DOUBLE_EQ(range->step, c.range.step);

    const std::string shown = slider->description();
    const double stored = slider->value().value_or(NAN);
    ASSERT_FALSE(shown.empty());
    ASSERT_TRUE(slider->act("Increase"));
    EXPECT_TRUE(ScreenReader::waitFor([&] { return slider->description() != shown; }, 10s))
        << "Increase left \"" << shown << "\"\n"
        << log();
    const double increased = storedNumber(c.group, c.field).value_or(NAN);
    EXPECT_EQ(slider->value(), increased);
    // One step past what was shown, so at most a step and a half from an unrounded value.
    EXPECT_GT(increased, stored);
    EXPECT_LE(increased - stored, 1.5 * c.range.step + 1e-9);
    ASSERT_TRUE(slider->act("Decrease"));
    EXPECT_TRUE(ScreenReader::waitFor([&] { return slider->description() == shown; }, 10s))
        << "Decrease shows \"" << slider->description() << "\"";
}

const std::vector<Step> toPointer{openSettings, pane("Pointer")};

INSTANTIATE_TEST_SUITE_P(
    Table, Sliders,
    testing::Values(
        SliderCase{"menuSpeed", {}, menuTitle, "Speed", {0.2, 4.0, 0.1}, "pointer", "sensitivity"},
        SliderCase{
            "speed", toPointer, settingsTitle, "Speed", {0.2, 4.0, 0.1}, "pointer", "sensitivity"},
        SliderCase{"acceleration",
                   toPointer,
                   settingsTitle,
                   "Acceleration",
                   {0, 2.0, 0.1},
                   "pointer",
                   "acceleration"},
        SliderCase{"deadZone",
                   toPointer,
                   settingsTitle,
                   "Steadiness (dead zone)",
                   {0, 20, 1},
                   "pointer",
                   "deadzone"},
        SliderCase{"smoothing",
                   toPointer,
                   settingsTitle,
                   "Smoothing",
                   {0, 0.9, 0.01},
                   "pointer",
                   "smoothing"},
        SliderCase{"scrollSpeed",
                   toPointer,
                   settingsTitle,
                   "Scroll speed",
                   {0.2, 4.0, 0.1},
                   "pointer",
                   "scrollSpeed"},
        SliderCase{"nodSize",
                   toGestures,
                   settingsTitle,
                   "Nod size needed",
                   {3, 20, 0.5},
                   "gestures",
                   "nodAmplitude"},
        SliderCase{"shakeSize",
                   toGestures,
                   settingsTitle,
                   "Shake size needed",
                   {4, 25, 0.5},
                   "gestures",
                   "shakeAmplitude"},
        SliderCase{"tiltAngle",
                   toGestures,
                   settingsTitle,
                   "Tilt angle",
                   {10, 40, 1},
                   "gestures",
                   "tiltAngle"},
        SliderCase{"tiltHold",
                   toGestures,
                   settingsTitle,
                   "Tilt hold",
                   {0.1, 1.0, 0.1},
                   "gestures",
                   "tiltHold"},
        SliderCase{"restTime",
                   toGestures,
                   settingsTitle,
                   "Rest time",
                   {0.3, 3.0, 0.1},
                   "dwell",
                   "duration"},
        SliderCase{
            "restRadius", toGestures, settingsTitle, "Rest radius", {4, 40, 1}, "dwell", "radius"}),
    [](const testing::TestParamInfo<SliderCase>& param) { return std::string(param.param.name); });

// A value set from assistive technology lands on the nearest step, and the next Increase moves
// on from there.
TEST_F(ControlAccessibility, ASteppedSliderStoresOnlyValuesOnItsSteps) {
    ASSERT_NO_FATAL_FAILURE(launch(settingsWith({})));
    ASSERT_NO_FATAL_FAILURE(follow(toGestures));
    const auto nod = find(settingsTitle, "Nod size needed", "slider");
    ASSERT_TRUE(nod) << log();
    for (const auto& [set, kept] :
         std::vector<std::pair<double, double>>{{7.3, 7.5}, {7.2, 7.0}, {19.9, 20.0}, {3.1, 3.0}}) {
        SCOPED_TRACE(set);
        ASSERT_TRUE(nod->setValue(set));
        EXPECT_TRUE(ScreenReader::waitFor(
            [&] { return storedNumber("gestures", "nodAmplitude") == kept; }, 10s))
            << "stored " << storedNumber("gestures", "nodAmplitude").value_or(NAN);
        EXPECT_TRUE(ScreenReader::waitFor([&] { return nod->value() == kept; }, 10s));
    }
    ASSERT_TRUE(nod->setValue(7.3));
    ASSERT_TRUE(nod->act("Increase"));
    EXPECT_TRUE(
        ScreenReader::waitFor([&] { return storedNumber("gestures", "nodAmplitude") == 8.0; }, 10s))
        << "stored " << storedNumber("gestures", "nodAmplitude").value_or(NAN);
}

// The tour's practice page has the menu's speed slider without its value text.
TEST_F(ControlAccessibility, TheToursSpeedSliderTellsItsRangeAndMovesByATenth) {
    Launch how;
    how.preferences = {{"Hovrin.tourStep", 3}};
    ASSERT_NO_FATAL_FAILURE(launch(settingsWith({}), how));
    ASSERT_NO_FATAL_FAILURE(follow({openTour}));
    const auto speed = find(tourTitle, "Speed", "slider");
    ASSERT_TRUE(speed) << log();
    const auto range = speed->range();
    ASSERT_TRUE(range);
    EXPECT_DOUBLE_EQ(range->minimum, 0.2);
    EXPECT_DOUBLE_EQ(range->maximum, 4.0);
    EXPECT_DOUBLE_EQ(range->step, 0.1);

    ASSERT_TRUE(speed->setValue(2.5));
    EXPECT_TRUE(
        ScreenReader::waitFor([&] { return storedNumber("pointer", "sensitivity") == 2.5; }, 10s))
        << log();
    ASSERT_TRUE(speed->act("Increase"));
    EXPECT_TRUE(
        ScreenReader::waitFor([&] { return storedNumber("pointer", "sensitivity") == 2.6; }, 10s))
        << storedNumber("pointer", "sensitivity").value_or(NAN);
    EXPECT_TRUE(ScreenReader::waitFor([&] { return speed->value() == 2.6; }, 10s));
}

TEST_F(ControlAccessibility, TheToursCloseControlClosesTheTour) {
    ASSERT_NO_FATAL_FAILURE(launch(settingsWith({})));
    ASSERT_NO_FATAL_FAILURE(follow({openTour}));
    const auto close = find(tourTitle, "Close", "push button");
    ASSERT_TRUE(close) << log();
    ASSERT_TRUE(close->act("Press"));
    EXPECT_TRUE(ScreenReader::waitFor([&] { return !window(tourTitle); }, 10s))
        << "the tour is still shown\n"
        << log();
}

TEST_F(ControlAccessibility, APickersHeadersAreHeadingsAndItsCurrentEntryIsChecked) {
    ASSERT_NO_FATAL_FAILURE(launch(settingsWith({{"actions", {{"nod", "middleClick"}}}})));
    ASSERT_NO_FATAL_FAILURE(follow(toGestures));
    const auto nod = find(settingsTitle, "Nod", "push button");
    ASSERT_TRUE(nod) << log();
    ASSERT_TRUE(nod->act("Press"));
    ASSERT_TRUE(ScreenReader::waitFor([&] { return !shownMenuEntries().empty(); }, 10s))
        << "the picker did not open";

    std::vector<std::string> headings;
    for (const auto& element : ScreenReader::all(*m_application)) {
        if (element.role() == "heading" && element.showing()) {
            headings.push_back(element.name());
            EXPECT_FALSE(element.has(State::Selectable)) << element.name();
            EXPECT_FALSE(element.checked()) << element.name();
            EXPECT_TRUE(element.actions().empty() ||
                        element.actions() == std::vector<std::string>{"SetFocus"})
                << element.name() << " has " << testing::PrintToString(element.actions());
        }
    }
    EXPECT_EQ(headings, (std::vector<std::string>{"Mouse", "Hovrin", "System"}));

    std::vector<std::string> checked;
    int entries = 0;
    for (const auto& entry : shownMenuEntries()) {
        ++entries;
        EXPECT_TRUE(entry.has(State::Enabled)) << entry.name();
        if (entry.checked()) {
            checked.push_back(entry.name());
        }
    }
    EXPECT_GT(entries, 3);
    EXPECT_EQ(checked, std::vector<std::string>{"Middle click"});

    // Choosing another entry moves the check with it.
    const auto rightClick = ScreenReader::find(*m_application, "Right click", "menu item");
    ASSERT_TRUE(rightClick);
    ASSERT_TRUE(rightClick->act("Press"));
    ASSERT_TRUE(ScreenReader::waitFor([&] { return shownMenuEntries().empty(); }, 10s));
    ASSERT_TRUE(nod->act("Press"));
    EXPECT_TRUE(ScreenReader::waitFor(
        [&] {
            std::vector<std::string> now;
            for (const auto& entry : shownMenuEntries()) {
                if (entry.checked()) {
                    now.push_back(entry.name());
                }
            }
            return now == std::vector<std::string>{"Right click"};
        },
        10s));
}

} // namespace
} // namespace hovrin::test
