#include "core/AppVersion.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace hovrin {
namespace {

struct ParseCase {
    const char* text;
    std::optional<std::vector<std::int64_t>> components; // nullopt: not a version
    const char* description;
};

TEST(AppVersion, ParsesAndDescribes) {
    const ParseCase cases[] = {
        {"v1.2.3", std::vector<std::int64_t>{1, 2, 3}, "1.2.3"},
        {"V2", std::vector<std::int64_t>{2}, "2.0.0"},
        {"  1.4 \n", std::vector<std::int64_t>{1, 4}, "1.4.0"},
        {"\t1.4\u00A0", std::vector<std::int64_t>{1, 4}, "1.4.0"},
        {"1.0.0", std::vector<std::int64_t>{1}, "1.0.0"},
        {"0", std::vector<std::int64_t>{0}, "0.0.0"},
        {"0.0", std::vector<std::int64_t>{0}, "0.0.0"},
        {"1.2.3.4", std::vector<std::int64_t>{1, 2, 3, 4}, "1.2.3.4"},
        {"1.2.3.0", std::vector<std::int64_t>{1, 2, 3}, "1.2.3"},
        {"1.02", std::vector<std::int64_t>{1, 2}, "1.2.0"},
        {"1.2.3-rc.1", std::vector<std::int64_t>{1, 2, 3}, "1.2.3"},
        {"1.2.3+42", std::vector<std::int64_t>{1, 2, 3}, "1.2.3"},
        {"2.0+build.7-x", std::vector<std::int64_t>{2}, "2.0.0"},
        {"9223372036854775807", std::vector<std::int64_t>{9223372036854775807LL},
         "9223372036854775807.0.0"},
        {"", std::nullopt, ""},
        {"v", std::nullopt, ""},
        {"1.", std::nullopt, ""},
        {".1", std::nullopt, ""},
        {"1..2", std::nullopt, ""},
        {"1.2.3.4.5", std::nullopt, ""},
        {"1.2a", std::nullopt, ""},
        {"1. 2", std::nullopt, ""},
        {"vv1.2", std::nullopt, ""},
        {"-1.2", std::nullopt, ""},
        {"+3", std::nullopt, ""},
        {"dev", std::nullopt, ""},
        {"1.-2", std::nullopt, ""},
        {"１.2", std::nullopt, ""}, // a full-width digit is no ASCII digit
        {"12345678901234567890", std::nullopt, ""},
        {"9223372036854775808", std::nullopt, ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto version = AppVersion::parse(c.text);
        ASSERT_EQ(version.has_value(), c.components.has_value());
        if (version) {
            EXPECT_EQ(version->components(), *c.components);
            EXPECT_EQ(version->description(), c.description);
            // What the system stores reads back as the same version.
            EXPECT_EQ(AppVersion::parse(version->description()), version);
        }
    }
}

TEST(AppVersion, OrdersComponentByComponent) {
    struct Case {
        const char* lesser;
        const char* greater;
    };
    const Case ordered[] = {
        {"1.9", "1.10"},      {"1.99.99.99", "2"}, {"0", "0.0.0.1"},
        {"1.2.3", "1.2.3.1"}, {"1.4.0", "1.4.1"},  {"9.9", "10"},
    };
    for (const Case& c : ordered) {
        SCOPED_TRACE(std::string(c.lesser) + " < " + c.greater);
        const auto a = *AppVersion::parse(c.lesser);
        const auto b = *AppVersion::parse(c.greater);
        EXPECT_TRUE(a < b);
        EXPECT_FALSE(b < a);
        EXPECT_TRUE(a <= b);
        EXPECT_TRUE(b > a);
        EXPECT_TRUE(b >= a);
        EXPECT_FALSE(a == b);
    }
    const char* equal[][2] = {{"1.2", "1.2.0.0"}, {"v1.4", "1.4.0"}, {"0", "0.0"}, {"1.02", "1.2"}};
    for (const auto& pair : equal) {
        SCOPED_TRACE(std::string(pair[0]) + " == " + pair[1]);
        const auto a = *AppVersion::parse(pair[0]);
        const auto b = *AppVersion::parse(pair[1]);
        EXPECT_TRUE(a == b);
        EXPECT_FALSE(a < b);
        EXPECT_FALSE(b < a);
    }
}

} // namespace
} // namespace hovrin
