// hovrin-trace settings: a document read leniently, migrated and written back as one compact
// line. Expected documents are written out here, never produced by the encoder under test.

#include "ToolHarness.h"

#include <gtest/gtest.h>

namespace hovrin::test {
namespace {

using nlohmann::json;

// One line of JSON on stdout, nothing on stderr.
json runSettings(const std::string& document) {
    const ProcessResult r = runTrace({"settings"}, document);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.ends_with('\n'));
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    return json::parse(r.out, nullptr, false);
}

// Every member at a value other than its default.
const json currentDocument = R"({
  "version": 3,
  "pointer": {"sensitivity": 2.5, "acceleration": 0.1, "deadzone": 4.25, "smoothing": 0.3,
              "invertHorizontal": true, "invertVertical": true, "scrollSpeed": 1.75,
              "invertScroll": true},
  "gestures": {"nodAmplitude": 7.5, "nodWindow": 0.6, "shakeAmplitude": 18, "shakeWindow": 1.1,
               "tiltAngle": 30, "tiltHold": 0.45, "swapTiltDirection": true, "cooldown": 0.75},
  "dwell": {"enabled": false, "smart": false, "duration": 1.25, "radius": 24},
  "actions": {"stemSingle": "rightClick", "stemDouble": "doubleClick",
              "stemTriple": "toggleTracking", "nod": "middleClick", "shake": "none",
              "tiltLeft": "back", "tiltRight": "forward", "dwell": "none"},
  "stemControlsEnabled": false, "keepAudioRouteActive": false,
  "routeAudioToHeadphones": false, "showHUD": false, "showClickPulse": false,
  "hasCompletedOnboarding": true, "checkForUpdates": false,
  "skippedUpdateVersion": "1.4.2"
})"_json;

// The defaults, written out by hand: what an empty or damaged document comes back as.
const json defaultDocument = R"({
  "version": 3,
  "pointer": {"sensitivity": 1.0, "acceleration": 0.6, "deadzone": 3.0, "smoothing": 0.55,
              "invertHorizontal": false, "invertVertical": false, "scrollSpeed": 1.0,
              "invertScroll": false},
  "gestures": {"nodAmplitude": 5.5, "nodWindow": 0.8, "shakeAmplitude": 12, "shakeWindow": 1.4,
               "tiltAngle": 22, "tiltHold": 0.3, "swapTiltDirection": false, "cooldown": 0.5},
  "dwell": {"enabled": true, "smart": true, "duration": 0.8, "radius": 16},
  "actions": {"stemSingle": "leftClick", "stemDouble": "rightClick",
              "stemTriple": "toggleScrollMode", "nod": "leftClick", "shake": "toggleTracking",
              "tiltLeft": "none", "tiltRight": "none", "dwell": "leftClick"},
  "stemControlsEnabled": true, "keepAudioRouteActive": true,
  "routeAudioToHeadphones": true, "showHUD": true, "showClickPulse": true,
  "hasCompletedOnboarding": false, "checkForUpdates": true
})"_json;

TEST(SettingsCommand, CurrentDocumentComesBackUnchanged) {
    EXPECT_EQ(runSettings(currentDocument.dump(2)), currentDocument);
}

TEST(SettingsCommand, OutputIsOneCompactLineOfTheDocument) {
    const ProcessResult r = runTrace({"settings"}, defaultDocument.dump(4));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Compact: no indentation and no space after a separator, whatever the input looked like.
    EXPECT_EQ(r.out.find(' '), std::string::npos) << r.out;
    ASSERT_TRUE(r.out.ends_with('\n'));
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    EXPECT_EQ(json::parse(r.out, nullptr, false), defaultDocument) << r.out;
}

TEST(SettingsCommand, EmptyObjectMigratesToTheDefaults) {
    const json out = runSettings("{}");
    EXPECT_EQ(out, defaultDocument);
    EXPECT_FALSE(out.contains("skippedUpdateVersion"));
}

// Version 2 resets the shake thresholds and keeps the nod threshold and the dwell settings;
// before versioning the dwell settings and the nod threshold are reset too.
TEST(SettingsCommand, OlderVersionsMigrate) {
    json v2 = currentDocument;
    v2["version"] = 2;
    json expected = currentDocument;
    expected["gestures"]["shakeAmplitude"] = 12;
    expected["gestures"]["shakeWindow"] = 1.4;
    EXPECT_EQ(runSettings(v2.dump()), expected);

    json unversioned = currentDocument;
    unversioned.erase("version");
    expected["gestures"]["nodAmplitude"] = 5.5;
    expected["dwell"] = {{"enabled", true}, {"smart", true}, {"duration", 0.8}, {"radius", 16}};
    EXPECT_EQ(runSettings(unversioned.dump()), expected);
}

TEST(SettingsCommand, LaterVersionKeepsItsContentAtVersion3) {
    json v7 = currentDocument;
    v7["version"] = 7;
    EXPECT_EQ(runSettings(v7.dump()), currentDocument);
}

// One bad member costs only that member; unknown members are dropped.
TEST(SettingsCommand, BadMembersTakeTheirDefaults) {
    const json out =
        runSettings(R"({"version":3,"pointer":{"sensitivity":"fast","deadzone":5},"showHUD":0,)"
                    R"("dwell":7,"actions":{"nod":1},"futureMember":[1,2]})");
    json expected = defaultDocument;
    expected["pointer"]["deadzone"] = 5;
    EXPECT_EQ(out, expected);
}

TEST(SettingsCommand, DocumentThatIsNotAnObjectIsRefused) {
    for (const char* document :
         {"", "not json", "[1,2]", "\"text\"", "3", "{\"version\":3", "{} {}"}) {
        SCOPED_TRACE(document);
        const ProcessResult r = runTrace({"settings"}, document);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("hovrin-trace: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("settings document"), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace hovrin::test
