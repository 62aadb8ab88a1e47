/*
 * Drives the MPRIS player from outside over a private session bus: the player sits on the `server`
 * connection, while `client` plays the desktop that sends media commands and listens for signals.
 * A method call travels from `client` to the player, StemControlService turns the command into a
 * Trigger, and onPress appends it to `presses`. Player and test share one thread, so the player
 * can answer only while the event loop runs; for that reason calls are asynchronous and waits go
 * through waitFor. Calls to the well-known name need startOnBus, or enabled commands, first.
 * Presses that the debounce swallows show up only as lines in `log`.
 */
#include "app/Platform/linux/stem/MprisPlayer.h"

#include "PrivateSessionBus.h"
#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/base/QtMainLoop.h"
#include "app/Platform/sim/CapturingLogSink.h"
#include "app/Services/StemControlService.h"
#include "support/RunUntil.h"
#include "support/ToolCheck.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QObject>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hovrin {

// Readable triggers in failure messages.
void PrintTo(Trigger trigger, std::ostream* out) {
    *out << Triggers::rawValue(trigger);
}

namespace {

const QString busName = QString::fromLatin1(MprisPlayer::serviceName);
const QString path = QString::fromLatin1(MprisPlayer::objectPath);
const QString playerInterface = QString::fromLatin1(MprisPlayer::playerInterface);
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// MPRIS reserves this path for "no current track". The track id of a running player must differ
// from it and stay outside /org/mpris.
const QString noTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// Hands the outcome back instead of failing the test, so a caller can assert it or, as pause()
// does, ignore it.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    return test::runUntil(done, timeoutMs);
}

// Keeps the PropertiesChanged signals the client connection sees.
class SignalRecorder : public QObject {
    Q_OBJECT

public:
    // One received signal. `sender` is the unique name of the sending connection, not the
    // well-known name, so it is compared with baseService().
    struct Change {
        QString sender;
        QString interface;
        QVariantMap changed;
        QStringList invalidated;
    };
    std::vector<Change> changes;

public Q_SLOTS:
    // Taking the whole QDBusMessage keeps the sender at hand and lets a signal with the wrong
    // number of arguments be reported, where a typed slot would simply not be called.
    void propertiesChanged(const QDBusMessage& message) {
        const QList<QVariant> args = message.arguments();
        if (args.size() != 3) {
            ADD_FAILURE() << "PropertiesChanged with " << args.size() << " arguments";
            return;
        }
        // The changed properties arrive still marshalled in a QDBusArgument and have to be
        // unpacked; the interface name and the string list are plain variants already.
        changes.push_back({message.service(), args[0].toString(),
                           qdbus_cast<QVariantMap>(args[1].value<QDBusArgument>()),
                           args[2].toStringList()});
    }
};

// A dictionary nested in a D-Bus message reaches the test as a QDBusArgument, on which toMap()
// would give an empty map. Needed for the GetAll reply and once more for the Metadata inside it.
QVariantMap unpackMap(const QVariant& value) {
    return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
}

// Every test gets a bus, two connections and a player of its own. The service works on references
// to the loop and the player, so it is built after them and must be destroyed before them, also
// where a test resets them early.
class MprisPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_bus = test::PrivateSessionBus::start(error);
        if (!m_bus) {
            HOVRIN_SKIP_OUTSIDE_CI(error);
        }
        // QtDBus keeps connections by name for the whole process, and asking for a name still in
        // use returns the old connection, which would lead to an earlier test's bus. The number is
        // raised once per test, so the first gets server-1 and client-1, the next server-2 and
        // client-2.
        static int connections = 0;
        const QString address = QString::fromStdString(m_bus->address());
        m_serverName = QStringLiteral("hovrin-test-server-%1").arg(++connections);
        m_clientName = QStringLiteral("hovrin-test-client-%1").arg(connections);
        server.emplace(QDBusConnection::connectToBus(address, m_serverName));
        client.emplace(QDBusConnection::connectToBus(address, m_clientName));
        ASSERT_TRUE(server->isConnected()) << server->lastError().message().toStdString();
        ASSERT_TRUE(client->isConnected()) << client->lastError().message().toStdString();

        // The sink is global to the process; the previous one is kept so that TearDown can put it
        // back.
        m_previousSink = Diagnostics::setSink(log);
        loop = std::make_unique<QtMainLoop>();
        player = std::make_unique<MprisPlayer>(*server);
        // The one player fills two of the service's roles, hence the repeated argument.
        service = std::make_unique<StemControlService>(*loop, *player, *player);
        // The time is read from the loop's clock, the one pause() and the debounce tests compare
        // against.
        service->onPress = [this](Trigger trigger) {
            presses.push_back(trigger);
            lastPressSeenAt = loop->now();
        };
    }

    // Takes things down in reverse order: the service before the player and loop it refers to,
    // then the connections, then the bus they are connected to. It also runs after a skipped
    // SetUp, when most of these are still empty.
    void TearDown() override {
        service.reset();
        player.reset();
        loop.reset();
        if (m_previousSink) {
            Diagnostics::setSink(m_previousSink);
        }
        server.reset();
        client.reset();
        // The names are empty when SetUp found no bus and never opened a connection. The
        // QDBusConnection objects are dropped first because a connection closes only when its last
        // copy is gone.
        if (!m_serverName.isEmpty()) {
            QDBusConnection::disconnectFromBus(m_serverName);
            QDBusConnection::disconnectFromBus(m_clientName);
        }
        m_bus.reset();
    }

    // Sends `message` from the client and waits for the answer.
    QDBusMessage call(const QDBusMessage& message) {
        // A blocking call would stop the thread the player has to answer on. The call's own limit
        // of 5 s is shorter than the 6 s wait, so an unanswered call ends as an error reply and
        // not as an unfinished one.
        QDBusPendingCall pending = client->asyncCall(message, 5000);
        EXPECT_TRUE(waitFor([&] { return pending.isFinished(); }, 6000));
        return pending.reply();
    }

    // The default destination is the well-known name. With a connection's unique name instead, a
    // call still gets to that connection after it has released the well-known name.
    QDBusMessage callPlayer(const QString& method, const QList<QVariant>& args = {},
                            const QString& destination = busName) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(destination, path, playerInterface, method);
        message.setArguments(args);
        return call(message);
    }

    // The value in a Get reply is wrapped in a QDBusVariant, which callers have to unwrap before
    // they compare it.
    QDBusMessage getProperty(const QString& interface, const QString& name,
                             const QString& destination = busName) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(destination, path, propertiesInterface, "Get");
        message << interface << name;
        return call(message);
    }

    // A failed call is reported here and a reply without arguments gives an empty map, so the
    // caller's comparisons fail without indexing into nothing.
    QVariantMap getAll(const QString& interface) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(busName, path, propertiesInterface, "GetAll");
        message << interface;
        const QDBusMessage reply = call(message);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().isEmpty() ? QVariantMap() : unpackMap(reply.arguments()[0]);
    }

    // Asks the bus daemon, not the player, so it gets an answer whether or not the player is
    // there.
    bool nameHasOwner() {
        QDBusMessage message =
            QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus", "NameHasOwner");
        message << busName;
        const QDBusMessage reply = call(message);
        return !reply.arguments().isEmpty() && reply.arguments()[0].toBool();
    }

    // Waits, with bounds, until the name is (or is no longer) on the bus.
    bool waitForOwner(bool owned) {
        // Each check is a round trip to the daemon that runs the event loop inside this wait,
        // which also lets the player get on with taking or releasing the name.
        return waitFor([&] { return nameHasOwner() == owned; });
    }

    void startOnBus() {
        service->start();
        ASSERT_TRUE(waitForOwner(true)) << "the player never took " << busName.toStdString();
    }

    // Lets the real clock run for `seconds` with the event loop going.
    void pause(double seconds) {
        // The wait may last 2 s longer than the pause, so pause(0.05) is cut off after 2050 ms at
        // the latest even if the condition is never seen.
        const double until = loop->now() + seconds;
        waitFor([&] { return loop->now() >= until; }, static_cast<int>(seconds * 1000) + 2000);
    }

    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    std::optional<QDBusConnection> server;
    std::optional<QDBusConnection> client;
    std::unique_ptr<QtMainLoop> loop;
    std::unique_ptr<MprisPlayer> player;
    std::unique_ptr<StemControlService> service;
    // Only what the service let through; a debounced press is missing here.
    std::vector<Trigger> presses;
    // In seconds on the loop's clock, taken when the handler ran and so not before the service
    // handled the press.
    double lastPressSeenAt = 0.0;

private:
    std::unique_ptr<test::PrivateSessionBus> m_bus;
    QString m_serverName;
    QString m_clientName;
    std::shared_ptr<LogSink> m_previousSink;
};

TEST_F(MprisPlayerTest, NotOnTheBusUntilStarted) {
    // An absence shows only after some time: this gives a player that wrongly took the name on
    // construction the chance to appear.
    pause(0.05);
    EXPECT_FALSE(nameHasOwner());
}

TEST_F(MprisPlayerTest, PublishesTheMediaPlayerProperties) {
    startOnBus();

    const QVariantMap root = getAll(rootInterface);
    EXPECT_EQ(root.value("Identity").toString(), "Hovrin");
    EXPECT_EQ(root.value("DesktopEntry").toString(), "hovrin");
    EXPECT_EQ(root.value("CanQuit"), QVariant(false));
    EXPECT_EQ(root.value("CanRaise"), QVariant(false));
    EXPECT_EQ(root.value("HasTrackList"), QVariant(false));
    // A missing property would also read as an empty list below, so its presence is asserted
    // first.
    ASSERT_TRUE(root.contains("SupportedUriSchemes"));
    ASSERT_TRUE(root.contains("SupportedMimeTypes"));
    EXPECT_TRUE(root.value("SupportedUriSchemes").toStringList().isEmpty());
    EXPECT_TRUE(root.value("SupportedMimeTypes").toStringList().isEmpty());

    const QVariantMap properties = getAll(playerInterface);
    EXPECT_EQ(properties.value("PlaybackStatus").toString(), "Playing");
    EXPECT_EQ(properties.value("LoopStatus").toString(), "None");
    EXPECT_EQ(properties.value("Shuffle"), QVariant(false));
    EXPECT_EQ(properties.value("Position"), QVariant(qlonglong(0)));
    // Equal minimum and maximum rates tell clients that the speed cannot be changed.
    for (const char* name : {"Rate", "Volume", "MinimumRate", "MaximumRate"}) {
        EXPECT_EQ(properties.value(name), QVariant(1.0)) << name;
    }
    for (const char* name : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanControl"}) {
        EXPECT_EQ(properties.value(name), QVariant(true)) << name;
    }
    EXPECT_EQ(properties.value("CanSeek"), QVariant(false));

    const QVariantMap metadata = unpackMap(properties.value("Metadata"));
    // QVariantMap sorts its keys, so the order on the wire does not matter, and an additional
    // entry would fail the comparison.
    EXPECT_EQ(metadata.keys(), (QStringList{"mpris:trackid", "xesam:artist", "xesam:title"}));
    ASSERT_EQ(metadata.value("mpris:trackid").userType(), qMetaTypeId<QDBusObjectPath>())
        << "the track id must travel as an object path";
    const QString track = metadata.value("mpris:trackid").value<QDBusObjectPath>().path();
    EXPECT_NE(track, noTrack);
    EXPECT_FALSE(track.startsWith("/org/mpris")) << track.toStdString();
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Hovrin");
    EXPECT_EQ(metadata.value("xesam:artist").toStringList(), QStringList{"Head pointer active"});

    // Get is a separate method from GetAll and is checked separately.
    const QDBusMessage status = getProperty(playerInterface, "PlaybackStatus");
    ASSERT_EQ(status.type(), QDBusMessage::ReplyMessage) << status.errorMessage().toStdString();
    EXPECT_EQ(status.arguments()[0].value<QDBusVariant>().variant().toString(), "Playing");
}

// Next stands for a double press and Previous for a triple one; PlayPause, Play and Pause all
// count as a single press and share one debounce, which is why only they are spaced out.
TEST_F(MprisPlayerTest, MethodCallsBecomeStemTriggers) {
    startOnBus();

    ASSERT_EQ(callPlayer("PlayPause").type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(waitFor([&] { return presses.size() == 1; }));
    // Double and triple presses are never debounced, so they may follow at once.
    callPlayer("Next");
    callPlayer("Previous");
    ASSERT_TRUE(waitFor([&] { return presses.size() == 3; }));
    // Each further single press goes out well after the last one was seen, so it lies outside
    // the debounce window whatever the bus latency.
    const double spacing = StemControlService::singlePressDebounce + 0.1;
    pause(spacing);
    callPlayer("Play");
    ASSERT_TRUE(waitFor([&] { return presses.size() == 4; }));
    pause(spacing);
    callPlayer("Pause");
    ASSERT_TRUE(waitFor([&] { return presses.size() == 5; }));
    EXPECT_EQ(presses,
              (std::vector<Trigger>{Trigger::stemSingle, Trigger::stemDouble, Trigger::stemTriple,
                                    Trigger::stemSingle, Trigger::stemSingle}));

    // Accepted and ignored. The bus delivers this connection's calls in order and the loop runs
    // posted work in order, so once the Next after them is seen, anything they caused would
    // have been seen too.
    const QString track = "/org/hovrin/Hovrin/track/current";
    for (const auto& [method, args] : std::vector<std::pair<QString, QList<QVariant>>>{
             {"Stop", {}},
             {"Seek", {QVariant(qlonglong(1000))}},
             {"SetPosition", {QVariant::fromValue(QDBusObjectPath(track)), QVariant(qlonglong(0))}},
             {"OpenUri", {QVariant(QStringLiteral("file:///dev/null"))}}}) {
        const QDBusMessage reply = callPlayer(method, args);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << method.toStdString() << ": " << reply.errorMessage().toStdString();
    }
    callPlayer("Next");
    // Waiting for at least six lets a surplus press reach the exact count below, where the failure
    // names the number. The last one being a double press shows that it came from Next and not
    // from an ignored method.
    ASSERT_TRUE(waitFor([&] { return presses.size() >= 6; }));
    EXPECT_EQ(presses.size(), 6u);
    EXPECT_EQ(presses.back(), Trigger::stemDouble);
}

// The player alone, with a handler on every command: which command each method reaches, and
// that a disabled command reaches nobody and is announced as such.
TEST_F(MprisPlayerTest, MethodsReachTheirCommandsOnlyWhileEnabled) {
    SignalRecorder recorder;
    // The empty service name matches any sender, so signals are caught whichever name the player
    // holds at the time.
    ASSERT_TRUE(client->connect(QString(), path, propertiesInterface, "PropertiesChanged",
                                &recorder, SLOT(propertiesChanged(QDBusMessage))));
    std::vector<RemoteCommand> reached;
    const std::vector<RemoteCommand> all{RemoteCommand::togglePlayPause, RemoteCommand::play,
                                         RemoteCommand::pause, RemoteCommand::nextTrack,
                                         RemoteCommand::previousTrack};
    // The service is never started in this test; enabling commands and adding targets on the
    // player is enough to bring it onto the bus.
    for (RemoteCommand command : all) {
        player->setEnabled(command, true);
        player->addTarget(command, [&reached, command] {
            reached.push_back(command);
            return RemoteCommandResult::success;
        });
    }
    ASSERT_TRUE(waitForOwner(true));

    // Play and Pause go to togglePlayPause like PlayPause does, although play and pause have
    // handlers here too. Five calls therefore give three toggles, one next and one previous.
    for (const char* method : {"PlayPause", "Play", "Pause", "Next", "Previous"}) {
        callPlayer(method);
    }
    // Handlers run inside the method call, so they have all run once the replies are in.
    EXPECT_EQ(reached, (std::vector<RemoteCommand>{
                           RemoteCommand::togglePlayPause, RemoteCommand::togglePlayPause,
                           RemoteCommand::togglePlayPause, RemoteCommand::nextTrack,
                           RemoteCommand::previousTrack}));

    reached.clear();
    player->setEnabled(RemoteCommand::nextTrack, false);
    ASSERT_TRUE(waitFor([&] { return !recorder.changes.empty(); }));
    // The recorder has been listening since before the commands were enabled, so a single entry
    // also shows that the setup announced nothing.
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].changed, (QVariantMap{{"CanGoNext", false}}));
    // The caller still gets a normal reply; being disabled shows in CanGoNext, not as an error.
    EXPECT_EQ(callPlayer("Next").type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(reached.empty());
    const QDBusMessage canGoNext = getProperty(playerInterface, "CanGoNext");
    ASSERT_EQ(canGoNext.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(canGoNext.arguments()[0].value<QDBusVariant>().variant(), QVariant(false));
}

TEST_F(MprisPlayerTest, TwoPlayPauseCallsInsideTheWindowGiveOnePress) {
    startOnBus();
    // The second call goes out 0.2 s after the first. Whether the service saw them closer than
    // the debounce window is bounded from outside: the first was handled no earlier than it
    // was sent, the second no later than its log line was seen. A loaded machine can stretch
    // that bound past the window; then the attempt proves nothing and is made again.
    const double window = StemControlService::singlePressDebounce;
    for (int attempt = 0; attempt < 3; ++attempt) {
        pause(window + 0.1); // out of the window of any earlier press
        presses.clear();
        // The second press is expected to be swallowed and would leave no trace in `presses`, so
        // its arrival is read from the log, counted from here because earlier attempts logged the
        // same line.
        const std::size_t linesBefore = log->count("Stem command → stemSingle");

        const double firstSent = loop->now();
        callPlayer("PlayPause");
        ASSERT_TRUE(waitFor([&] { return presses.size() == 1; }));
        // Counted from the sending of the first call, not from its press, so time lost on the bus
        // does not push the second call further out.
        waitFor([&] { return loop->now() >= firstSent + 0.2; });
        callPlayer("PlayPause");
        ASSERT_TRUE(
            waitFor([&] { return log->count("Stem command → stemSingle") == linesBefore + 2; }));
        const double bound = loop->now() - firstSent;

        // With the first call sent at 10.00 and the second one's line seen at 10.23, the bound is
        // 0.23 s, and the service saw the two at most that far apart.
        if (bound <= window) {
            // handle() logs, then decides, in one go: the verdict on the second is in.
            EXPECT_EQ(presses, std::vector<Trigger>{Trigger::stemSingle});
            return;
        }
    }
    FAIL() << "the bus never answered fast enough to keep two calls 0.2 s apart inside the "
              "window";
}

TEST_F(MprisPlayerTest, TwoPlayPauseCallsOutsideTheWindowGiveTwoPresses) {
    startOnBus();
    callPlayer("PlayPause");
    ASSERT_TRUE(waitFor([&] { return presses.size() == 1; }));
    // Sent 0.6 s after the first press was seen, hence handled at least that long after it.
    const double firstSeen = lastPressSeenAt;
    // If the first press was seen at 5.0, the second call leaves at 5.6 or later. Delay on the bus
    // only widens that gap, so no retry is needed here. The 0.6 s must stay above
    // singlePressDebounce.
    waitFor([&] { return loop->now() >= firstSeen + 0.6; });
    callPlayer("PlayPause");
    ASSERT_TRUE(waitFor([&] { return presses.size() == 2; }));
    EXPECT_EQ(presses, (std::vector<Trigger>{Trigger::stemSingle, Trigger::stemSingle}));
}

TEST_F(MprisPlayerTest, StopAnnouncesStoppedThenReleasesTheName) {
    SignalRecorder recorder;
    // Connected before the start, so that anything announced while starting would be counted below
    // as well.
    ASSERT_TRUE(client->connect(QString(), path, propertiesInterface, "PropertiesChanged",
                                &recorder, SLOT(propertiesChanged(QDBusMessage))));
    startOnBus();
    // The unique name stays with the connection after the well-known name is released, so the
    // player's connection can still be addressed after stop().
    const QString owner = server->baseService();
    // A press publishes the same information again, which is no change to announce.
    callPlayer("PlayPause");
    ASSERT_TRUE(waitFor([&] { return presses.size() == 1; }));

    service->stop();
    // PlaybackStatus is the later of the two expected signals; once it is in, the Metadata change
    // has arrived too.
    ASSERT_TRUE(waitFor([&] {
        for (const auto& change : recorder.changes) {
            if (change.changed.contains("PlaybackStatus")) {
                return true;
            }
        }
        return false;
    }));
    // Order matters: the track is cleared first, then the status turns to Stopped, both while the
    // connection still owns its name.
    ASSERT_EQ(recorder.changes.size(), 2u);
    for (const auto& change : recorder.changes) {
        EXPECT_EQ(change.sender, owner);
        EXPECT_EQ(change.interface, playerInterface);
        EXPECT_TRUE(change.invalidated.isEmpty());
    }
    EXPECT_EQ(recorder.changes[0].changed.keys(), QStringList{"Metadata"});
    const QVariantMap metadata = unpackMap(recorder.changes[0].changed.value("Metadata"));
    EXPECT_EQ(metadata.value("mpris:trackid").value<QDBusObjectPath>().path(), noTrack);
    EXPECT_FALSE(metadata.contains("xesam:title"));
    EXPECT_EQ(recorder.changes[1].changed.keys(), QStringList{"PlaybackStatus"});
    EXPECT_EQ(recorder.changes[1].changed.value("PlaybackStatus").toString(), "Stopped");

    ASSERT_TRUE(waitForOwner(false)) << "the name was not released";
    // The object is gone as well: the player's own connection answers nothing any more.
    const QDBusMessage gone = getProperty(playerInterface, "PlaybackStatus", owner);
    EXPECT_EQ(gone.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(callPlayer("PlayPause", {}, owner).type(), QDBusMessage::ErrorMessage);
    // The PlayPause sent after stop() must not have got through to the service.
    EXPECT_EQ(presses.size(), 1u);

    // And it comes back on the next start.
    startOnBus();
    const QDBusMessage status = getProperty(playerInterface, "PlaybackStatus");
    ASSERT_EQ(status.type(), QDBusMessage::ReplyMessage) << status.errorMessage().toStdString();
    EXPECT_EQ(status.arguments()[0].value<QDBusVariant>().variant().toString(), "Playing");
}

TEST_F(MprisPlayerTest, StartAndStopInOneTurnLeaveNothingBehind) {
    // The event loop does not run between these three calls, so work left over from the first
    // start or the stop must not undo the second start.
    service->start();
    service->stop();
    service->start();
    ASSERT_TRUE(waitForOwner(true));
    service->stop();
    service->stop();
    ASSERT_TRUE(waitForOwner(false));
    // Two starts and three stops give two lines each: a stop with nothing running logs nothing.
    EXPECT_EQ(log->count("Stem controls active"), 2u);
    EXPECT_EQ(log->count("Stem controls released"), 2u);
}

TEST_F(MprisPlayerTest, DestroyingThePlayerReleasesTheName) {
    startOnBus();
    service.reset();
    // The `server` connection stays open, so the name cannot go just because the connection
    // closed; it has to be given up on purpose.
    player.reset();
    EXPECT_TRUE(waitForOwner(false));
}

} // namespace
} // namespace hovrin

#include "MprisPlayerTest.moc"
