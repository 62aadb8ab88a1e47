/*
 * Checks how three settings records are written to JSON and read back. The first tests fix the
 * default values and member names, then send records through text and expect equality. The rest
 * cover lenient reading: a value that is not an object fails as a whole, while inside an object a
 * member that is missing or of the wrong type leaves its field at the default and does not disturb
 * the others. The Lenient tables share one template helper and express each expectation as a
 * change to a default record.
 */
#include "core/DwellSettings.h"
#include "core/GestureSettings.h"
#include "core/PointerSettings.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace hovrin {
namespace {

using nlohmann::json;

// Comparing sets catches both a missing and an extra member and ignores their order.
std::set<std::string> keys(const json& object) {
    std::set<std::string> names;
    for (const auto& [name, value] : object.items())
        names.insert(name);
    return names;
}

// These numbers matter beyond construction: fromJson falls back to them for a member it cannot
// use. Exact comparison works because no arithmetic is done on the values.
TEST(SettingsRecords, Defaults) {
    const PointerSettings p;
    EXPECT_EQ(p.sensitivity, 1.0);
    EXPECT_EQ(p.acceleration, 0.6);
    EXPECT_EQ(p.deadzone, 3.0);
    EXPECT_EQ(p.smoothing, 0.55);
    EXPECT_FALSE(p.invertHorizontal);
    EXPECT_FALSE(p.invertVertical);
    EXPECT_EQ(p.scrollSpeed, 1.0);
    EXPECT_FALSE(p.invertScroll);

    const GestureSettings g;
    EXPECT_EQ(g.nodAmplitude, 5.5);
    EXPECT_EQ(g.nodWindow, 0.8);
    EXPECT_EQ(g.shakeAmplitude, 12);
    EXPECT_EQ(g.shakeWindow, 1.4);
    EXPECT_EQ(g.tiltAngle, 22);
    EXPECT_EQ(g.tiltHold, 0.3);
    EXPECT_FALSE(g.swapTiltDirection);
    EXPECT_EQ(g.cooldown, 0.5);

    const DwellSettings d;
    EXPECT_TRUE(d.enabled);
    EXPECT_TRUE(d.smart);
    EXPECT_EQ(d.duration, 0.8);
    EXPECT_EQ(d.radius, 16);
}

// Reading looks members up by these names and ignores unknown ones, so renaming one would not
// raise an error: JSON with the old name would just read as the default.
TEST(SettingsRecords, EncodingWritesEveryFieldByName) {
    EXPECT_EQ(keys(PointerSettings{}.toJson()),
              (std::set<std::string>{"sensitivity", "acceleration", "deadzone", "smoothing",
                                     "invertHorizontal", "invertVertical", "scrollSpeed",
                                     "invertScroll"}));
    EXPECT_EQ(keys(GestureSettings{}.toJson()),
              (std::set<std::string>{"nodAmplitude", "nodWindow", "shakeAmplitude", "shakeWindow",
                                     "tiltAngle", "tiltHold", "swapTiltDirection", "cooldown"}));
    EXPECT_EQ(keys(DwellSettings{}.toJson()),
              (std::set<std::string>{"enabled", "smart", "duration", "radius"}));
    // The type matters as well as the name, since reading accepts only a real boolean for a flag;
    // a flag written as 1 would be lost on the way back.
    EXPECT_TRUE(PointerSettings{}.toJson().at("invertScroll").is_boolean());
    EXPECT_TRUE(DwellSettings{}.toJson().at("radius").is_number());
}

// Exact equality holds even for 0.1 because the JSON library writes doubles with enough digits to
// restore the same value.
TEST(SettingsRecords, RoundTripDefaultsAndChangedValues) {
    PointerSettings p;
    p.sensitivity = 2.25;
    p.invertVertical = true;
    p.scrollSpeed = 0.1;
    GestureSettings g;
    g.tiltHold = 0.45;
    g.swapTiltDirection = true;
    DwellSettings d;
    d.smart = false;
    d.radius = 9.5;
    // fromJson returns an optional, and an empty one never equals a record, so a failed decode
    // fails the comparison too.
    EXPECT_EQ(PointerSettings::fromJson(json::parse(PointerSettings{}.toJson().dump())),
              PointerSettings{});
    EXPECT_EQ(PointerSettings::fromJson(json::parse(p.toJson().dump())), p);
    EXPECT_EQ(GestureSettings::fromJson(json::parse(GestureSettings{}.toJson().dump())),
              GestureSettings{});
    EXPECT_EQ(GestureSettings::fromJson(json::parse(g.toJson().dump())), g);
    EXPECT_EQ(DwellSettings::fromJson(json::parse(DwellSettings{}.toJson().dump())),
              DwellSettings{});
    EXPECT_EQ(DwellSettings::fromJson(json::parse(d.toJson().dump())), d);
}

TEST(SettingsRecords, NonObjectsFailToDecode) {
    // The last text is an array holding an object: the reader must not look inside it. The empty
    // object is absent here because it is valid and gives the defaults.
    for (const char* text : {"[]", "5", "\"pointer\"", "null", "true", "[{}]"}) {
        const json value = json::parse(text);
        // This tests whether the optional is empty. A record made up of defaults would count as
        // present and fail.
        EXPECT_FALSE(PointerSettings::fromJson(value)) << text;
        EXPECT_FALSE(GestureSettings::fromJson(value)) << text;
        EXPECT_FALSE(DwellSettings::fromJson(value)) << text;
    }
}

// One row of a leniency table, usable for any record type that can be default-constructed and
// compared.
template <typename Record> struct LenientCase {
    friend void PrintTo(const LenientCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    const char* text;
    // Receives a default record and sets the fields the text should change; an empty body means
    // the text must have no effect.
    std::function<void(Record&)> expect; // changes from the defaults
};

// Compares the whole record and not only the fields named in the row, so a bad member that
// disturbs a neighbouring field is caught as well.
template <typename Record> void checkLenient(const LenientCase<Record>& c) {
    const auto decoded = Record::fromJson(json::parse(c.text));
    // Stops before the dereference below if decoding failed. ASSERT returns from this helper only,
    // which is why the helper must return void.
    ASSERT_TRUE(decoded) << c.text;
    Record expected;
    c.expect(expected);
    EXPECT_EQ(*decoded, expected) << c.text;
}

using PointerCase = LenientCase<PointerSettings>;
// Each record needs its own fixture class, because a parameterised suite is bound to one parameter
// type.
class PointerLenient : public testing::TestWithParam<PointerCase> {};
TEST_P(PointerLenient, MemberByMember) {
    checkLenient(GetParam());
}

// In textNumberKeepsTheRest the text "2" is not converted, so sensitivity stays 1.0 while dead
// zone 5 and the scroll flag are still read. Types are not mixed either way: true is no number and
// 1 is no boolean.
INSTANTIATE_TEST_SUITE_P(
    Table, PointerLenient,
    testing::Values(PointerCase{"empty", "{}", [](PointerSettings&) {}},
                    PointerCase{"onlySensitivity", R"({"sensitivity": 2})",
                                [](PointerSettings& s) { s.sensitivity = 2; }},
                    PointerCase{"textNumberKeepsTheRest",
                                R"({"sensitivity": "2", "deadzone": 5, "invertScroll": true})",
                                [](PointerSettings& s) {
                                    s.deadzone = 5;
                                    s.invertScroll = true;
                                }},
                    PointerCase{"boolAsNumber", R"({"sensitivity": true, "acceleration": 0})",
                                [](PointerSettings& s) { s.acceleration = 0; }},
                    PointerCase{"nulls", R"({"sensitivity": null, "invertHorizontal": null})",
                                [](PointerSettings&) {}},
                    PointerCase{"numberAsBool",
                                R"({"invertHorizontal": 1, "invertVertical": "true"})",
                                [](PointerSettings&) {}},
                    PointerCase{"nestedValues", R"({"smoothing": [0.9], "scrollSpeed": {"x": 1}})",
                                [](PointerSettings&) {}},
                    PointerCase{"notClamped",
                                R"({"smoothing": 1.5, "deadzone": -4, "sensitivity": 1e300})",
                                [](PointerSettings& s) {
                                    // Reading applies no range, so values outside the useful one
                                    // arrive unchanged and code that uses them has to cope;
                                    // PointerSmoother, for one, treats a smoothing of 1.5 as 0.97.
                                    s.smoothing = 1.5;
                                    s.deadzone = -4;
                                    s.sensitivity = 1e300;
                                }},
                    PointerCase{"unknownMembersIgnored", R"({"speed": 9, "scrollSpeed": 2.5})",
                                [](PointerSettings& s) { s.scrollSpeed = 2.5; }}),
    [](const auto& c) { return std::string(c.param.name); });

using GestureCase = LenientCase<GestureSettings>;
class GestureLenient : public testing::TestWithParam<GestureCase> {};
TEST_P(GestureLenient, MemberByMember) {
    checkLenient(GetParam());
}

// In the mixed row nodWindow keeps 0.8 and the flag given as 1 stays false, while cooldown 0 is
// taken as a real value and not as a missing one.
INSTANTIATE_TEST_SUITE_P(
    Table, GestureLenient,
    testing::Values(GestureCase{"empty", "{}", [](GestureSettings&) {}},
                    GestureCase{"mixed",
                                R"({"nodAmplitude": 7, "nodWindow": "long", "tiltAngle": 30,
                                    "swapTiltDirection": 1, "cooldown": 0})",
                                [](GestureSettings& s) {
                                    s.nodAmplitude = 7;
                                    s.tiltAngle = 30;
                                    s.cooldown = 0;
                                }},
                    GestureCase{"swap", R"({"swapTiltDirection": true, "shakeWindow": 2})",
                                [](GestureSettings& s) {
                                    s.swapTiltDirection = true;
                                    s.shakeWindow = 2;
                                }}),
    [](const auto& c) { return std::string(c.param.name); });

using DwellCase = LenientCase<DwellSettings>;
class DwellLenient : public testing::TestWithParam<DwellCase> {};
TEST_P(DwellLenient, MemberByMember) {
    checkLenient(GetParam());
}

// The default of enabled is true, so reading 0 as false would show up as a difference. In the
// numbers row the radius stays 16 because "wide" is text.
INSTANTIATE_TEST_SUITE_P(
    Table, DwellLenient,
    testing::Values(DwellCase{"empty", "{}", [](DwellSettings&) {}},
                    DwellCase{"zeroIsNotABool", R"({"enabled": 0, "smart": false})",
                              [](DwellSettings& s) { s.smart = false; }},
                    DwellCase{"numbers", R"({"duration": 2, "radius": "wide"})",
                              [](DwellSettings& s) { s.duration = 2; }}),
    [](const auto& c) { return std::string(c.param.name); });

// A NaN that got through would also break equality, since it does not equal itself, so a record
// holding one could never match its own copy.
TEST(SettingsRecords, NumberThatIsNotFiniteGivesTheDefault) {
    // JSON text cannot hold one, but a value built in code can.
    json p = {{"sensitivity", std::numeric_limits<double>::infinity()},
              {"deadzone", -std::numeric_limits<double>::infinity()},
              {"smoothing", std::numeric_limits<double>::quiet_NaN()},
              {"acceleration", 0.25}};
    PointerSettings expected;
    expected.acceleration = 0.25;
    // The value is passed directly, without the dump and parse used elsewhere: the library writes
    // such numbers as null, which would test the null rule instead. The finite acceleration shows
    // that its neighbours are still read.
    EXPECT_EQ(PointerSettings::fromJson(p), expected);
}

} // namespace
} // namespace hovrin
