#include "core/AppSettings.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

// A whole number within int range is the version as written, however it is spelled; anything
// else (a fraction, text, a value outside int range) is read as an unversioned document (1).
namespace hovrin {
namespace {

struct VersionCase {
    friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    const char* written; // the JSON text of the "version" member
    int read;
};

class VersionReading : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionReading, ReadsAndMigrates) {
    const VersionCase& c = GetParam();
    const std::string text =
        std::string(R"({"version": )") + c.written + R"(, "dwell": {"duration": 2}})";
    const auto result = AppSettings::decode(text);
    ASSERT_TRUE(std::holds_alternative<AppSettings>(result)) << text;
    const AppSettings& s = std::get<AppSettings>(result);
    EXPECT_EQ(s.version, c.read) << text;

    const AppSettings m = s.migrated();
    EXPECT_EQ(m.version, 3);
    // Only documents from before version 2 lose their dwell settings.
    EXPECT_EQ(m.dwell.duration, c.read <= 1 ? 0.8 : 2) << text;
    // What was read writes back as that whole number.
    EXPECT_EQ(nlohmann::json::parse(s.encode()).at("version"), c.read);
}

constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

INSTANTIATE_TEST_SUITE_P(
    Table, VersionReading,
    testing::Values(
        VersionCase{"integer", "3", 3}, VersionCase{"wholeFraction", "3.0", 3},
        VersionCase{"exponent", "3e0", 3}, VersionCase{"hundred", "1e2", 100},
        VersionCase{"two", "2.0", 2}, VersionCase{"fraction", "3.5", 1},
        VersionCase{"tinyFraction", "2.0000001", 1}, VersionCase{"text", "\"3\"", 1},
        VersionCase{"boolean", "true", 1}, VersionCase{"array", "[3]", 1},
        VersionCase{"null", "null", 1}, VersionCase{"huge", "1e30", 1},
        VersionCase{"hugeNegative", "-1e30", 1}, VersionCase{"twoTo63", "9223372036854775808", 1},
        VersionCase{"twoTo64", "18446744073709551616", 1},
        VersionCase{"int64Max", "9223372036854775807", 1},
        VersionCase{"int64Min", "-9223372036854775808", 1},
        VersionCase{"intMax", "2147483647", intMax}, VersionCase{"aboveIntMax", "2147483648", 1},
        VersionCase{"aboveIntMaxAsFloat", "2147483648.0", 1},
        VersionCase{"intMin", "-2147483648", intMin}, VersionCase{"belowIntMin", "-2147483649", 1},
        VersionCase{"minusOne", "-1", -1}, VersionCase{"minusThreeFloat", "-3.0", -3},
        VersionCase{"zero", "0", 0}, VersionCase{"negativeZero", "-0.0", 0}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(VersionReading, MissingVersionIsUnversioned) {
    const auto result = AppSettings::decode(R"({"showHUD": false})");
    ASSERT_TRUE(std::holds_alternative<AppSettings>(result));
    EXPECT_EQ(std::get<AppSettings>(result).version, 1);
}

} // namespace
} // namespace hovrin
