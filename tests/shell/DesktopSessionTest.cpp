// Telling a Wayland session from an X11 one by the environment the process started with.

#include "app/Shell/DesktopSession.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string_view>

namespace hovrin {
namespace {

struct SessionCase {
    const char* name;
    std::optional<std::string_view> waylandDisplay;
    std::optional<std::string_view> sessionType;
    DesktopSession expected;
};

void PrintTo(const SessionCase& c, std::ostream* os) {
    *os << c.name;
}

class DesktopSessionKind : public testing::TestWithParam<SessionCase> {};

TEST_P(DesktopSessionKind, FollowsTheEnvironment) {
    const SessionCase& c = GetParam();
    EXPECT_EQ(desktopSession(c.waylandDisplay, c.sessionType), c.expected);
}

constexpr auto x11 = DesktopSession::x11;
constexpr auto wayland = DesktopSession::wayland;

INSTANTIATE_TEST_SUITE_P(
    Environments, DesktopSessionKind,
    testing::Values(SessionCase{"gnomeOnWayland", "wayland-0", "wayland", wayland},
                    SessionCase{"gnomeOnXorg", std::nullopt, "x11", x11},
                    // A compositor started from a text console: the session still says tty.
                    SessionCase{"swayFromConsole", "wayland-1", "tty", wayland},
                    SessionCase{"typeOnly", std::nullopt, "wayland", wayland},
                    SessionCase{"typeInCapitals", std::nullopt, "Wayland", wayland},
                    SessionCase{"emptyDisplayIsUnset", "", "x11", x11},
                    SessionCase{"emptyDisplayWaylandType", "", "wayland", wayland},
                    // A plain X server (Xvfb, startx) sets neither.
                    SessionCase{"nothingSet", std::nullopt, std::nullopt, x11},
                    SessionCase{"otherType", std::nullopt, "mir", x11},
                    SessionCase{"typeWithSuffix", std::nullopt, "wayland-ish", x11}),
    [](const testing::TestParamInfo<SessionCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace hovrin
