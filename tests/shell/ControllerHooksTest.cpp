// The shell's hooks into the controller: each reaches the member when the controller has it
// under the name the shell expects, and falls back quietly when it has not.
#include "app/ControllerHooks.h"

#include <QObject>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace hovrin {
namespace {

// A controller with every member the shell reaches for.
class FullController : public QObject {
    Q_OBJECT

public:
    // Moves the function in whole, so an empty one replaces whatever was stored; the last step of
    // the first test depends on that.
    void setWindowOpener(controllerHooks::WindowOpener opener) { windowOpener = std::move(opener); }
    void windowVisibilityChanged() { ++visibilityChanges; }
    bool needsSetup() const { return setupNeeded; }
    QString menuBarSymbol() const { return "pause.circle"; }
    std::vector<HeadphoneDevice> pairedHeadphones() const { return paired; }
    std::optional<std::string> busyDeviceID() const { return busy; }
    // Hides the `QObject::connect` overloads for calls made through this class, so signal
    // connections on it have to be written with the `QObject::` qualifier. It keeps the id alone,
    // which is enough to tell which device was passed.
    void connect(const HeadphoneDevice& device) { connected.push_back(device.id); }

    controllerHooks::WindowOpener windowOpener;
    int visibilityChanges = 0;
    // Starts as true because the fallback for a controller without the member is false; a hook
    // that missed `needsSetup` here would fail the test.
    bool setupNeeded = true;
    std::vector<HeadphoneDevice> paired;
    std::optional<std::string> busy;
    std::vector<std::string> connected;

Q_SIGNALS:
    void pairedHeadphonesChanged();
    void busyDeviceIDChanged();
    void menuBarSymbolChanged();
};

// One that publishes the busy device as text and has a public opener.
struct TextController {
    // With no `QObject` base there are no signals, so the test for this type leaves the change
    // callbacks out.
    controllerHooks::WindowOpener windowOpener;
    // Empty text stands for "no device"; the hook has to turn it into `nullopt` rather than an
    // optional holding an empty string.
    QString busyDeviceID() const { return busy; }
    std::string menuBarSymbol() const { return "cursorarrow"; }
    QString busy;
};

// One that has none of them yet.
class BareController : public QObject {
    Q_OBJECT
};

TEST(ControllerHooks, ReachTheMembersTheControllerHas) {
    FullController c;
    std::vector<std::string> opened;
    controllerHooks::installWindowOpener(c, [&](const std::string& id) { opened.push_back(id); });
    ASSERT_TRUE(c.windowOpener);
    c.windowOpener("tour");
    EXPECT_EQ(opened, std::vector<std::string>{"tour"});

    controllerHooks::windowVisibilityChanged(c);
    EXPECT_EQ(c.visibilityChanges, 1);
    EXPECT_TRUE(controllerHooks::needsSetup(c));
    EXPECT_EQ(controllerHooks::menuBarSymbol(c), "pause.circle");

    HeadphoneDevice device;
    device.id = "AA:01";
    device.name = "AirPods";
    c.paired = {device};
    c.busy = "AA:01";
    EXPECT_EQ(controllerHooks::pairedHeadphones(c), c.paired);
    EXPECT_EQ(controllerHooks::busyDeviceID(c), std::optional<std::string>("AA:01"));
    controllerHooks::connectDevice(c, device);
    EXPECT_EQ(c.connected, std::vector<std::string>{"AA:01"});

    int deviceChanges = 0;
    int symbolChanges = 0;
    // Declared after the two counters and so destroyed before them; the callbacks hold references
    // to those counters.
    QObject context;
    controllerHooks::onDevicesChanged(c, &context, [&] { ++deviceChanges; });
    controllerHooks::onMenuBarSymbolChanged(c, &context, [&] { ++symbolChanges; });
    // No event loop runs before the counts are read, so the callbacks have to run during the emit
    // itself. Either of the first two signals counts as a device change, giving 1 + 1 = 2, while
    // the symbol signal must leave that count alone.
    Q_EMIT c.pairedHeadphonesChanged();
    Q_EMIT c.busyDeviceIDChanged();
    Q_EMIT c.menuBarSymbolChanged();
    EXPECT_EQ(deviceChanges, 2);
    EXPECT_EQ(symbolChanges, 1);

    // Installing an empty opener takes the old one away.
    controllerHooks::installWindowOpener(c, {});
    EXPECT_FALSE(c.windowOpener);
}

TEST(ControllerHooks, AcceptTheOtherShapesOfAMember) {
    TextController c;
    controllerHooks::installWindowOpener(c, [](const std::string&) {});
    EXPECT_TRUE(c.windowOpener);
    EXPECT_EQ(controllerHooks::busyDeviceID(c), std::nullopt) << "empty text: nothing is busy";
    c.busy = "BB:02";
    EXPECT_EQ(controllerHooks::busyDeviceID(c), std::optional<std::string>("BB:02"));
    EXPECT_EQ(controllerHooks::menuBarSymbol(c), "cursorarrow");
}

TEST(ControllerHooks, FallBackWhenTheControllerHasNoSuchMember) {
    // The two calls that follow have no result to check. What they prove is that the hooks compile
    // for a type without the members and return without doing harm.
    BareController c;
    controllerHooks::installWindowOpener(c, [](const std::string&) {});
    controllerHooks::windowVisibilityChanged(c);
    EXPECT_FALSE(controllerHooks::needsSetup(c));
    EXPECT_TRUE(controllerHooks::menuBarSymbol(c).isEmpty());
    EXPECT_TRUE(controllerHooks::pairedHeadphones(c).empty());
    EXPECT_EQ(controllerHooks::busyDeviceID(c), std::nullopt);
    QObject context;
    // There is no signal to attach to here, so the callback has nothing that could run it.
    controllerHooks::onDevicesChanged(c, &context, [] {});
}

} // namespace
} // namespace hovrin

#include "ControllerHooksTest.moc"
