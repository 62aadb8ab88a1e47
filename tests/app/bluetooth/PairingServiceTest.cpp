/*
 * Drives PairingService through searching and pairing with the test playing the system's part. A
 * call such as startSearch() or pair() only makes a request; the test then answers it through the
 * simulated stack, and the service moves on. Time passes only through loop.advance(), so the
 * search limit runs without waiting. The fixture records each published state and paired address,
 * which lets a test check the order of changes as well as the final state. The two table-driven
 * tests build their own service and stack for each case instead of using the fixture's.
 */
#include "app/Services/PairingService.h"

#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Platform/sim/SimulatedBluetoothDevices.h"
#include "app/Platform/sim/SimulatedBluetoothPairingStack.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hovrin {
namespace {

using State = PairingService::State;

BluetoothDeviceRecord found(std::string address, std::optional<std::string> name,
                            std::uint32_t cod = 0) {
    BluetoothDeviceRecord device;
    // An empty address leaves the record's address at its default, which stands for a device
    // reported without one.
    if (!address.empty()) {
        device.address = std::move(address);
    }
    device.name = std::move(name);
    device.classOfDevice = cod;
    return device;
}

// Joins id and name as "01=AirPods", so one vector comparison checks identity, name and order
// together.
std::vector<std::string> names(const std::vector<HeadphoneDevice>& devices) {
    std::vector<std::string> result;
    for (const auto& device : devices) {
        result.push_back(device.id + "=" + device.name);
    }
    return result;
}

// The loop, stack and devices are declared before the service because its constructor takes them;
// members are destroyed in reverse, so they also outlive it.
class PairingServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        service->setOnPaired([this](const std::string& address) { paired.push_back(address); });
        service->setOnStateChanged([this] { states.push_back(service->state()); });
    }

    // The callbacks write to `paired` and `states`, which are declared after the service and would
    // be destroyed before it. Resetting the service here ends it while both vectors still exist.
    void TearDown() override { service.reset(); }

    // A search the system has confirmed.
    void search() {
        // A failed ASSERT in a helper leaves only the helper, not the test that called it, so the
        // later checks of that test still run.
        service->startSearch();
        ASSERT_TRUE(stack.completeInquiryStart(0));
        ASSERT_EQ(service->state(), State::searching());
    }

    // A pairing with a found AirPods Pro that the system has started.
    void pairAirPods() {
        search();
        // The device must be reported before pair(), which ignores an address that is not among
        // the results.
        ASSERT_TRUE(stack.reportFound(found("AA", "AirPods Pro")));
        service->pair("AA");
        ASSERT_TRUE(stack.completePairingStart(0));
        ASSERT_EQ(service->state(), State::pairing("AirPods Pro"));
    }

    ManualMainLoop loop;
    SimulatedBluetoothPairingStack stack;
    SimulatedBluetoothDevices devices;
    std::unique_ptr<PairingService> service =
        std::make_unique<PairingService>(loop, stack, devices);
    std::vector<std::string> paired;
    std::vector<State> states;
};

TEST_F(PairingServiceTest, StartsIdleAndSearchesOnceTheSystemConfirms) {
    EXPECT_EQ(service->state(), State::idle());
    EXPECT_TRUE(service->discovered().empty());

    service->startSearch();
    EXPECT_TRUE(stack.inquiryStartWaiting());
    // The request alone changes no state. The single entry in `states` below also shows that
    // nothing was published before the confirmation.
    EXPECT_EQ(service->state(), State::idle());
    ASSERT_TRUE(stack.completeInquiryStart(0));
    EXPECT_EQ(service->state(), State::searching());
    EXPECT_EQ(states, std::vector{State::searching()});
}

TEST_F(PairingServiceTest, SearchesThatCannotStartFailWithTheirMessage) {
    struct Case {
        std::string what;
        bool available;
        int startStatus;
        std::string message;
    };
    // A refused start puts the system's status in parentheses, sign included. Without Bluetooth
    // there is no status to show, so the message has no number.
    const std::vector<Case> cases{
        {"no Bluetooth", false, 0, "Bluetooth is unavailable."},
        {"the system refuses", true, 13,
         "Couldn't start searching. Make sure Bluetooth is on. (13)"},
        {"a negative status", true, -536870212,
         "Couldn't start searching. Make sure Bluetooth is on. (-536870212)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh stack and service for each case keep one failure from showing up in the next.
        SimulatedBluetoothPairingStack system;
        system.setAvailable(c.available);
        PairingService subject(loop, system, devices);
        subject.startSearch();
        // Without Bluetooth the failure comes from startSearch() itself, so there is no start to
        // complete.
        if (c.available) {
            ASSERT_TRUE(system.completeInquiryStart(c.startStatus));
        }
        EXPECT_EQ(subject.state(), State::failed(c.message));
        EXPECT_FALSE(system.hasInquiry()) << "a search that did not start is not kept";
        subject.stopSearch();
        EXPECT_EQ(subject.state(), State::failed(c.message)) << "stopping keeps a failure";
    }
}

TEST_F(PairingServiceTest, HeadphonesWithAnAddressAreListedOnceInTheOrderFound) {
    search();
    // 01 and 04 carry class 0, so their names alone must get them listed. 02 has a class and a
    // name that both speak against it.
    stack.reportFound(found("01", "Beats Solo"));
    stack.reportFound(found("02", "Magic Keyboard", 0x000540));
    // The name would qualify, but without an address there is nothing to pair with, so the device
    // is left out.
    stack.reportFound(found("", "AirPods"));
    // 03 has no name yet. Its name arrives before 04 is found, so the expected order holds whether
    // 03 is listed at once or only when named.
    stack.reportFound(found("03", std::nullopt, 0x240404));
    stack.reportNameUpdated(found("03", "WH-1000XM4", 0x240404));
    stack.reportFound(found("04", "AirPods Pro"));
    // A new name changes the existing entry in place: 01 stays first and is not added again.
    stack.reportNameUpdated(found("01", "Jo's Beats Solo"));
    // A keyboard whose name arrives later is still not headphones.
    stack.reportNameUpdated(found("02", "Magic Keyboard 2", 0x000540));

    EXPECT_EQ(names(service->discovered()),
              (std::vector<std::string>{"01=Jo's Beats Solo", "03=WH-1000XM4", "04=AirPods Pro"}));
    EXPECT_FALSE(service->discovered()[0].isPaired);
}

TEST_F(PairingServiceTest, ANewSearchStopsTheOldOneAndEmptiesTheResults) {
    search();
    stack.reportFound(found("01", "AirPods"));
    int discoveredChanges = 0;
    // Set after the first device was found, so the count covers only the emptying of the list.
    service->setOnDiscoveredChanged([&] { ++discoveredChanges; });

    service->startSearch();
    EXPECT_EQ(stack.inquiriesStopped(), 1);
    EXPECT_EQ(stack.inquiriesCreated(), 2);
    EXPECT_TRUE(service->discovered().empty());
    EXPECT_EQ(discoveredChanges, 1);
    EXPECT_EQ(service->state(), State::idle()) << "the old search ended; the new one waits";
    ASSERT_TRUE(stack.completeInquiryStart(0));
    EXPECT_EQ(service->state(), State::searching());
}

TEST_F(PairingServiceTest, StoppingReturnsToIdleAndKeepsTheResults) {
    search();
    stack.reportFound(found("01", "AirPods"));
    service->stopSearch();
    EXPECT_EQ(service->state(), State::idle());
    EXPECT_EQ(stack.inquiriesStopped(), 1);
    EXPECT_FALSE(stack.hasInquiry());
    EXPECT_EQ(service->discovered().size(), 1u);

    // Drops the states of the first stop, so the check sees only what the second one publishes.
    states.clear();
    service->stopSearch();
    EXPECT_TRUE(states.empty()) << "nothing changed, nothing published";
}

// The inquiry exists from startSearch() on, before any confirmation, so stopping this early must
// still stop and release it.
TEST_F(PairingServiceTest, StoppingBeforeTheSystemConfirmsDropsThatSearch) {
    service->startSearch();
    service->stopSearch();
    EXPECT_FALSE(stack.hasInquiry());
    EXPECT_EQ(stack.inquiriesStopped(), 1);
    EXPECT_EQ(service->state(), State::idle());
}

TEST_F(PairingServiceTest, TheSearchEndsByItselfAfterFifteenSecondsKeepingTheResults) {
    search();
    stack.reportFound(found("01", "AirPods"));
    // 14.9 s and then 15.1 s lie on either side of the limit, so the test does not depend on exact
    // floating-point equality at 15.
    loop.advance(14.9);
    EXPECT_EQ(service->state(), State::searching());
    EXPECT_TRUE(stack.inquiryRunning());
    loop.advance(0.2);
    EXPECT_EQ(service->state(), State::idle());
    EXPECT_FALSE(stack.hasInquiry());
    EXPECT_EQ(stack.inquiriesStopped(), 1) << "the system search is stopped at our limit";
    EXPECT_EQ(service->discovered().size(), 1u);
}

// The first limit would fall due at 15 s. The second search starts at 10 s, so its own limit is at
// 25 s: still searching at 16 s, idle at 25.1 s.
TEST_F(PairingServiceTest, AnEarlierSearchsTimeLimitDoesNotEndALaterOne) {
    search();
    loop.advance(10);
    service->stopSearch();
    search();
    loop.advance(6); // 16 s after the first start, 6 s into the second
    EXPECT_EQ(service->state(), State::searching());
    loop.advance(9.1);
    EXPECT_EQ(service->state(), State::idle());
}

TEST_F(PairingServiceTest, TheSystemEndingTheSearchReturnsToIdle) {
    search();
    stack.reportFound(found("01", "AirPods"));
    ASSERT_TRUE(stack.endInquiry(0, true));
    EXPECT_EQ(service->state(), State::idle());
    EXPECT_FALSE(stack.hasInquiry());
    EXPECT_EQ(service->discovered().size(), 1u);
    loop.advance(20); // the time limit finds nothing left to stop
    EXPECT_EQ(service->state(), State::idle());
}

// An accepted pair() stops the search, so a search still running shows that the unknown address
// was turned away before anything was touched.
TEST_F(PairingServiceTest, PairingAnAddressOutsideTheResultsChangesNothing) {
    search();
    stack.reportFound(found("01", "AirPods"));
    states.clear();
    service->pair("02");
    EXPECT_EQ(stack.pairingsCreated(), 0);
    EXPECT_TRUE(stack.inquiryRunning());
    EXPECT_TRUE(states.empty());
}

TEST_F(PairingServiceTest, PairingStopsTheSearchAndSucceeds) {
    pairAirPods();
    EXPECT_FALSE(stack.hasInquiry()) << "the search stops before pairing";
    EXPECT_EQ(stack.pairingAddress(), "AA");

    // The service accepts by itself, both when the system gives a number to compare and when it
    // gives none.
    EXPECT_EQ(stack.requestConfirmation(123456), true);
    EXPECT_EQ(stack.requestConfirmation(std::nullopt), true);
    // No connection is asked for while the pairing is still running; it comes only after a
    // successful finish.
    EXPECT_TRUE(devices.calls().empty());

    ASSERT_TRUE(stack.finishPairing(0));
    EXPECT_EQ(service->state(), State::paired("AirPods Pro"));
    EXPECT_EQ(paired, std::vector<std::string>{"AA"});
    EXPECT_FALSE(stack.hasPairing());
    const auto calls = devices.calls();
    ASSERT_EQ(calls.size(), 1u) << "the paired device is connected";
    EXPECT_EQ(calls[0].request, SimulatedBluetoothDevices::Request::open);
    EXPECT_EQ(calls[0].address, "AA");
    // The idle between searching and pairing is the search being stopped, so observers see it end
    // before the pairing appears.
    EXPECT_EQ(states, (std::vector{State::searching(), State::idle(), State::pairing("AirPods Pro"),
                                   State::paired("AirPods Pro")}));
}

TEST_F(PairingServiceTest, PairingFailuresCarryTheirMessage) {
    struct Case {
        std::string what;
        std::optional<std::string> name;
        bool refused;
        std::optional<int> startStatus; // nothing: it starts, then finishes with finishStatus
        int finishStatus;
        std::string message;
    };
    // The cases follow the three points where a pairing can fail: when it is made, when it starts
    // and when it finishes. Only the last adds the advice about pairing mode. A device without a
    // name is called "device" in the message.
    const std::vector<Case> cases{
        {"cannot be made", "AirPods Pro", true, std::nullopt, 0, "Couldn't pair with AirPods Pro."},
        {"cannot be made, no name", std::nullopt, true, std::nullopt, 0,
         "Couldn't pair with device."},
        {"does not start", "AirPods Pro", false, 12, 0, "Couldn't pair with AirPods Pro. (12)"},
        {"does not start, negative", "Beats", false, -536870195, 0,
         "Couldn't pair with Beats. (-536870195)"},
        {"finishes with an error", "AirPods Pro", false, std::nullopt, 5,
         "Pairing with AirPods Pro failed (5). Put the case in pairing mode and try again."},
        {"finishes with a negative error", std::nullopt, false, std::nullopt, -536870186,
         "Pairing with device failed (-536870186). Put the case in pairing mode and try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedBluetoothPairingStack system;
        SimulatedBluetoothDevices connections;
        PairingService subject(loop, system, connections);
        std::vector<std::string> pairedAddresses;
        subject.setOnPaired(
            [&](const std::string& address) { pairedAddresses.push_back(address); });
        // Set before pair(), because the refusal has to be in place when the pairing is made.
        if (c.refused) {
            system.refusePairing("AA");
        }
        subject.startSearch();
        ASSERT_TRUE(system.completeInquiryStart(0));
        // The class of device gets the nameless cases into the results; otherwise pair() would
        // ignore them and no failure would appear.
        ASSERT_TRUE(system.reportFound(found("AA", c.name, 0x240404)));
        subject.pair("AA");
        // A refused pairing has already failed inside pair(), so there is no start to complete.
        // For the others, an empty startStatus becomes 0 and the case goes on to finishPairing().
        if (!c.refused) {
            ASSERT_TRUE(system.completePairingStart(c.startStatus.value_or(0)));
            if (!c.startStatus) {
                ASSERT_TRUE(system.finishPairing(c.finishStatus));
            }
        }
        EXPECT_EQ(subject.state(), State::failed(c.message));
        EXPECT_FALSE(system.hasPairing());
        EXPECT_TRUE(pairedAddresses.empty());
        EXPECT_TRUE(connections.calls().empty());
    }
}

// The replacement is a pairing of its own: it needs its own start from the system, and it must
// answer confirmation requests as the first one did. The device can be paired again because
// stopping the search kept it in the results.
TEST_F(PairingServiceTest, PairingAgainReplacesTheRunningPairing) {
    pairAirPods();
    EXPECT_FALSE(stack.reportFound(found("BB", "Beats Fit Pro")))
        << "the search stopped when pairing began";
    // A second pair() for the same device replaces the running pairing, which is cancelled.
    service->pair("AA");
    EXPECT_EQ(stack.pairingsCancelled(), 1);
    EXPECT_EQ(stack.pairingsCreated(), 2);
    EXPECT_EQ(service->state(), State::pairing("AirPods Pro"));
    ASSERT_TRUE(stack.completePairingStart(0));
    EXPECT_EQ(stack.requestConfirmation(42), true);
}

TEST_F(PairingServiceTest, PairedAndFailedLastUntilTheNextSearch) {
    pairAirPods();
    ASSERT_TRUE(stack.finishPairing(0));
    service->stopSearch();
    EXPECT_EQ(service->state(), State::paired("AirPods Pro"));
    // Passes the 15 s limit of the search that came before the pairing, which must not turn the
    // paired state back to idle.
    loop.advance(30);
    EXPECT_EQ(service->state(), State::paired("AirPods Pro"));
    EXPECT_EQ(service->discovered().size(), 1u) << "results stay until the next search";

    search();
    EXPECT_TRUE(service->discovered().empty());
}

TEST_F(PairingServiceTest, DestroyingTheServiceDuringASearchAndAPairingIsSafe) {
    search();
    stack.reportFound(found("AA", "AirPods"));
    // The system never confirms this pairing, so the service is left holding one that was
    // requested but not started.
    service->pair("AA");
    search();
    service.reset();
    EXPECT_FALSE(stack.hasInquiry());
    EXPECT_FALSE(stack.hasPairing());
    // One cancellation in all: the pairing is dropped exactly once by the time the service is
    // gone. TearDown() then resets an empty pointer, which does nothing.
    EXPECT_EQ(stack.pairingsCancelled(), 1);
    loop.advance(20); // the pending time limit must not touch the destroyed service
}

} // namespace
} // namespace hovrin
