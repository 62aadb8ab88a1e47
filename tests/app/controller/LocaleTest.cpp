// Numbers in the controller's texts and log lines under a locale that writes a decimal comma,
// as the process runs once Qt has taken the user's locale at start-up.

#include "LifecycleRig.h"
#include "Motion.h"
#include "support/HeadMotionFixture.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace hovrin::test {
namespace {

// The locale has to be installed on the machine; SetUp decides what happens when it is not.
constexpr const char* commaLocale = "de_DE.UTF-8";

struct LocaleCase {
    friend void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // Runs the controller to where it writes the text, and says whether it did.
    std::function<bool()> writes;
};

// Switches the whole process to the comma locale for one case and back again, so the controller is
// built and run under it.
class CommaLocale : public testing::TestWithParam<LocaleCase> {
protected:
    void SetUp() override {
        // A null result means that the locale is not installed. On a developer's machine the case
        // is skipped, but with CI set it fails, since a skip there would silently drop the check.
        if (!std::setlocale(LC_ALL, commaLocale)) {
            if (std::getenv("CI")) {
                FAIL() << commaLocale << " is not installed (scripts/setup installs it)";
            }
            GTEST_SKIP() << commaLocale << " is not installed (scripts/setup installs it)";
        }
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        // Otherwise the cases below would pass whatever the code does.
        ASSERT_EQ(std::string(probe), "1,5") << "the locale does not write a decimal comma";
    }
    // Returns to the locale a C program starts with. The setting is process-wide, so without this
    // it would leak into the tests that run afterwards.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(CommaLocale, NumbersAreWrittenWithAPoint) {
    // The case's function is called here and not while the table is built, so its rig is created
    // after SetUp has changed the locale.
    EXPECT_TRUE(GetParam().writes());
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommaLocale,
    testing::Values(LocaleCase{"gestureLogLine",
                               [] {
                                   ControllerRig rig;
                                   // The samples begin just after the rig's current headphone
                                   // time, so they are not older than its clock.
                                   HeadMotionFixture fx(50, 1, 0, headphoneNow(rig) + 0.01);
                                   // The nod of 9 degrees is the number expected in the log line,
                                   // where a comma would make it 9,0.
                                   fx.pose(0, 0, 0).rest(1.0).nod(9, 0.24).rest(0.5);
                                   rig.play(fx.samples());
                                   return rig.log->contains("Gesture nod (9.0°)");
                               }},
                    LocaleCase{"calibrationLogLine",
                               [] {
                                   LifecycleRig rig;
                                   rig->beginNodCalibration();
                                   LifecycleTestAccess::collectNod(rig.controller(), 16);
                                   rig->endNodCalibration();
                                   return rig.logged(
                                       "Nod calibration: median 16.0° → threshold 11.0°");
                               }},
                    LocaleCase{"diagnosticsSampleAge",
                               [] {
                                   LifecycleRig rig;
                                   // One sample followed by one second of silence gives an age of
                                   // exactly 1.0.
                                   rig.motion->deliverMotion({1.0, {}});
                                   rig.loop.runPending();
                                   rig.seconds(1);
                                   return rig->diagnostics().text().find(
                                              "Motion samples received: 1 (last 1.0s ago)") !=
                                          std::string::npos;
                               }}),
    CaseName{});

} // namespace
} // namespace hovrin::test
