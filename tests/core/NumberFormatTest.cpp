// The number formatter against C's own printf in the "C" locale, and its indifference to the
// process's locale.
#include "core/NumberFormat.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace hovrin {
namespace {

struct FixedCase {
    friend void PrintTo(const FixedCase& c, std::ostream* os) {
        *os << c.expected << " from " << c.decimals << " decimals";
    }
    double value;
    int decimals;
    const char* expected;
};

class FixedFormat : public testing::TestWithParam<FixedCase> {};

// Rounding is of the exact binary value, halves to even, as C rounds: 0.25 is exact and goes
// down to 0.2; 0.35 is just below its decimal and 2.675 too.
TEST_P(FixedFormat, RoundsAsCDoes) {
    EXPECT_EQ(NumberFormat::fixed(GetParam().value, GetParam().decimals), GetParam().expected);
}

// Beyond plain rounding, the table holds an exact tie that goes up to the even digit (0.75), a
// carry that adds a digit (9.96), a negative that rounds to zero but keeps its sign (-0.04), and a
// large value written out in full without an exponent (1e22).
INSTANTIATE_TEST_SUITE_P(
    Table, FixedFormat,
    testing::Values(FixedCase{1, 1, "1.0"}, FixedCase{2.5, 1, "2.5"}, FixedCase{0.25, 1, "0.2"},
                    FixedCase{0.75, 1, "0.8"}, FixedCase{0.35, 1, "0.3"},
                    FixedCase{2.675, 2, "2.67"}, FixedCase{-0.04, 1, "-0.0"},
                    FixedCase{1234567.891, 1, "1234567.9"}, FixedCase{9.96, 1, "10.0"},
                    FixedCase{3.7, 0, "4"}, FixedCase{1e22, 0, "10000000000000000000000"},
                    FixedCase{std::numeric_limits<double>::infinity(), 1, "inf"},
                    FixedCase{-std::numeric_limits<double>::infinity(), 1, "-inf"},
                    FixedCase{std::numeric_limits<double>::quiet_NaN(), 1, "nan"}));

TEST(NumberFormat, FixedAndGeneralMatchPrintfInTheCLocale) {
    // `snprintf` takes its decimal mark from the process locale, so the reference output needs
    // this fixed first.
    std::setlocale(LC_ALL, "C");
    // The largest doubles too: every one of their 309 digits fits.
    std::vector<double> values{0,
                               -0.0,
                               1e-7,
                               0.0001,
                               0.5,
                               1,
                               9.95,
                               16,
                               123456789,
                               1e300,
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::lowest()};
    // Steps of 0.025 from -50 to 50 land on exact ties at one decimal, such as 0.25 at i = 10, and
    // on near ties such as 0.05. The multiples of 0.013 add values with longer fractions.
    for (int i = -2000; i <= 2000; ++i) {
        values.push_back(i / 40.0);
        values.push_back(i * 0.013);
    }
    for (const double v : values) {
        // The longest text is the lowest double: a sign, 309 digits, the point, one decimal and
        // the terminator, 313 characters in all.
        char fixed1[512];
        char general[64];
        std::snprintf(fixed1, sizeof fixed1, "%.1f", v);
        std::snprintf(general, sizeof general, "%g", v);
        EXPECT_EQ(NumberFormat::fixed(v, 1), fixed1) << v;
        EXPECT_EQ(NumberFormat::general(v), general) << v;
    }
}

TEST(NumberFormat, TheProcessLocaleChangesNothing) {
    // `setlocale` returns null and changes nothing when the locale is missing. With `CI` set that
    // is a failure, so the test cannot drop out there unnoticed; elsewhere it is skipped.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        if (std::getenv("CI")) {
            FAIL() << "de_DE.UTF-8 is not installed (scripts/setup installs it)";
        }
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/setup installs it)";
    }
    char comma[16];
    std::snprintf(comma, sizeof comma, "%.1f", 1.0);
    // Proves that the locale is in force. Without a comma here the checks below would pass and
    // show nothing.
    EXPECT_EQ(std::string(comma), "1,0") << "the locale should write a comma";
    EXPECT_EQ(NumberFormat::fixed(1, 1), "1.0");
    EXPECT_EQ(NumberFormat::fixed(1234.5, 2), "1234.50");
    EXPECT_EQ(NumberFormat::general(0.25), "0.25");
    // The locale belongs to the whole process, so it is put back for the tests that run later. The
    // checks above are `EXPECT`, which lets a failing run still reach this line.
    std::setlocale(LC_ALL, "C");
}

} // namespace
} // namespace hovrin
