/*
 * Runs the BlueZ backend against a mocked BlueZ on a private D-Bus and checks both sides: what the
 * services report, and which calls reach the mock. A test usually fills the mock, connects the
 * backend, triggers an action, then pumps the event loop until the expected state appears, since
 * replies and signals arrive only while the loop runs. Changes made through the mock travel as
 * D-Bus signals into the client's mirror, and from there into the headphone list or the search
 * results. Replacing a mock method with a short Python body makes BlueZ fail, or makes it call
 * back into our pairing agent. Two small suites at the end need no bus and check the error mapping
 * and the reading of device properties.
 */
#include "BluezMock.h"
#include "app/Platform/linux/base/QtMainLoop.h"
#include "app/Platform/linux/bluetooth/BluezClient.h"
#include "app/Platform/linux/bluetooth/BluezDevices.h"
#include "app/Platform/linux/bluetooth/BluezErrors.h"
#include "app/Platform/linux/bluetooth/BluezPairingStack.h"
#include "app/Services/BluetoothService.h"
#include "app/Services/PairingService.h"
#include "support/ToolCheck.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hovrin {
namespace {

using test::BluezMock;
using test::runUntil;
using State = PairingService::State;

// Bits 8 to 12 carry the major device class: (0x240404 >> 8) & 0x1f is 4, the value the last test
// reads back through majorDeviceClass().
constexpr quint32 headsetClass = 0x240404;

// Keeps the order of the devices, so comparing the result with an expected list checks the order
// as well as the contents.
std::vector<std::string> names(const std::vector<HeadphoneDevice>& devices) {
    std::vector<std::string> result;
    for (const auto& device : devices) {
        result.push_back(device.name);
    }
    return result;
}

// A private bus with the bluez5 mock, and our backend connected to it as if to the system bus.
class BluezBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = BluezMock::missingTools()) {
            HOVRIN_SKIP_OUTSIDE_CI(missing->toStdString());
        }
        // The bus has to be up first, because the mock attaches to it.
        ASSERT_TRUE(mock.startBus()) << mock.error().toStdString();
        ASSERT_TRUE(mock.startMock()) << mock.error().toStdString();
    }

    void TearDown() override {
        // Users go before what they use: both services hold on to the devices, pairing also to the
        // stack, and those two to the client. The resets do nothing when the test was skipped
        // before connectBackend().
        service.reset();
        pairing.reset();
        stack.reset();
        devices.reset();
        client.reset();
        if (HasFailure()) {
            std::cerr << "--- mock log ---\n" << mock.mockLog().toStdString() << "\n";
        }
    }

    // Our side, on its own connection; waits until BlueZ has answered the listing.
    void connectBackend() {
        // This connection is separate from the one that drives the mock, so our side has its own
        // unique bus name. The pairing test hands that name to the mock as the agent's address.
        bus = std::make_unique<QDBusConnection>(mock.connect(QStringLiteral("backend")));
        ASSERT_TRUE(bus->isConnected());
        client = std::make_unique<BluezClient>(*bus);
        devices = std::make_unique<BluezDevices>(*client);
        stack = std::make_unique<BluezPairingStack>(*client);
        service = std::make_unique<BluetoothService>(loop, *devices);
        pairing = std::make_unique<PairingService>(loop, *stack, *devices);
        ASSERT_TRUE(runUntil([this] { return client->isAnswering(); }));
    }

    // A search that BlueZ has confirmed.
    void search() {
        pairing->startSearch();
        // Waiting for "no longer idle" instead of "searching" lets a failed start end the wait at
        // once; the next check then prints the failed state instead of a bare timeout.
        ASSERT_TRUE(runUntil([this] { return pairing->state() != State::idle(); }));
        ASSERT_EQ(pairing->state(), State::searching());
    }

    // Waits for the mock to log `count` calls of `method` on `path`.
    std::vector<BluezMock::Call> waitForCalls(const QString& path, const QString& method,
                                              std::size_t count) {
        std::vector<BluezMock::Call> calls;
        // The outcome of the wait is dropped on purpose: after a timeout the caller gets the calls
        // logged so far, and its own check of the size reports the shortfall.
        runUntil([&] {
            calls = mock.calls(path, method);
            return calls.size() >= count;
        });
        return calls;
    }

    // Calls a method on the mock without blocking our event loop, which may have to answer a
    // call the mock makes back to us meanwhile.
    QDBusMessage callAndServe(const QString& path, const QString& interface, const QString& method,
                              const QVariantList& arguments) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), path, interface, method);
        message.setArguments(arguments);
        // The call gives up after 10000 ms, before the wait below runs out at 15000, so a mock
        // that never replies still produces an error reply that the caller can inspect.
        QDBusPendingCall pending = mock.driver().asyncCall(message, 10000);
        runUntil([&] { return pending.isFinished(); }, 15000);
        return pending.reply();
    }

    // Declared in order of dependency, because members are destroyed in reverse: the mock and its
    // bus outlive the connection, and the loop outlives the services that were given it.
    BluezMock mock;
    QtMainLoop loop;
    std::unique_ptr<QDBusConnection> bus;
    std::unique_ptr<BluezClient> client;
    std::unique_ptr<BluezDevices> devices;
    std::unique_ptr<BluezPairingStack> stack;
    std::unique_ptr<BluetoothService> service;
    std::unique_ptr<PairingService> pairing;
};

// The mock is filled before the backend connects, so the first half tests the initial listing. The
// second half changes the mock afterwards and so tests the signals.
TEST_F(BluezBackendTest, ListsPairedDevicesFromManagedObjectsAndFollowsChanges) {
    mock.addAdapter(QStringLiteral("hci0"));
    const QString zeta =
        mock.addDevice(QStringLiteral("00:11:22:33:44:01"), QStringLiteral("Zeta"));
    mock.pairDevice(QStringLiteral("00:11:22:33:44:01"), 0);
    mock.updateDevice(zeta, {{QStringLiteral("Class"), QVariant::fromValue(headsetClass)}});
    mock.connectDevice(QStringLiteral("00:11:22:33:44:01"));
    mock.addDevice(QStringLiteral("00:11:22:33:44:02"), QStringLiteral("AirPods Pro"));
    mock.pairDevice(QStringLiteral("00:11:22:33:44:02"), 0);
    const QString keyboard =
        mock.addDevice(QStringLiteral("00:11:22:33:44:03"), QStringLiteral("Magic Keyboard"));
    mock.pairDevice(QStringLiteral("00:11:22:33:44:03"), 0);
    // The major class here is (0x000540 >> 8) & 0x1f = 5, not the headset's 4. The keyboard stays
    // in the raw paired list but must not appear among the headphones.
    mock.updateDevice(keyboard,
                      {{QStringLiteral("Class"), QVariant::fromValue(quint32(0x000540))}});
    mock.addDevice(QStringLiteral("00:11:22:33:44:04"), QStringLiteral("Beats Solo"));
    connectBackend();

    EXPECT_EQ(devices->authorization(), BluetoothAuthorization::allowedAlways);
    const auto paired = devices->pairedDevices();
    ASSERT_TRUE(paired);
    // Zeta, AirPods Pro and Magic Keyboard; filtering by kind of device happens later, in the
    // service.
    ASSERT_EQ(paired->size(), 3u) << "the unpaired Beats are not in the paired list";
    const BluetoothDeviceRecord& first = paired->at(0);
    EXPECT_EQ(first.address, "00:11:22:33:44:01");
    EXPECT_EQ(first.name, "Zeta");
    EXPECT_TRUE(first.isPaired);
    EXPECT_TRUE(first.isConnected);
    EXPECT_EQ(first.classOfDevice, headsetClass);
    EXPECT_FALSE(paired->at(1).isConnected);

    // AirPods Pro never gets a headset class in this test, so it has to be recognised without one.
    // Zeta coming first shows that the list is not sorted by name.
    EXPECT_EQ(names(service->pairedHeadphones()),
              (std::vector<std::string>{"Zeta", "AirPods Pro"}));

    // Pairing and renaming elsewhere reach the list through BlueZ's signals.
    mock.pairDevice(QStringLiteral("00:11:22:33:44:04"), 0);
    // The rename changes Alias, the property that wins over Name when a record is built.
    mock.updateDevice(zeta, {{QStringLiteral("Alias"), QStringLiteral("Zeta Buds")}});
    // The pairing and the rename are separate signals: wait for both, not just the count.
    const std::vector<std::string> expected{"Zeta Buds", "AirPods Pro", "Beats Solo"};
    EXPECT_TRUE(runUntil([&] { return names(service->pairedHeadphones()) == expected; }));
    // Repeats the awaited condition so that a timeout prints the list that was actually there.
    EXPECT_EQ(names(service->pairedHeadphones()), expected);
}

TEST_F(BluezBackendTest, PermissionAndListFollowWhetherBluezAnswers) {
    mock.addAdapter(QStringLiteral("hci0"));
    mock.addDevice(QStringLiteral("00:11:22:33:44:01"), QStringLiteral("AirPods"));
    mock.pairDevice(QStringLiteral("00:11:22:33:44:01"), 0);
    connectBackend();
    EXPECT_EQ(service->authorization(), BluetoothAuthorization::allowedAlways);
    EXPECT_EQ(service->pairedHeadphones().size(), 1u);

    mock.stopMock();
    // The client learns that BlueZ has gone through the event loop, so the checks below must wait
    // for it.
    ASSERT_TRUE(runUntil([this] { return !client->isAnswering(); }));
    EXPECT_EQ(service->authorization(), BluetoothAuthorization::notDetermined);
    // The two layers differ here: the device layer returns no list at all, which is not the same
    // as an empty one, while the service turns that into an empty list for its callers.
    EXPECT_FALSE(devices->pairedDevices());
    EXPECT_TRUE(service->pairedHeadphones().empty());

    // A restarted BlueZ is listed afresh.
    ASSERT_TRUE(mock.startMock()) << mock.error().toStdString();
    mock.addAdapter(QStringLiteral("hci0"));
    ASSERT_TRUE(runUntil([this] { return client->isAnswering(); }));
    EXPECT_EQ(service->authorization(), BluetoothAuthorization::allowedAlways);
    // Only the presence of a list is checked. The restarted mock was given an adapter but no
    // devices, so the AirPods from before are not expected back.
    EXPECT_TRUE(devices->pairedDevices());
}

TEST_F(BluezBackendTest, ConnectAndDisconnectAreAnsweredLaterOnTheMainLoop) {
    mock.addAdapter(QStringLiteral("hci0"));
    const QString path =
        mock.addDevice(QStringLiteral("00:11:22:33:44:01"), QStringLiteral("AirPods Pro"));
    mock.pairDevice(QStringLiteral("00:11:22:33:44:01"), 0);
    connectBackend();

    // An optional tells "not answered yet" apart from "answered with false", which a plain bool
    // could not do.
    std::optional<bool> result;
    service->connect("00:11:22:33:44:01", [&](bool ok) { result = ok; });
    EXPECT_FALSE(result) << "the call returns before BlueZ answers";
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, true);
    // The template's Connect only signals the change (Get keeps answering false), so the
    // mirror, which follows the signal, is what shows it.
    EXPECT_EQ(mock.calls(path, QStringLiteral("Connect")).size(), 1u);
    // This wait also prepares the next step: the second connect can skip BlueZ only once the
    // mirror shows the device as connected.
    EXPECT_TRUE(runUntil([this] { return service->pairedHeadphones().at(0).isConnected; }));

    // Already connected: BlueZ is not asked again.
    result.reset();
    service->connect("00:11:22:33:44:01", [&](bool ok) { result = ok; });
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, true);
    // Still 1, the call from the first connect: the second one succeeded without reaching the
    // mock.
    EXPECT_EQ(mock.calls(path, QStringLiteral("Connect")).size(), 1u);

    result.reset();
    service->disconnect("00:11:22:33:44:01", [&](bool ok) { result = ok; });
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, true);
    EXPECT_EQ(mock.calls(path, QStringLiteral("Disconnect")).size(), 1u);
    EXPECT_TRUE(runUntil([this] { return !service->pairedHeadphones().at(0).isConnected; }));

    result.reset();
    // No device with this address was ever added. The request must still be answered, with false,
    // and not left hanging.
    service->connect("00:11:22:33:44:99", [&](bool ok) { result = ok; });
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, false);
}

TEST_F(BluezBackendTest, AFailedConnectionReportsTheMappedStatus) {
    mock.addAdapter(QStringLiteral("hci0"));
    const QString path =
        mock.addDevice(QStringLiteral("00:11:22:33:44:01"), QStringLiteral("AirPods Pro"));
    mock.pairDevice(QStringLiteral("00:11:22:33:44:01"), 0);
    // Replaces the template's Connect on this one device. The exception's name becomes the D-Bus
    // error name, which is what bluezStatus() maps; the message text plays no part in the expected
    // status.
    mock.addMethod(path, QStringLiteral("org.bluez.Device1"), QStringLiteral("Connect"), {}, {},
                   QStringLiteral("raise dbus.exceptions.DBusException('page timeout', "
                                  "name='org.bluez.Error.ConnectionAttemptFailed')"));
    connectBackend();

    std::optional<int> status;
    // The device layer hands on the numeric status, where 0 means success. The service, tested
    // below with the same failure, reduces it to a bool.
    devices->openConnection("00:11:22:33:44:01", [&](int value) { status = value; });
    ASSERT_TRUE(runUntil([&] { return status.has_value(); }));
    EXPECT_EQ(status, bluezStatus(QStringLiteral("org.bluez.Error.ConnectionAttemptFailed")));
    // Guards the comparison above: if the mapping itself gave 0, both sides would match and the
    // failure would read as success.
    EXPECT_NE(status, 0);

    std::optional<bool> result;
    service->connect("00:11:22:33:44:01", [&](bool ok) { result = ok; });
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, false);
}

TEST_F(BluezBackendTest, SearchUsesAClassicFilterAndReportsFoundAndRenamedHeadphones) {
    const QString adapter = mock.addAdapter(QStringLiteral("hci0"));
    // Known to BlueZ from before: it counts as found once the search sees it again.
    const QString known =
        mock.addDevice(QStringLiteral("00:11:22:33:44:09"), QStringLiteral("Old AirPods"));
    connectBackend();
    search();

    const auto calls = mock.calls(adapter);
    std::vector<QString> order;
    for (const auto& call : calls) {
        order.push_back(call.method);
    }
    // Compares the whole call log of the adapter, so an extra call or the reverse order fails too.
    // The filter has to be in place before discovery starts.
    ASSERT_EQ(order, (std::vector<QString>{QStringLiteral("SetDiscoveryFilter"),
                                           QStringLiteral("StartDiscovery")}));
    // The map arrives nested inside the call's arguments, so it may still be in D-Bus form;
    // qdbus_cast unpacks it into a plain map that can be compared.
    const QVariantMap filter = qdbus_cast<QVariantMap>(calls[0].arguments.value(0));
    EXPECT_EQ(filter, (QVariantMap{{QStringLiteral("Transport"), QStringLiteral("bredr")}}));

    const QString found =
        mock.addDevice(QStringLiteral("00:11:22:33:44:10"), QStringLiteral("AirPods Pro"));
    mock.addDevice(QStringLiteral("00:11:22:33:44:11"), QStringLiteral("Magic Keyboard"));
    // One result, although the mock now has three devices: the keyboard is no headphone, and the
    // old AirPods have not been seen by this search yet.
    ASSERT_TRUE(runUntil([this] { return pairing->discovered().size() == 1; }));
    mock.updateDevice(found, {{QStringLiteral("Alias"), QStringLiteral("Sam's AirPods Pro")}});
    // A new signal strength is the sign that the running search has seen a device BlueZ already
    // knew.
    mock.updateDevice(known, {{QStringLiteral("RSSI"), QVariant::fromValue(qint16(-40))}});
    // Signals from one sender arrive in order, so once the RSSI change shows up, the keyboard
    // added earlier has been handled too. A size of 2 therefore also confirms that it was left
    // out. The renamed device keeps its place at index 0.
    ASSERT_TRUE(runUntil([this] {
        return pairing->discovered().size() == 2 &&
               pairing->discovered()[0].name == "Sam's AirPods Pro";
    }));
    EXPECT_EQ(pairing->discovered()[0].id, "00:11:22:33:44:10");
    EXPECT_EQ(pairing->discovered()[1].name, "Old AirPods");
    EXPECT_FALSE(pairing->discovered()[1].isPaired);

    pairing->stopSearch();
    // The state turns idle without waiting for BlueZ, whereas the StopDiscovery call is only seen
    // in the mock's log later, hence the wait below.
    EXPECT_EQ(pairing->state(), State::idle());
    EXPECT_EQ(waitForCalls(adapter, QStringLiteral("StopDiscovery"), 1).size(), 1u);
    EXPECT_FALSE(
        mock.property(adapter, QStringLiteral("org.bluez.Adapter1"), QStringLiteral("Discovering"))
            .toBool());
    // Stopping keeps the results, so a found device can still be shown afterwards.
    EXPECT_EQ(pairing->discovered().size(), 2u);
}

TEST_F(BluezBackendTest, SearchesThatCannotStartSayWhy) {
    connectBackend();
    pairing->startSearch();
    // Checked without a wait: with no adapter there is nothing to ask BlueZ, so the failure is set
    // before startSearch() returns.
    EXPECT_EQ(pairing->state(), State::failed("Bluetooth is unavailable.")) << "no adapter yet";

    const QString adapter = mock.addAdapter(QStringLiteral("hci0"));
    mock.addMethod(adapter, QStringLiteral("org.bluez.Adapter1"), QStringLiteral("StartDiscovery"),
                   {}, {},
                   QStringLiteral("raise dbus.exceptions.DBusException('Resource Not Ready', "
                                  "name='org.bluez.Error.NotReady')"));
    // The adapter reaches the client by signal. Searching before that would fail for the old
    // reason, without ever calling StartDiscovery.
    ASSERT_TRUE(runUntil([this] { return !client->defaultAdapter().isEmpty(); }));
    pairing->startSearch();
    // The state is already failed from the first attempt, so the wait also asks for a different
    // text; the kind alone would end it before BlueZ had answered.
    ASSERT_TRUE(runUntil([this] {
        return pairing->state().kind() == State::Kind::failed &&
               pairing->state().text() != "Bluetooth is unavailable.";
    }));
    EXPECT_EQ(pairing->state(),
              State::failed(
                  "Couldn't start searching. Make sure Bluetooth is on. (" +
                  std::to_string(bluezStatus(QStringLiteral("org.bluez.Error.NotReady"))) + ")"));
}

// The mock's Pair answers at once and asks no agent, so the test gives the device a Pair that
// behaves like BlueZ: it asks the registered agent and pairs only when the agent says yes.
// Before that it sends the agent requests a pairing must never accept, and keeps the answers.
QString pairThroughAgent(const QString& agentOwner, const QString& otherDevice) {
    // Six requests must be refused: three about another device, a PIN and a passkey, and one for
    // the right device sent from a foreign connection. The seventh, from BlueZ's own connection
    // for this device, decides whether pairing goes on. The calls block in the mock, so our loop
    // must be running meanwhile. The two-argument arg() fills %1 and %2 in one pass, and the next
    // fills %3 with the class in decimal: 0x240404 becomes 2360324.
    return QStringLiteral(R"PY(
mgr = objects['/org/bluez']
agent = mgr.agent_paths[-1]
owner = '%1'
me = dbus.ObjectPath(self.path)
other = dbus.ObjectPath('%2')
stranger = dbus.bus.BusConnection(os.environ['DBUS_SYSTEM_BUS_ADDRESS'])
requests = [
    (self.connection, 'RequestConfirmation', 'ou', (other, dbus.UInt32(111111))),
    (self.connection, 'RequestAuthorization', 'o', (other,)),
    (self.connection, 'AuthorizeService', 'os', (other, '0000110b-0000-1000-8000-00805f9b34fb')),
    (self.connection, 'RequestPinCode', 'o', (me,)),
    (self.connection, 'RequestPasskey', 'o', (me,)),
    (stranger, 'RequestConfirmation', 'ou', (me, dbus.UInt32(222222))),
    (self.connection, 'RequestConfirmation', 'ou', (me, dbus.UInt32(123456))),
]
answers = []
for (conn, method, sig, margs) in requests:
    try:
        conn.call_blocking(owner, agent, 'org.bluez.Agent1', method, sig, margs, timeout=5)
        answers.append(method + ':accepted')
    except dbus.exceptions.DBusException as e:
        answers.append(method + ':' + e.get_dbus_name())
stranger.close()
self.agent_answers = answers
if answers[-1] != 'RequestConfirmation:accepted':
    raise dbus.exceptions.DBusException('agent said no', name='org.bluez.Error.AuthenticationRejected')
self.PairDevice('hci0', self.props['org.bluez.Device1']['Address'], %3)
)PY")
        .arg(agentOwner, otherDevice)
        .arg(headsetClass);
}

TEST_F(BluezBackendTest, PairingGoesThroughOurAgentForThatDeviceOnly) {
    const QString adapter = mock.addAdapter(QStringLiteral("hci0"));
    connectBackend();
    std::vector<std::string> pairedAddresses;
    pairing->setOnPaired([&](const std::string& address) { pairedAddresses.push_back(address); });
    search();
    const QString address = QStringLiteral("00:11:22:33:44:20");
    const QString device = mock.addDevice(address, QStringLiteral("AirPods Pro"));
    const QString other =
        mock.addDevice(QStringLiteral("00:11:22:33:44:21"), QStringLiteral("Beats"));
    // Must be in place before pair() is called. The agent lives on our connection, so its unique
    // name is the address the script calls.
    mock.addMethod(device, QStringLiteral("org.bluez.Device1"), QStringLiteral("Pair"), {}, {},
                   pairThroughAgent(bus->baseService(), other));
    // An extra method on the same object, there to read back what Pair stored in agent_answers. It
    // returns an empty list if Pair never ran that far.
    mock.addMethod(device, QStringLiteral("org.bluez.Mock"), QStringLiteral("AgentAnswers"), {},
                   QStringLiteral("as"),
                   QStringLiteral("ret = getattr(self, 'agent_answers', [])"));
    ASSERT_TRUE(runUntil([this] { return pairing->discovered().size() == 2; }));

    pairing->pair(address.toStdString());
    EXPECT_EQ(pairing->state(), State::pairing("AirPods Pro"));
    // Ends on success and on failure alike, so the next check shows which of the two it was.
    ASSERT_TRUE(runUntil([this] { return pairing->state() != State::pairing("AirPods Pro"); }));
    EXPECT_EQ(pairing->state(), State::paired("AirPods Pro"));
    // Comparing the whole list also proves that the callback ran exactly once.
    EXPECT_EQ(pairedAddresses, std::vector<std::string>{address.toStdString()});
    EXPECT_EQ(waitForCalls(adapter, QStringLiteral("StopDiscovery"), 1).size(), 1u)
        << "pairing stops the search first";

    const QStringList answers =
        mock.mustCall(device, QStringLiteral("org.bluez.Mock"), QStringLiteral("AgentAnswers"))
            .arguments()
            .value(0)
            .toStringList();
    // The order follows the script's request list. The last two entries are the same method for
    // the same device; only the sending connection and the number differ, so the refusal of the
    // first shows that the agent looks at more than the device.
    EXPECT_EQ(answers, (QStringList{
                           QStringLiteral("RequestConfirmation:org.bluez.Error.Rejected"),
                           QStringLiteral("RequestAuthorization:org.bluez.Error.Rejected"),
                           QStringLiteral("AuthorizeService:org.bluez.Error.Rejected"),
                           QStringLiteral("RequestPinCode:org.bluez.Error.Rejected"),
                           QStringLiteral("RequestPasskey:org.bluez.Error.Rejected"),
                           QStringLiteral("RequestConfirmation:org.bluez.Error.Rejected"),
                           QStringLiteral("RequestConfirmation:accepted"),
                       }));

    // Registered for this pairing only, never as the default agent, and gone afterwards.
    const auto registered =
        mock.calls(QStringLiteral("/org/bluez"), QStringLiteral("RegisterAgent"));
    ASSERT_EQ(registered.size(), 1u);
    // The path is read from the logged call instead of being fixed here. It is used again to match
    // the unregistration and to address the late request.
    const QString agentPath = registered[0].arguments.value(0).value<QDBusObjectPath>().path();
    EXPECT_EQ(registered[0].arguments.value(1).toString(), QStringLiteral("DisplayYesNo"));
    EXPECT_TRUE(
        mock.calls(QStringLiteral("/org/bluez"), QStringLiteral("RequestDefaultAgent")).empty());
    const auto unregistered =
        waitForCalls(QStringLiteral("/org/bluez"), QStringLiteral("UnregisterAgent"), 1);
    ASSERT_EQ(unregistered.size(), 1u);
    EXPECT_EQ(unregistered[0].arguments.value(0).value<QDBusObjectPath>().path(), agentPath);

    // The paired headphones are connected right away.
    EXPECT_EQ(waitForCalls(device, QStringLiteral("Connect"), 1).size(), 1u);
    // The Connect call being logged does not mean the mirror has caught up, so the record is
    // polled until it shows both changes.
    EXPECT_TRUE(runUntil([&] {
        const auto record = devices->device(address.toStdString());
        return record && record->isPaired && record->isConnected;
    }));

    // With no pairing running, a confirmation request from BlueZ finds no agent to accept it.
    mock.addMethod(QStringLiteral("/"), QStringLiteral("org.bluez.Mock"),
                   QStringLiteral("AskAgent"), QStringLiteral("so"), QStringLiteral("s"),
                   QStringLiteral(R"PY(
try:
    self.connection.call_blocking(args[0], args[1], 'org.bluez.Agent1', 'RequestConfirmation',
                                  'ou', (dbus.ObjectPath('%1'), dbus.UInt32(123456)), timeout=5)
    ret = 'accepted'
except dbus.exceptions.DBusException as e:
    ret = e.get_dbus_name()
)PY")
                       .arg(device));
    // A blocking call would deadlock until its timeout here: the mock does not reply until our
    // connection has answered the request it sends back to us.
    const QDBusMessage late = callAndServe(
        QStringLiteral("/"), QStringLiteral("org.bluez.Mock"), QStringLiteral("AskAgent"),
        {bus->baseService(), QVariant::fromValue(QDBusObjectPath(agentPath))});
    // The script catches D-Bus errors from the agent call and returns their names as text, so an
    // error reply means that AskAgent itself did not work.
    ASSERT_NE(late.type(), QDBusMessage::ErrorMessage) << late.errorMessage().toStdString();
    // Any refusal will do; which error name comes back is left open.
    EXPECT_NE(late.arguments().value(0).toString(), QStringLiteral("accepted"));
}

TEST_F(BluezBackendTest, AFailedPairingReportsTheMappedStatusAndUnregistersTheAgent) {
    mock.addAdapter(QStringLiteral("hci0"));
    connectBackend();
    search();
    const QString address = QStringLiteral("00:11:22:33:44:30");
    const QString device = mock.addDevice(address, QStringLiteral("AirPods Pro"));
    mock.addMethod(device, QStringLiteral("org.bluez.Device1"), QStringLiteral("Pair"), {}, {},
                   QStringLiteral("raise dbus.exceptions.DBusException('no', "
                                  "name='org.bluez.Error.AuthenticationFailed')"));
    ASSERT_TRUE(runUntil([this] { return pairing->discovered().size() == 1; }));

    pairing->pair(address.toStdString());
    ASSERT_TRUE(runUntil([this] { return pairing->state().kind() == State::Kind::failed; }));
    // The numeric status is part of the text the user sees, so it is computed through
    // bluezStatus() and does not have to be repeated here as a fixed number.
    EXPECT_EQ(pairing->state(), State::failed("Pairing with AirPods Pro failed (" +
                                              std::to_string(bluezStatus(QStringLiteral(
                                                  "org.bluez.Error.AuthenticationFailed"))) +
                                              "). Put the case in pairing mode and try again."));
    // Cleaning up the agent must not depend on success: a failed pairing unregisters it as well.
    EXPECT_EQ(
        waitForCalls(QStringLiteral("/org/bluez"), QStringLiteral("UnregisterAgent"), 1).size(),
        1u);
    // Connecting is the step after a successful pairing and must not follow a failed one.
    EXPECT_TRUE(mock.calls(device, QStringLiteral("Connect")).empty());
}

TEST_F(BluezBackendTest, APairingWhoseAgentCannotRegisterDoesNotStart) {
    mock.addAdapter(QStringLiteral("hci0"));
    // Set up before pair(), since the agent is registered as part of each pairing and not when the
    // backend connects.
    mock.addMethod(QStringLiteral("/org/bluez"), QStringLiteral("org.bluez.AgentManager1"),
                   QStringLiteral("RegisterAgent"), QStringLiteral("os"), {},
                   QStringLiteral("raise dbus.exceptions.DBusException('taken', "
                                  "name='org.bluez.Error.AlreadyExists')"));
    connectBackend();
    search();
    const QString address = QStringLiteral("00:11:22:33:44:40");
    const QString device = mock.addDevice(address, QStringLiteral("Beats Fit Pro"));
    ASSERT_TRUE(runUntil([this] { return pairing->discovered().size() == 1; }));

    pairing->pair(address.toStdString());
    ASSERT_TRUE(runUntil([this] { return pairing->state().kind() == State::Kind::failed; }));
    // This wording differs from the one for a failed Pair: there is no advice about pairing mode,
    // because the device was never asked.
    EXPECT_EQ(
        pairing->state(),
        State::failed("Couldn't pair with Beats Fit Pro. (" +
                      std::to_string(bluezStatus(QStringLiteral("org.bluez.Error.AlreadyExists"))) +
                      ")"));
    // Without an agent nobody could answer BlueZ's confirmation request, so Pair must not be sent
    // at all.
    EXPECT_TRUE(mock.calls(device, QStringLiteral("Pair")).empty());
}

// Callers take a status of 0 as success, so each error has to map to something else, including a
// name the mapping has never heard of.
TEST(BluezErrors, NoErrorNameReadsAsSuccess) {
    for (const char* name :
         {"org.bluez.Error.Failed", "org.bluez.Error.AuthenticationFailed",
          "org.bluez.Error.AuthenticationCanceled", "org.bluez.Error.AuthenticationRejected",
          "org.bluez.Error.AuthenticationTimeout", "org.bluez.Error.ConnectionAttemptFailed",
          "org.bluez.Error.AlreadyExists", "org.bluez.Error.InProgress",
          "org.bluez.Error.DoesNotExist", "org.bluez.Error.NotReady",
          "org.freedesktop.DBus.Error.NoReply", "org.freedesktop.DBus.Error.ServiceUnknown",
          "org.example.Unheard", ""}) {
        EXPECT_NE(bluezStatus(QString::fromLatin1(name)), 0) << name;
    }
    // Nonzero alone would allow one shared code for everything; these two at least must stay
    // distinguishable, as the number is shown to the user.
    EXPECT_NE(bluezStatus(QStringLiteral("org.bluez.Error.AuthenticationFailed")),
              bluezStatus(QStringLiteral("org.bluez.Error.ConnectionAttemptFailed")));
}

TEST(BluezClientRecord, TheAliasBluezMakesUpFromTheAddressIsNoName) {
    // The alias is the address with dashes for colons, the form BlueZ uses when a device has given
    // no name.
    const QVariantMap unnamed{{QStringLiteral("Address"), QStringLiteral("AA:BB:CC:DD:EE:01")},
                              {QStringLiteral("Alias"), QStringLiteral("AA-BB-CC-DD-EE-01")},
                              {QStringLiteral("Class"), QVariant::fromValue(headsetClass)}};
    const BluetoothDeviceRecord record = BluezClient::record(unnamed);
    EXPECT_EQ(record.address, "AA:BB:CC:DD:EE:01");
    EXPECT_FALSE(record.name);
    EXPECT_EQ(record.majorDeviceClass(), 4);

    QVariantMap renamed = unnamed;
    // The alias is still the made-up one, so the record has to pass over it and fall back to Name.
    renamed.insert(QStringLiteral("Name"), QStringLiteral("WH-1000XM4"));
    EXPECT_EQ(BluezClient::record(renamed).name, "WH-1000XM4");
    // insert() replaces the old alias. A real alias is preferred even though Name is still set, so
    // a name chosen by the user wins over the device's own.
    renamed.insert(QStringLiteral("Alias"), QStringLiteral("Desk headphones"));
    EXPECT_EQ(BluezClient::record(renamed).name, "Desk headphones");
}

} // namespace
} // namespace hovrin
