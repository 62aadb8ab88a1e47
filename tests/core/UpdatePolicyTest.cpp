#include "core/UpdatePolicy.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace hovrin {
namespace {

using namespace std::chrono_literals;
using Clock = UpdatePolicy::Clock;

ReleaseInfo release(std::string tag, bool draft = false, bool prerelease = false) {
    return ReleaseInfo{
        std::move(tag), std::nullopt, std::nullopt, "https://x.org/r", draft, prerelease, {}};
}

TEST(UpdatePolicy, OffersOnlyANewerPublishedReleaseThatWasNotSkipped) {
    struct Case {
        const char* name;
        const char* current;
        ReleaseInfo release;
        std::optional<std::string> skipped;
        bool includeSkipped;
        std::optional<std::string> offered; // the offered version's description
    };
    const Case cases[] = {
        {"newer", "1.3.9", release("v1.4.0"), std::nullopt, false, "1.4.0"},
        {"same", "1.4", release("v1.4.0"), std::nullopt, false, std::nullopt},
        {"older", "1.5", release("v1.4.0"), std::nullopt, false, std::nullopt},
        {"no bundle version", "0", release("v0.0.1"), std::nullopt, false, "0.0.1"},
        {"no bundle version, tag 0", "0", release("v0.0"), std::nullopt, false, std::nullopt},
        {"installed is no version", "dev", release("v99"), std::nullopt, false, std::nullopt},
        {"tag is no version", "1.0", release("latest"), std::nullopt, false, std::nullopt},
        {"draft", "1.0", release("v2", true), std::nullopt, true, std::nullopt},
        {"pre-release", "1.0", release("v2", false, true), std::nullopt, true, std::nullopt},
        {"skipped", "1.3", release("v1.4"), "1.4.0", false, std::nullopt},
        {"skipped, manual", "1.3", release("v1.4"), "1.4.0", true, "1.4.0"},
        {"an older one skipped", "1.3", release("v1.4.0"), "1.3.0", false, "1.4.0"},
        {"skipped text no version", "1.3", release("v1.4.0"), "soon", false, "1.4.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto update = UpdatePolicy::update(c.current, c.release, c.skipped, c.includeSkipped);
        ASSERT_EQ(update.has_value(), c.offered.has_value());
        if (update) {
            EXPECT_EQ(update->version.description(), *c.offered);
            EXPECT_EQ(update->release, c.release);
        }
    }
}

TEST(UpdatePolicy, CheckIsDueAfterTheIntervalOrWhenTheClockWentBack) {
    const Clock::time_point now = Clock::time_point{} + 1000000s;
    const auto interval = UpdatePolicy::checkInterval;
    struct Case {
        const char* name;
        std::optional<Clock::time_point> last;
        bool due;
    };
    const Case cases[] = {
        {"never checked", std::nullopt, true},
        {"exactly one interval ago", now - interval, true},
        {"one second short", now - interval + 1s, false},
        {"just now", now, false},
        {"23 hours ago", now - 23h, false},
        {"a minute in the future", now + 60s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UpdatePolicy::isCheckDue(c.last, now, interval), c.due);
    }
}

TEST(AvailableUpdate, EqualWhenVersionsCompareEqualAndReleasesMatch) {
    const auto a = *UpdatePolicy::update("1.0", release("v1.4"), std::nullopt, false);
    const auto b = *UpdatePolicy::update("1.0", release("v1.4"), std::nullopt, false);
    EXPECT_EQ(a, b);
    auto other = b;
    other.release.body = "notes";
    EXPECT_NE(a, other);
}

} // namespace
} // namespace hovrin
