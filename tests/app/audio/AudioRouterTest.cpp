/*
 * Tests how the router picks, lists and sets audio outputs, using simulated hardware whose device
 * lists, default and failures are set by each test. The choice of headphones is covered by a
 * table: an exact preferred name comes first, and otherwise the first Bluetooth device with a
 * fitting name is expected. The other tests cover the order of the list, an unavailable system,
 * and reading and changing the default output. Expected devices are given by id, since several of
 * them share a name.
 */
#include "app/Services/AudioRouter.h"

#include "app/Platform/sim/SimulatedAudioHardware.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace hovrin {
namespace {

AudioDeviceRecord output(std::string id, std::optional<std::string> name, bool bluetooth) {
    return AudioDeviceRecord{std::move(id), std::move(name), bluetooth};
}

// Not Bluetooth and not named like headphones, so it serves as the device that only an exact
// preferred name could choose.
const AudioDeviceRecord speakers = output("builtin", "MacBook Speakers", false);

struct RoutingCase {
    const char* what;
    std::vector<AudioDeviceRecord> outputs;
    // nullopt means no preference, which differs from an empty string: that one is compared as a
    // name.
    std::optional<std::string> preferredName;
    // nullopt means that no device may be chosen.
    std::optional<std::string> expectedId;
};

TEST(AudioRouterTest, HeadphoneOutputFollowsTheNameThenTheBluetoothRule) {
    // Each row aims at one rule. In the first, "Jane's AirPods" equals no output name, so the
    // Bluetooth rule decides and "Powerbeats Pro" fits by the "beats" inside it. In the two rows
    // on case and spaces, the near miss must not count as a match; no output there fits the
    // Bluetooth rule either, so nothing is chosen.
    const std::vector<RoutingCase> cases = {
        {"preferred name matching neither falls back to the Bluetooth Beats",
         {speakers, output("beats", "Powerbeats Pro", true)},
         "Jane's AirPods",
         "beats"},
        {"an exact preferred name wins over the Bluetooth rule, whatever the transport",
         {output("airpods", "AirPods Pro", true), output("usb", "Studio Headphones", false)},
         "Studio Headphones",
         "usb"},
        {"an exact preferred name picks a Bluetooth device the name rule would not",
         {output("airpods", "AirPods Pro", true), output("bose", "Bose QC45", true)},
         "Bose QC45",
         "bose"},
        {"the preferred name is compared with its case",
         {speakers},
         "macbook speakers",
         std::nullopt},
        {"the preferred name is compared with its spaces",
         {speakers, output("bose", "Bose QC45", true)},
         "MacBook  Speakers",
         std::nullopt},
        {"AirPods in any letter case on Bluetooth",
         {speakers, output("bt", "Jane's AIRPODS max", true)},
         std::nullopt,
         "bt"},
        {"the same name on another transport does not count",
         {output("wired", "AirPods Pro", false), output("bt", "AirPods Pro", true)},
         std::nullopt,
         "bt"},
        {"only a non-Bluetooth AirPods name: nothing",
         {speakers, output("wired", "AirPods Pro", false)},
         std::nullopt,
         std::nullopt},
        {"the first matching Bluetooth device in the system's order wins, Beats before AirPods",
         {speakers, output("beats", "Beats Solo", true), output("airpods", "AirPods", true)},
         std::nullopt,
         "beats"},
        {"Bluetooth headphones of another brand do not match the name rule",
         {speakers, output("bose", "Bose QC45", true)},
         std::nullopt,
         std::nullopt},
        {"a device without a name is never chosen",
         {output("noname", std::nullopt, true), output("airpods", "AirPods", true)},
         std::nullopt,
         "airpods"},
        {"an empty preferred name is a name like any other",
         {output("empty", "", false), output("airpods", "AirPods", true)},
         "",
         "empty"},
        {"no devices: nothing", {}, "AirPods", std::nullopt},
    };
    for (const auto& c : cases) {
        // Adds the row's description to any failure below, which would otherwise show only the
        // shared line.
        SCOPED_TRACE(c.what);
        // Fresh hardware for each row, so no devices carry over from the one before.
        SimulatedAudioHardware hardware;
        hardware.setOutputs(c.outputs);
        const AudioRouter router(hardware);
        // The view points into the row's own string, which outlives the call.
        std::optional<std::string_view> preferred;
        if (c.preferredName) {
            preferred = *c.preferredName;
        }
        const auto chosen = router.headphoneOutput(preferred);
        if (c.expectedId) {
            // A failure here leaves the whole test, so the rows after it are not run.
            ASSERT_TRUE(chosen.has_value());
            EXPECT_EQ(chosen->id, *c.expectedId);
        } else {
            // The streamed text is evaluated only when the expectation fails, and then chosen does
            // hold a device.
            EXPECT_FALSE(chosen.has_value()) << "chose " << chosen->id;
        }
    }
}

TEST(AudioRouterTest, OutputDevicesKeepTheSystemOrderAndLeaveOutUnnamedDevices) {
    SimulatedAudioHardware hardware;
    hardware.setOutputs({output("b", "Beats Flex", true), output("x", std::nullopt, false),
                         output("a", "Speakers", false)});
    const AudioRouter router(hardware);
    // "b" before "a" shows that the list is not sorted by id or name; only the unnamed "x" is
    // missing.
    const std::vector<AudioRouter::Device> expected = {{"b", "Beats Flex", true},
                                                       {"a", "Speakers", false}};
    EXPECT_EQ(router.outputDevices(), expected);
}

TEST(AudioRouterTest, AnUnavailableSystemGivesNoDevicesAndNoDefault) {
    SimulatedAudioHardware hardware;
    // A device and a default are set up first, so the empty results below can come only from the
    // system being unavailable.
    hardware.setOutputs({output("airpods", "AirPods Pro", true)});
    hardware.setDefaultOutput("airpods");
    hardware.setUnavailable(true);
    const AudioRouter router(hardware);
    EXPECT_TRUE(router.outputDevices().empty());
    EXPECT_FALSE(router.headphoneOutput("AirPods Pro").has_value());
    EXPECT_FALSE(router.defaultOutput().has_value());
}

TEST(AudioRouterTest, DefaultOutputIsLookedUpByIdWithoutCheckingForOutputStreams) {
    SimulatedAudioHardware hardware;
    hardware.setOutputs({speakers, output("airpods", "AirPods Pro", true)});
    // The inputs supply two ids that are not in the output list: a named one that can be reported
    // as the default, and an unnamed one that cannot.
    hardware.setInputs(
        {output("mic", "Built-in Microphone", false), output("anon", std::nullopt, false)});
    const AudioRouter router(hardware);

    hardware.setDefaultOutput("airpods");
    EXPECT_EQ(router.defaultOutput(), (AudioRouter::Device{"airpods", "AirPods Pro", true}));

    // Like the system's own lookup, a default that is no output device is still reported.
    hardware.setDefaultOutput("mic");
    EXPECT_EQ(router.defaultOutput(), (AudioRouter::Device{"mic", "Built-in Microphone", false}));

    // Four ways to have no usable default: no id, an empty id, an id that no device has, and a
    // device without a name.
    for (const std::optional<std::string>& id :
         {std::optional<std::string>{}, std::optional<std::string>{""},
          std::optional<std::string>{"gone"}, std::optional<std::string>{"anon"}}) {
        // The placeholder tells a missing id from an empty one in a failure message.
        SCOPED_TRACE(id.value_or("<none>"));
        hardware.setDefaultOutput(id);
        EXPECT_FALSE(router.defaultOutput().has_value());
    }
}

TEST(AudioRouterTest, SetDefaultOutputPassesTheIdAndReportsTheSystemsAnswer) {
    SimulatedAudioHardware hardware;
    hardware.setOutputs({speakers, output("airpods", "AirPods Pro", true)});
    hardware.setDefaultOutput("builtin");
    const AudioRouter router(hardware);

    // Without a preferred name the Bluetooth rule applies, and of the two outputs only the AirPods
    // fit it.
    const auto airpods = router.headphoneOutput(std::nullopt);
    ASSERT_TRUE(airpods.has_value());
    EXPECT_TRUE(router.setDefaultOutput(*airpods));
    EXPECT_EQ(router.defaultOutput(), airpods);

    hardware.setRefuseDefaultChange(true);
    EXPECT_FALSE(
        router.setDefaultOutput(AudioRouter::Device{"builtin", "MacBook Speakers", false}));
    // The refused change leaves the earlier default in place.
    EXPECT_EQ(router.defaultOutput(), airpods);
    // The refused request is recorded too, which proves that the router passed it on. The default
    // that the test set directly on the hardware is not in the list.
    EXPECT_EQ(hardware.defaultChangeRequests(), (std::vector<std::string>{"airpods", "builtin"}));
}

} // namespace
} // namespace hovrin
