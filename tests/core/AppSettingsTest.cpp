/*
 * Checks how AppSettings is read from JSON, brought to version 3 and written back. Decoding is
 * lenient about single members but refuses a document that is not an object, is malformed or is
 * nested too deeply. It keeps the version and the values as read; migrated() is a separate step
 * that returns a new value. The table tests describe the result as changes to a default
 * AppSettings and compare whole values, so a field that changed without reason fails as well.
 */
#include "core/AppSettings.h"

#include <clocale>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace hovrin {
namespace {

using nlohmann::json;

// ADD_FAILURE marks the test as failed without leaving the function, which FAIL could not do here
// because it returns a value. The defaults returned after an error only let the caller carry on;
// the test fails even if they happen to match what it expects.
AppSettings decoded(const std::string& text) {
    const auto result = AppSettings::decode(text);
    if (const auto* error = std::get_if<AppSettings::DecodeError>(&result)) {
        ADD_FAILURE() << "decode failed: " << error->message << " for " << text;
        return {};
    }
    return std::get<AppSettings>(result);
}

TEST(AppSettings, Defaults) {
    const AppSettings s;
    EXPECT_EQ(s.version, 3);
    EXPECT_EQ(AppSettings::currentVersion, 3);
    EXPECT_EQ(s.pointer.sensitivity, 1.0);
    EXPECT_EQ(s.pointer.acceleration, 0.6);
    EXPECT_EQ(s.pointer.deadzone, 3.0);
    EXPECT_EQ(s.pointer.smoothing, 0.55);
    EXPECT_FALSE(s.pointer.invertHorizontal);
    EXPECT_FALSE(s.pointer.invertVertical);
    EXPECT_EQ(s.pointer.scrollSpeed, 1.0);
    EXPECT_FALSE(s.pointer.invertScroll);
    EXPECT_EQ(s.gestures.nodAmplitude, 5.5);
    EXPECT_EQ(s.gestures.nodWindow, 0.8);
    EXPECT_EQ(s.gestures.shakeAmplitude, 12);
    EXPECT_EQ(s.gestures.shakeWindow, 1.4);
    EXPECT_EQ(s.gestures.tiltAngle, 22);
    EXPECT_EQ(s.gestures.tiltHold, 0.3);
    EXPECT_FALSE(s.gestures.swapTiltDirection);
    EXPECT_EQ(s.gestures.cooldown, 0.5);
    EXPECT_TRUE(s.dwell.enabled);
    EXPECT_TRUE(s.dwell.smart);
    EXPECT_EQ(s.dwell.duration, 0.8);
    EXPECT_EQ(s.dwell.radius, 16);
    using enum Trigger;
    using enum PointerAction;
    const std::vector<std::pair<Trigger, PointerAction>> bindings{
        {stemSingle, leftClick}, {stemDouble, rightClick}, {stemTriple, toggleScrollMode},
        {nod, leftClick},        {shake, toggleTracking},  {tiltLeft, none},
        {tiltRight, none},       {dwell, leftClick}};
    // A trigger added later fails here until it gets a line in the list above.
    ASSERT_EQ(bindings.size(), Triggers::count);
    for (const auto& [trigger, action] : bindings) {
        // Stored, not only looked up: a new map binds all eight.
        EXPECT_EQ(s.actions.stored(trigger), std::optional(action)) << Triggers::rawValue(trigger);
    }
    EXPECT_TRUE(s.stemControlsEnabled);
    EXPECT_TRUE(s.keepAudioRouteActive);
    EXPECT_TRUE(s.routeAudioToHeadphones);
    EXPECT_TRUE(s.showHUD);
    EXPECT_TRUE(s.showClickPulse);
    EXPECT_FALSE(s.hasCompletedOnboarding);
    EXPECT_TRUE(s.checkForUpdates);
    // The optional is empty, which is different from holding an empty text.
    EXPECT_FALSE(s.skippedUpdateVersion);
}

struct LenientCase {
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const LenientCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    const char* text;
    std::function<void(AppSettings&)> expect; // changes from AppSettings()
};

class AppSettingsLenient : public testing::TestWithParam<LenientCase> {};

// A member of the wrong type falls back to its own default while its neighbours are kept. The
// action map is the exception, as it is taken whole or not at all: with nod given as 1 and shake
// as "none", shake stays at toggleTracking although its own value is valid.
TEST_P(AppSettingsLenient, OneBadMemberNeverCostsTheRest) {
    const LenientCase& c = GetParam();
    AppSettings expected;
    c.expect(expected);
    EXPECT_EQ(decoded(c.text), expected) << c.text;
}

// A missing, null or unusable version decodes as 1, not as the default 3, so that an old document
// is still migrated. The other cases therefore state version 3, to leave the version out of the
// comparison. The names become part of the test names and must be unique, without spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, AppSettingsLenient,
    testing::Values(
        LenientCase{"empty", "{}", [](AppSettings& s) { s.version = 1; }},
        LenientCase{"allNull",
                    R"({"version": null, "pointer": null, "actions": null, "showHUD": null,
                        "skippedUpdateVersion": null})",
                    [](AppSettings& s) { s.version = 1; }},
        LenientCase{"pointerSensitivityOnly", R"({"version": 3, "pointer": {"sensitivity": 2}})",
                    [](AppSettings& s) { s.pointer.sensitivity = 2; }},
        LenientCase{"textSensitivityKeepsTheRest",
                    R"({"version": 3, "pointer": {"sensitivity": "2", "deadzone": 6},
                        "showHUD": false, "dwell": {"radius": 30}})",
                    [](AppSettings& s) {
                        // The text "2" is not turned into a number, so sensitivity stays at 1.0,
                        // and the members after it are still read.
                        s.pointer.deadzone = 6;
                        s.showHUD = false;
                        s.dwell.radius = 30;
                    }},
        LenientCase{"numberIsNotABool", R"({"version": 3, "showHUD": 0, "showClickPulse": false})",
                    [](AppSettings& s) { s.showClickPulse = false; }},
        LenientCase{"numberForANestedRecord", R"({"version": 3, "dwell": 5, "gestures": [1]})",
                    [](AppSettings&) {}},
        LenientCase{"numberInActions", R"({"version": 3, "actions": {"nod": 1, "shake": "none"}})",
                    [](AppSettings&) {}},
        LenientCase{"actionsTaken",
                    R"({"version": 3, "actions": {"nod": "rightClick", "dwell": "none"}})",
                    [](AppSettings& s) {
                        // Triggers the document does not mention keep their default bindings.
                        s.actions.set(Trigger::nod, PointerAction::rightClick);
                        s.actions.set(Trigger::dwell, PointerAction::none);
                    }},
        LenientCase{"switchesTaken",
                    R"({"version": 3, "stemControlsEnabled": false, "keepAudioRouteActive": false,
                        "routeAudioToHeadphones": false, "hasCompletedOnboarding": true,
                        "checkForUpdates": false})",
                    [](AppSettings& s) {
                        // Each of the five differs from its default, so a switch that was not read
                        // would show.
                        s.stemControlsEnabled = false;
                        s.keepAudioRouteActive = false;
                        s.routeAudioToHeadphones = false;
                        s.hasCompletedOnboarding = true;
                        s.checkForUpdates = false;
                    }},
        LenientCase{"switchAsText", R"({"version": 3, "checkForUpdates": "no"})",
                    [](AppSettings&) {}},
        LenientCase{"skippedVersion", R"({"version": 3, "skippedUpdateVersion": "1.4.2"})",
                    [](AppSettings& s) { s.skippedUpdateVersion = "1.4.2"; }},
        LenientCase{"skippedVersionNotText", R"({"version": 3, "skippedUpdateVersion": 142})",
                    [](AppSettings&) {}},
        LenientCase{"versionAsTextAndDwell", R"({"version": "3", "dwell": {"duration": 2}})",
                    [](AppSettings& s) {
                        // The version is text and counts as missing. The duration of 2 is still
                        // there at this stage; only migration would put it back to 0.8.
                        s.version = 1;
                        s.dwell.duration = 2;
                    }},
        LenientCase{
            "notClamped",
            R"({"version": 3, "pointer": {"smoothing": 1.5}, "gestures": {"cooldown": -1}})",
            [](AppSettings& s) {
                // Decoding does not limit values to a range: a smoothing above 1 and a negative
                // cooldown arrive as written, and code that uses them can't rely on decode for
                // limits.
                s.pointer.smoothing = 1.5;
                s.gestures.cooldown = -1;
            }},
        LenientCase{"unknownMembersIgnored",
                    R"({"version": 3, "theme": "dark", "pointer": {"speed": 4}})",
                    [](AppSettings&) {}}),
    [](const auto& c) { return std::string(c.param.name); });

// nlohmann::json reports an error for a number such as 1e999 instead of giving infinity, which
// would cost the user the whole document if decode passed that error on.
class AppSettingsHugeNumbers : public testing::TestWithParam<LenientCase> {};

// Valid JSON grammar whose numbers are beyond a double: only those members may be lost.
TEST_P(AppSettingsHugeNumbers, GiveTheFieldsDefaultAndKeepTheDocument) {
    const LenientCase& c = GetParam();
    const auto result = AppSettings::decode(c.text);
    // The message after the check is built only when the check fails. With a decoded AppSettings
    // in the variant, std::get for the error would throw.
    ASSERT_TRUE(std::holds_alternative<AppSettings>(result))
        << "decode failed: " << std::get<AppSettings::DecodeError>(result).message;
    AppSettings expected;
    c.expect(expected);
    EXPECT_EQ(std::get<AppSettings>(result), expected) << c.text;
}

// The last two cases guard the opposite mistake: digits inside a text are not a number and must
// come through unchanged, even where an escaped quote makes the text look finished.
INSTANTIATE_TEST_SUITE_P(
    Table, AppSettingsHugeNumbers,
    testing::Values(
        LenientCase{"sensitivity",
                    R"({"version": 3, "pointer": {"sensitivity": 1e999, "deadzone": 7},
                        "showHUD": false})",
                    [](AppSettings& s) {
                        s.pointer.deadzone = 7;
                        s.showHUD = false;
                    }},
        LenientCase{"negative", R"({"version": 3, "pointer": {"deadzone": -1e999}})",
                    [](AppSettings&) {}},
        LenientCase{"capitalExponent",
                    R"({"version": 3, "gestures": {"nodAmplitude": 1E400, "cooldown": 0.7}})",
                    [](AppSettings& s) { s.gestures.cooldown = 0.7; }},
        LenientCase{"version", R"({"version": 1e999, "dwell": {"duration": 2}})",
                    [](AppSettings& s) {
                        // A version that can't be held counts as missing, so the document is
                        // treated as version 1 and would be migrated.
                        s.version = 1;
                        s.dwell.duration = 2;
                    }},
        LenientCase{"insideAnActionMap", R"({"version": 3, "actions": {"nod": 1e999}})",
                    [](AppSettings&) {}},
        LenientCase{
            "textThatLooksLikeOneIsKept",
            R"({"version": 3, "skippedUpdateVersion": "1e999", "pointer": {"smoothing": 1e999}})",
            [](AppSettings& s) { s.skippedUpdateVersion = std::string("1e999"); }},
        LenientCase{"escapedQuoteBeforeIt",
                    R"({"version": 3, "skippedUpdateVersion": "a\"1e999", "showHUD": false,
                        "dwell": {"radius": 1e999}})",
                    [](AppSettings& s) {
                        // The backslash keeps the quote inside the text, so what follows it is
                        // still text. The real number further on, the radius, is lost and stays at
                        // 16.
                        s.skippedUpdateVersion = std::string("a\"1e999");
                        s.showHUD = false;
                    }}),
    [](const auto& c) { return std::string(c.param.name); });

// Valid JSON of another kind fails just like broken JSON, down to the empty text and a trailing
// comma. The message must not be empty either.
TEST(AppSettings, DocumentsThatAreNotObjectsFail) {
    for (const char* text : {"[]", "[{}]", "\"settings\"", "42", "null", "true", "not json", "",
                             "{", "{\"version\": 3,}"}) {
        const auto result = AppSettings::decode(text);
        ASSERT_TRUE(std::holds_alternative<AppSettings::DecodeError>(result)) << text;
        EXPECT_FALSE(std::get<AppSettings::DecodeError>(result).message.empty());
    }
    EXPECT_FALSE(AppSettings::fromJson(json::array()));
}

TEST(AppSettings, DocumentsNestedTooDeeplyFail) {
    // A parser or destructor that recurses once per level could run out of stack at 100000 levels,
    // which would end the process instead of giving an error.
    const std::string deep(100000, '[');
    // One document is closed properly, one is cut off inside an object, and one is only opening
    // brackets. The last two are also broken JSON, yet the depth must be what is reported.
    for (const std::string& text :
         {R"({"version": 3, "pointer": )" + deep + std::string(100000, ']') + "}",
          R"({"actions": )" + deep, deep}) {
        const auto result = AppSettings::decode(text);
        ASSERT_TRUE(std::holds_alternative<AppSettings::DecodeError>(result));
        EXPECT_EQ(std::get<AppSettings::DecodeError>(result).message,
                  "The settings document is nested too deeply.");
    }
}

// The flags follow from the version: below 2 the dwell settings and the nod amplitude are reset,
// below 3 the shake settings. Version 2 thus loses only its shake values, and version 1 loses both
// groups.
struct MigrationCase {
    friend void PrintTo(const MigrationCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    int version;
    bool resetsDwellAndNod;
    bool resetsShake;
};

class AppSettingsMigration : public testing::TestWithParam<MigrationCase> {};

TEST_P(AppSettingsMigration, BringsTheDocumentToVersion3) {
    const MigrationCase& c = GetParam();
    AppSettings old;
    old.version = c.version;
    // Everything a migration may reset gets a value other than its default, or a missing reset
    // would go unseen. The tilt angle, sensitivity, nod action, HUD switch and skipped version are
    // changed too, to show that they survive.
    old.dwell = {false, false, 2.5, 40};
    old.gestures.nodAmplitude = 8;
    old.gestures.shakeAmplitude = 20;
    old.gestures.shakeWindow = 2;
    old.gestures.tiltAngle = 30;
    old.pointer.sensitivity = 1.7;
    old.actions.set(Trigger::nod, PointerAction::rightClick);
    old.showHUD = false;
    old.skippedUpdateVersion = "2.0";
    const AppSettings before = old;

    const AppSettings m = old.migrated();
    EXPECT_EQ(old, before); // the receiver is unchanged

    // Starts from the old settings, so whatever is not reset below must be carried over unchanged.
    AppSettings expected = old;
    // This holds for newer documents too: version 7 comes out as 3 with its values untouched.
    expected.version = 3;
    if (c.resetsDwellAndNod) {
        expected.dwell = DwellSettings{true, true, 0.8, 16};
        expected.gestures.nodAmplitude = 5.5;
    }
    if (c.resetsShake) {
        expected.gestures.shakeAmplitude = 12;
        expected.gestures.shakeWindow = 1.4;
    }
    EXPECT_EQ(m, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, AppSettingsMigration,
                         testing::Values(MigrationCase{"unversioned", 1, true, true},
                                         MigrationCase{"zero", 0, true, true},
                                         MigrationCase{"negative", -5, true, true},
                                         MigrationCase{"two", 2, false, true},
                                         MigrationCase{"current", 3, false, false},
                                         MigrationCase{"newer", 7, false, false}),
                         [](const auto& c) { return std::string(c.param.name); });

// The process runs in the user's locale once Qt has started; a decimal comma there must not
// hide a number too large for a double.
TEST(AppSettings, AnOverflowingDecimalCostsOnlyItsMemberUnderADecimalCommaLocale) {
    // A null result means the locale is not installed and the current one stays. On CI that is a
    // failure, so the test can't drop out there without notice; elsewhere it is skipped.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        if (std::getenv("CI")) {
            FAIL() << "de_DE.UTF-8 is not installed (scripts/setup installs it)";
        }
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/setup installs it)";
    }
    // Under this locale strtod expects a comma and stops at the point, reading 1.5e999 as 1, which
    // is no overflow at all. The 7.5 shows that an ordinary fraction also keeps its value.
    const AppSettings s =
        decoded(R"({"version": 3, "pointer": {"sensitivity": 1.5e999, "deadzone": 7.5}})");
    // The locale belongs to the whole process, so it is put back before the comparison and before
    // other tests run. Nothing between the two calls returns early.
    std::setlocale(LC_ALL, "C");
    AppSettings expected;
    expected.pointer.deadzone = 7.5;
    EXPECT_EQ(s, expected);
}

// The empty document decodes as version 1, so all resets run, but they write values that are
// already the defaults. Only the version changes.
TEST(AppSettings, EmptyDocumentMigratesToTheDefaults) {
    EXPECT_EQ(decoded("{}").migrated(), AppSettings());
}

TEST(AppSettings, VersionTextDocumentMigratesLikeAnUnversionedOne) {
    const AppSettings m = decoded(R"({"version": "3", "dwell": {"duration": 2},
                                      "gestures": {"nodAmplitude": 9}})")
                              .migrated();
    EXPECT_EQ(m.version, 3);
    // Both values were read correctly and are then reset, 2 to 0.8 and 9 to 5.5, because the text
    // version made this a version 1 document.
    EXPECT_EQ(m.dwell.duration, 0.8);
    EXPECT_EQ(m.gestures.nodAmplitude, 5.5);
}

TEST(AppSettings, CurrentDocumentIsNotRewrittenByMigration) {
    AppSettings s;
    // The shake amplitude and dwell duration are ones that migration resets in older documents, so
    // a step that ran once too often would show here.
    s.pointer.smoothing = 0.8;
    s.gestures.shakeAmplitude = 18;
    s.dwell.duration = 1.2;
    EXPECT_EQ(decoded(s.encode()).migrated(), decoded(s.encode()));
}

TEST(AppSettings, EncodingWritesEveryFieldAndSkippedVersionOnlyWhenSet) {
    AppSettings s;
    const json plain = s.toJson();
    std::set<std::string> names;
    for (const auto& [name, value] : plain.items())
        names.insert(name);
    // Comparing the whole set catches a missing name as well as an extra one, such as
    // skippedUpdateVersion written without a value.
    EXPECT_EQ(names, (std::set<std::string>{"version", "pointer", "gestures", "dwell", "actions",
                                            "stemControlsEnabled", "keepAudioRouteActive",
                                            "routeAudioToHeadphones", "showHUD", "showClickPulse",
                                            "hasCompletedOnboarding", "checkForUpdates"}));
    // A version written as 3.0 would be equal in value but no longer an integer in the file.
    EXPECT_TRUE(plain.at("version").is_number_integer());
    EXPECT_EQ(decoded(s.encode()), s);

    s.skippedUpdateVersion = "1.10.0";
    const json skipped = json::parse(s.encode());
    EXPECT_EQ(skipped.at("skippedUpdateVersion"), "1.10.0");
    EXPECT_EQ(decoded(s.encode()), s);

    s.skippedUpdateVersion = "";
    EXPECT_EQ(decoded(s.encode()), s); // an empty text is not the same as none
}

TEST(AppSettings, FullyChangedDocumentRoundTrips) {
    ActionMap actions;
    // No trigger has screenshot as its default, so a binding lost on the way would come back as
    // something else.
    for (Trigger t : Triggers::allCases)
        actions.set(t, PointerAction::screenshot);
    // Apart from the version, every field differs from its default, so one that encode or decode
    // forgets breaks the equality. The nested records are filled by position and must follow the
    // order in which their fields are declared. A new setting belongs here too, with a value other
    // than its default.
    const AppSettings s{.version = 3,
                        .pointer = {2.5, 0.1, 0.5, 0.9, true, true, 3.5, true},
                        .gestures = {7.5, 1.1, 14, 1.2, 28, 0.4, true, 0.8},
                        .dwell = {false, false, 1.25, 22},
                        .actions = actions,
                        .stemControlsEnabled = false,
                        .keepAudioRouteActive = false,
                        .routeAudioToHeadphones = false,
                        .showHUD = false,
                        .showClickPulse = false,
                        .hasCompletedOnboarding = true,
                        .checkForUpdates = false,
                        .skippedUpdateVersion = "9.9.9"};
    const AppSettings back = decoded(s.encode());
    EXPECT_EQ(back, s);
    EXPECT_EQ(back.skippedUpdateVersion, "9.9.9");
}

} // namespace
} // namespace hovrin
