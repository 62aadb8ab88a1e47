/*
 * Checks how a device's name, address and class decide what the app shows for it. The name alone
 * selects the symbol and the motion guess, while the filter looks at the name first and then at
 * the Bluetooth class. The last test turns system records into the app's device model and covers
 * the fallbacks for a missing name or address. Devices are also compared and hashed as plain
 * values.
 */
#include "app/Services/HeadphoneDevice.h"

#include "app/Services/BluetoothDeviceFilter.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <unordered_set>
#include <vector>

namespace hovrin {
namespace {

// One name with the symbol and the motion guess expected for it.
struct NameCase {
    std::string name;
    std::string symbol;
    bool motion;
};

// Symbol and motion are decided separately: "Beats Studio Pro" gets the AirPods Pro symbol through
// its "pro" but no motion, and "Maxwell Speaker" gets the Max symbol through its first three
// letters.
TEST(HeadphoneDevice, SymbolAndMotionFollowTheName) {
    const std::vector<NameCase> cases{
        // The "pro" rule comes before "beats", and "fit pro" suggests motion.
        {"Jo's Beats Fit Pro", "airpodspro", true},
        {"AirPods Max", "airpodsmax", true},
        {"AirPods Pro", "airpodspro", true},
        {"AIRPODS PRO (2nd generation)", "airpodspro", true},
        {"AirPods", "airpods", true},
        {"AirPods (3rd generation)", "airpods", true},
        {"AirPods (2nd generation)", "airpods", false},
        {"airpods 1st gen", "airpods", false},
        {"Beats Studio3", "beats.headphones", false},
        {"Beats Studio Pro", "airpodspro", false},
        {"Powerbeats", "beats.headphones", false},
        // Substrings count, not words.
        {"Maxwell Speaker", "airpodsmax", false},
        {"Sony WH-1000XM4", "headphones", false},
        {"", "headphones", false},
        // Bytes outside ASCII are left alone, not folded into letters.
        {"Kopfh\xC3\xB6rer", "headphones", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The address and both flags are the same in every row, so any difference in the results
        // comes from the name.
        const HeadphoneDevice device{"AA:BB:CC:DD:EE:FF", c.name, false, true};
        EXPECT_EQ(device.symbol(), c.symbol);
        EXPECT_EQ(device.likelySupportsMotion(), c.motion);
    }
}

TEST(HeadphoneDevice, IdentifierIsTheAddressOrAFreshRandomUuid) {
    EXPECT_EQ(HeadphoneDevice::identifier(std::string("00:1A:7D:DA:71:13")), "00:1A:7D:DA:71:13");

    // The form of a random, version 4 UUID in capitals: the third group starts with 4 and the
    // fourth with 8, 9, A or B.
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::unordered_set<std::string> seen;
    for (const auto& address : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        // Fifty reads for each of the two inputs make 100 ids. The set drops repeats, so a size of
        // 100 means that no two were equal.
        for (int i = 0; i < 50; ++i) {
            const std::string id = HeadphoneDevice::identifier(address);
            EXPECT_TRUE(std::regex_match(id, uuid)) << id;
            seen.insert(id);
        }
    }
    EXPECT_EQ(seen.size(), 100u) << "every read without an address gets a new id";
}

TEST(HeadphoneDevice, EqualityAndHashCoverAllFourFields) {
    const HeadphoneDevice base{"AA:BB", "AirPods", true, true};
    // Each variant differs from the base in exactly one field: id, name, connected, then paired.
    // Leaving a field out of the comparison would make one of them equal to the base.
    const std::vector<HeadphoneDevice> variants{
        {"AA:BC", "AirPods", true, true},
        {"AA:BB", "AirPods Pro", true, true},
        {"AA:BB", "AirPods", false, true},
        {"AA:BB", "AirPods", true, false},
    };
    const std::hash<HeadphoneDevice> hash;
    EXPECT_EQ(base, (HeadphoneDevice{"AA:BB", "AirPods", true, true}));
    // Equal devices must hash alike, or an unordered set could store the same device twice.
    EXPECT_EQ(hash(base), hash(HeadphoneDevice{"AA:BB", "AirPods", true, true}));
    std::unordered_set<HeadphoneDevice> set{base};
    for (const auto& variant : variants) {
        EXPECT_NE(base, variant) << variant.id << " " << variant.name;
        set.insert(variant);
    }
    // The base and four variants. Hashes may collide, but equality still keeps all five apart.
    EXPECT_EQ(set.size(), 5u);
}

TEST(BluetoothDeviceFilter, HeadphoneLikeByNameElseByAudioVideoMajorClass) {
    struct Case {
        std::optional<std::string> name;
        std::uint32_t classOfDevice;
        bool expected;
    };
    // The major class is (classOfDevice >> 8) & 0x1F: 0x240414 gives 4 and passes, 0x001F00 gives
    // 31 and does not. A matching name passes without regard to the class, as the row with class 0
    // shows.
    const std::vector<Case> cases{
        {"Tim's AirPods", 0, true},
        {"BEATS SOLO", 0x000540, true},          // the name wins over a keyboard class
        {"Magic Keyboard", 0x000540, false},     // major class 5, peripheral
        {"Living Room Speaker", 0x240414, true}, // major class 4, loudspeaker
        {"WH-1000XM4", 0x240404, true},          // major class 4, headset
        {std::nullopt, 0x240404, true},
        {std::nullopt, 0, false},
        {"Pixel 7", 0x5A020C, false},    // major class 2, phone
        {"Odd device", 0x001F00, false}, // major class 31, uncategorised
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.value_or("(no name)"));
        BluetoothDeviceRecord device;
        device.address = "11:22:33:44:55:66";
        device.name = c.name;
        device.classOfDevice = c.classOfDevice;
        EXPECT_EQ(BluetoothDeviceFilter::isHeadphoneLike(device), c.expected);
    }
}

TEST(BluetoothDeviceFilter, ModelTakesTheSystemFieldsWithFallbacks) {
    BluetoothDeviceRecord device;
    device.address = "11:22:33:44:55:66";
    device.name = "AirPods Pro";
    device.isConnected = true;
    // An unpaired record is converted like any other, with the flag carried over. Leaving out
    // unpaired devices is not done here.
    device.isPaired = false;
    EXPECT_EQ(BluetoothDeviceFilter::model(device),
              (HeadphoneDevice{"11:22:33:44:55:66", "AirPods Pro", true, false}));

    // Has neither a name nor an address, so both fallbacks apply.
    BluetoothDeviceRecord anonymous;
    anonymous.isPaired = true;
    const HeadphoneDevice first = BluetoothDeviceFilter::model(anonymous);
    // The same record converted a second time gets another random id, so a device without an
    // address cannot be matched between two listings.
    const HeadphoneDevice second = BluetoothDeviceFilter::model(anonymous);
    EXPECT_EQ(first.name, "Unknown device");
    EXPECT_TRUE(first.isPaired);
    // A UUID in text form is 32 hex digits and 4 hyphens.
    EXPECT_EQ(first.id.size(), 36u);
    EXPECT_NE(first.id, second.id);

    anonymous.name = "";
    EXPECT_EQ(BluetoothDeviceFilter::model(anonymous).name, "Unknown device");
}

} // namespace
} // namespace hovrin
