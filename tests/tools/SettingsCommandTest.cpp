// hovrin-trace settings: a document read leniently, migrated and written back as the encoder
// writes it.

#include "ToolHarness.h"
#include "core/AppSettings.h"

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

TEST(SettingsCommand, CurrentDocumentComesBackUnchanged) {
    EXPECT_EQ(runSettings(currentDocument.dump(2)), currentDocument);
}

TEST(SettingsCommand, OutputIsTheEncodersOwnText) {
    const std::string encoded = AppSettings{}.encode();
    const ProcessResult r = runTrace({"settings"}, encoded);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, encoded + "\n");
}

TEST(SettingsCommand, EmptyObjectMigratesToTheDefaults) {
    const json out = runSettings("{}");
    EXPECT_EQ(out, AppSettings{}.toJson());
    EXPECT_EQ(out["version"], 3);
    EXPECT_FALSE(out.contains("skippedUpdateVersion"));
    EXPECT_EQ(out["dwell"]["duration"], 0.8);
    EXPECT_EQ(out["actions"]["nod"], "leftClick");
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
    json expected = AppSettings{}.toJson();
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
