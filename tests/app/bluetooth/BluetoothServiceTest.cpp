/*
 * Runs the Bluetooth service against a simulated system and a hand-driven main loop. Device
 * records set on the simulation come out as a filtered and sorted list. Connect and disconnect
 * requests wait there until a test completes them with a status. The outcome is then posted to the
 * loop, so a callback is seen only after runPending(), even when no request was needed. Later
 * tests vary when and on which thread the answer comes, and whether the service still exists.
 */
#include "app/Services/BluetoothService.h"

#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Platform/sim/SimulatedBluetoothDevices.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace hovrin {
namespace {

// The major class is in bits 8 to 12. For 0x240404, shifting right by 8 and masking with 0x1F
// gives 4, audio/video; for 0x000540 it gives 5, peripheral.
constexpr std::uint32_t headset = 0x240404;  // audio/video, wearable headset
constexpr std::uint32_t speaker = 0x240414;  // audio/video, loudspeaker
constexpr std::uint32_t keyboard = 0x000540; // peripheral, keyboard

// Builds a system record. Without a class, cod stays 0, which is not the audio class, so such a
// device is listed on the strength of its name alone.
BluetoothDeviceRecord record(std::string address, std::optional<std::string> name,
                             bool connected = false, std::uint32_t cod = 0, bool paired = true) {
    BluetoothDeviceRecord device;
    device.address = std::move(address);
    device.name = std::move(name);
    device.isConnected = connected;
    device.isPaired = paired;
    device.classOfDevice = cod;
    return device;
}

// Keeps the order of the list, so one comparison checks both the filter and the sorting.
std::vector<std::string> names(const std::vector<HeadphoneDevice>& devices) {
    std::vector<std::string> result;
    for (const auto& device : devices) {
        result.push_back(device.name);
    }
    return result;
}

class BluetoothServiceTest : public ::testing::Test {
protected:
    ManualMainLoop loop;
    SimulatedBluetoothDevices devices;
    // Declared last because it is built from the loop and the devices: it is created after them
    // and destroyed before them.
    BluetoothService service{loop, devices};
};

TEST_F(BluetoothServiceTest, PairedHeadphonesAreFilteredAndSortedForDisplay) {
    struct Case {
        std::string what;
        std::vector<BluetoothDeviceRecord> system;
        std::vector<std::string> expected;
    };
    // In the second row "AirPods Max" leads because it is connected. Among the others the 3rd
    // generation is the one likely to support motion, and the last two follow by name. In the
    // third row the phone's class 0x5A020C has major class 2, so it is dropped.
    const std::vector<Case> cases{
        {"connected first, then likely motion, then by name",
         {record("01", "Alpha", false, headset), record("02", "AirPods Pro"),
          record("03", "Zeta", true, headset)},
         {"Zeta", "AirPods Pro", "Alpha"}},
        {"motion beats name among the unconnected",
         {record("01", "Beats Studio"), record("02", "AirPods (3rd generation)"),
          record("03", "AirPods (2nd generation)"), record("04", "AirPods Max", true)},
         {"AirPods Max", "AirPods (3rd generation)", "AirPods (2nd generation)", "Beats Studio"}},
        {"keyboards and phones are left out; a speaker of the audio class stays",
         {record("01", "Magic Keyboard", true, keyboard), record("02", "Pixel", false, 0x5A020C),
          record("03", "Kitchen Speaker", false, speaker)},
         {"Kitchen Speaker"}},
        {"names compare without case",
         {record("01", "beta", false, speaker), record("02", "Alpha", false, speaker),
          record("03", "GAMMA", false, speaker)},
         {"Alpha", "beta", "GAMMA"}},
        {"equal keys keep the system's order",
         {record("01", "Speaker", false, speaker), record("02", "speaker", false, speaker),
          record("03", "Speaker", false, speaker)},
         {"Speaker", "speaker", "Speaker"}},
        {"unpaired devices are not listed",
         {record("01", "AirPods", false, 0, false), record("02", "Beats Solo")},
         {"Beats Solo"}},
        {"a device without a name",
         {record("01", std::nullopt, false, headset)},
         {"Unknown device"}},
        {"nothing paired", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the whole device list, so a row does not see devices from the row before.
        devices.setDevices(c.system);
        EXPECT_EQ(names(service.pairedHeadphones()), c.expected);
    }
}

TEST_F(BluetoothServiceTest, RecordsCarryAddressAndStateAndEmptyWithoutAList) {
    devices.setDevices(std::vector{record("F0:D4:15:00:00:01", "AirPods Pro", true)});
    const auto listed = service.pairedHeadphones();
    ASSERT_EQ(listed.size(), 1u);
    // The two flags are connected and paired, in that order.
    EXPECT_EQ(listed[0], (HeadphoneDevice{"F0:D4:15:00:00:01", "AirPods Pro", true, true}));
    EXPECT_EQ(listed[0].symbol(), "airpodspro");

    // No list at all is different from an empty list, but callers get an empty result for both.
    devices.setDevices(std::nullopt);
    EXPECT_TRUE(service.pairedHeadphones().empty());
}

TEST_F(BluetoothServiceTest, AuthorizationIsTheSystems) {
    devices.setAuthorization(BluetoothAuthorization::denied);
    EXPECT_EQ(service.authorization(), BluetoothAuthorization::denied);
    // The second value shows that the service reads the state on each call rather than keeping the
    // first answer.
    devices.setAuthorization(BluetoothAuthorization::allowedAlways);
    EXPECT_EQ(service.authorization(), BluetoothAuthorization::allowedAlways);
}

TEST_F(BluetoothServiceTest, ConnectAndDisconnectAskTheSystemOnlyWhenNeeded) {
    using Request = SimulatedBluetoothDevices::Request;
    struct Case {
        std::string what;
        bool disconnect;
        bool known;
        bool connectedBefore;
        std::optional<int> systemStatus; // nothing: the system is not asked
        bool expected;
    };
    // Among the statuses only 0 means success; the positive codes and the negative one all become
    // false. Rows without a status are answered by the service itself: false for an unknown
    // address, true when the device is already in the wanted state.
    const std::vector<Case> cases{
        {"connect an unknown address", false, false, false, std::nullopt, false},
        {"connect a connected device", false, true, true, std::nullopt, true},
        {"connect, the system succeeds", false, true, false, 0, true},
        {"connect, the system fails", false, true, false, 4, false},
        {"connect, a negative status", false, true, false, -536870212, false},
        {"disconnect an unknown address", true, false, true, std::nullopt, false},
        {"disconnect a disconnected device", true, true, false, std::nullopt, true},
        {"disconnect, the system succeeds", true, true, true, 0, true},
        {"disconnect, the system fails", true, true, true, 31, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate system for each row, so calls() holds nothing from earlier rows. The loop is
        // shared, and each row drains it before ending.
        SimulatedBluetoothDevices system;
        BluetoothService subject(loop, system);
        // For an unknown address no devices are set at all, so connectedBefore has no effect in
        // those rows.
        if (c.known) {
            system.setDevices(std::vector{record("AA", "AirPods Pro", c.connectedBefore)});
        }
        // Stays empty until the callback runs, which keeps "no answer yet" apart from an answer of
        // false.
        std::optional<bool> result;
        const auto done = [&](bool ok) { result = ok; };
        c.disconnect ? subject.disconnect("AA", done) : subject.connect("AA", done);

        const auto calls = system.calls();
        if (c.systemStatus) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].request, c.disconnect ? Request::close : Request::open);
            EXPECT_EQ(calls[0].address, "AA");
            // Plays the system's part by finishing the waiting request. The outcome is now queued,
            // but the callback has not run.
            ASSERT_TRUE(system.completeNext(*c.systemStatus));
        } else {
            EXPECT_TRUE(calls.empty());
        }
        EXPECT_FALSE(result) << "the result comes through the main loop";
        loop.runPending();
        EXPECT_EQ(result, c.expected);
    }
}

TEST_F(BluetoothServiceTest, AnImmediateSystemAnswerStillArrivesThroughTheLoop) {
    devices.setDevices(std::vector{record("AA", "AirPods")});
    // The simulation now answers while connect() is still running. The callback must still wait
    // for the loop, so a caller is not re-entered from its own call.
    devices.setImmediateStatus(0);
    std::optional<bool> result;
    service.connect("AA", [&](bool ok) { result = ok; });
    EXPECT_FALSE(result);
    loop.runPending();
    EXPECT_EQ(result, true);
    // After a successful open the simulated record itself is connected, and a new listing shows
    // it.
    EXPECT_TRUE(service.pairedHeadphones().at(0).isConnected);
}

TEST_F(BluetoothServiceTest, AResultFromAnotherThreadIsReportedOnTheMainThread) {
    devices.setDevices(std::vector{record("AA", "AirPods", true)});
    const auto mainThread = std::this_thread::get_id();
    std::optional<bool> result;
    std::thread::id reportedOn;
    // Both variables are written inside runPending() on the test's thread, so they need no lock
    // even though the answer comes from elsewhere.
    service.disconnect("AA", [&](bool ok) {
        result = ok;
        reportedOn = std::this_thread::get_id();
    });
    std::thread system([&] { devices.completeNext(0); });
    // Once joined, the answer has certainly been given, so the empty result below means it is
    // waiting in the loop rather than still on its way.
    system.join();
    EXPECT_FALSE(result);
    loop.runPending();
    EXPECT_EQ(result, true);
    EXPECT_EQ(reportedOn, mainThread);
}

TEST_F(BluetoothServiceTest, NoResultReachesTheCallerAfterTheServiceIsGone) {
    devices.setDevices(std::vector{record("AA", "AirPods")});
    bool called = false;
    {
        // Destroyed with its request still open. The simulated system and the loop both outlive
        // it, so the late answer has somewhere to arrive.
        BluetoothService shortLived(loop, devices);
        shortLived.connect("AA", [&](bool) { called = true; });
    }
    // True means that the request was still waiting and has now been answered, so the silence
    // below is not for lack of an answer.
    EXPECT_TRUE(devices.completeNext(0));
    loop.runPending();
    EXPECT_FALSE(called);
}

} // namespace
} // namespace hovrin
