/*
 * Publishes playback state and track details on D-Bus and turns the bus's method calls into
 * handler calls. Setters go through changeProperties(), which compares playerProperties() before
 * and after a change and signals the difference; the player adaptor reads that same map and sends
 * commands to dispatch(). Adding or removing a target queues a settle(), which calls join() or
 * leave() depending on whether targets remain. While m_onBus is false, changes are stored without
 * a signal.
 */
#include "app/Platform/linux/stem/MprisPlayer.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/stem/MprisPlayerAdaptor.h"
#include "app/Platform/linux/stem/MprisRootAdaptor.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <QStringList>
#include <string>

namespace hovrin {
namespace {

// The interface's own marker for "no current track".
const QString noTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
// The one track there ever is; track ids live outside /org/mpris by the interface's rules.
const QString currentTrack = QStringLiteral("/org/hovrin/Hovrin/track/current");

// RequestName's flag and the replies that mean the name is ours.
constexpr quint32 doNotQueue = 4;
constexpr quint32 primaryOwner = 1;
constexpr quint32 alreadyOwner = 4;

// The interface knows only three statuses, so an interruption shows as Paused, and unknown, the
// state before the first setPlaybackState(), shows as Stopped. Moving between paused and
// interrupted thus changes no property and sends no signal.
QString statusText(PlaybackState state) {
    switch (state) {
    case PlaybackState::playing:
        return QStringLiteral("Playing");
    case PlaybackState::paused:
    case PlaybackState::interrupted:
        return QStringLiteral("Paused");
    case PlaybackState::unknown:
    case PlaybackState::stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QDBusMessage busCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                          QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

} // namespace

// The returned player is not published yet: that waits for the first addTarget() and a running
// event loop.
std::shared_ptr<MprisPlayer> MprisPlayer::onSessionBus(std::string& error) {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) {
        error = session.lastError().message().toStdString();
        return nullptr;
    }
    return std::make_shared<MprisPlayer>(session);
}

MprisPlayer::MprisPlayer(QDBusConnection connection, QObject* parent)
    : QObject(parent), m_connection(std::move(connection)) {
    // Owned by this object; registerObject() exports them with it.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

// Leaves directly, because a settle() still queued for this object is dropped with it.
MprisPlayer::~MprisPlayer() {
    if (m_onBus) {
        leave();
    }
}

void MprisPlayer::setEnabled(RemoteCommand command, bool enabled) {
    changeProperties([&] { m_commands.setEnabled(command, enabled); });
}

RemoteCommandTarget MprisPlayer::addTarget(RemoteCommand command, Handler handler) {
    const RemoteCommandTarget target = m_commands.add(command, std::move(handler));
    scheduleSettle();
    return target;
}

void MprisPlayer::removeTarget(RemoteCommand command, RemoteCommandTarget target) {
    m_commands.remove(command, target);
    scheduleSettle();
}

void MprisPlayer::setNowPlayingInfo(std::optional<NowPlayingInfo> info) {
    changeProperties([&] { m_info = std::move(info); });
}

void MprisPlayer::setPlaybackState(PlaybackState state) {
    changeProperties([&] { m_state = state; });
}

void MprisPlayer::dispatch(RemoteCommand command) {
    // A copy: a handler may remove targets while we walk them.
    for (const Handler& handler : m_commands.handlersFor(command)) {
        if (handler) {
            handler();
        }
    }
}

// Builds the map afresh from m_info, m_state and the command table on each call. The keys must
// match the names the adaptor looks up, and the value types matter as well, since QtDBus derives
// the D-Bus signature from them.
QVariantMap MprisPlayer::playerProperties() const {
    QVariantMap metadata;
    if (m_info) {
        metadata.insert(QStringLiteral("mpris:trackid"),
                        QVariant::fromValue(QDBusObjectPath(currentTrack)));
        metadata.insert(QStringLiteral("xesam:title"), QString::fromStdString(m_info->title));
        metadata.insert(QStringLiteral("xesam:artist"),
                        QStringList{QString::fromStdString(m_info->artist)});
        // A live stream has no length, so mpris:length is left out.
    } else {
        metadata.insert(QStringLiteral("mpris:trackid"),
                        QVariant::fromValue(QDBusObjectPath(noTrack)));
    }
    const bool canToggle = m_commands.isEnabled(RemoteCommand::togglePlayPause);
    return {
        {QStringLiteral("PlaybackStatus"), statusText(m_state)},
        {QStringLiteral("LoopStatus"), QStringLiteral("None")},
        // The bus's Rate is the player's speed setting, which cannot be changed here.
        {QStringLiteral("Rate"), 1.0},
        {QStringLiteral("Shuffle"), false},
        {QStringLiteral("Metadata"), metadata},
        {QStringLiteral("Volume"), 1.0},
        {QStringLiteral("Position"), qlonglong(0)},
        {QStringLiteral("MinimumRate"), 1.0},
        {QStringLiteral("MaximumRate"), 1.0},
        {QStringLiteral("CanGoNext"), m_commands.isEnabled(RemoteCommand::nextTrack)},
        {QStringLiteral("CanGoPrevious"), m_commands.isEnabled(RemoteCommand::previousTrack)},
        // Play, Pause and PlayPause all go to the toggle command.
        {QStringLiteral("CanPlay"), canToggle},
        {QStringLiteral("CanPause"), canToggle},
        {QStringLiteral("CanSeek"), false},
        {QStringLiteral("CanControl"), true},
    };
}

// The change runs exactly once on either path and before this returns, so callers may capture
// locals by reference and move from them.
template <typename Change> void MprisPlayer::changeProperties(Change&& change) {
    if (!m_onBus) {
        change();
        return;
    }
    // Comparing snapshots spares each setter from knowing which properties it touches. Going from
    // paused to playing yields just PlaybackStatus; a new title yields the whole Metadata map, as
    // nested entries are not compared separately.
    const QVariantMap before = playerProperties();
    change();
    const QVariantMap after = playerProperties();
    QVariantMap changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // Clients read Position when they need it; the interface forbids announcing it.
        if (it.key() != QLatin1String("Position") && before.value(it.key()) != it.value()) {
            changed.insert(it.key(), it.value());
        }
    }
    if (changed.isEmpty()) {
        return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(
        QLatin1String(objectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the new values and the names of properties invalidated
    // without a value; the last list is empty because each change carries its value.
    signal << QString::fromLatin1(playerInterface) << changed << QStringList();
    m_connection.send(signal);
}

void MprisPlayer::scheduleSettle() {
    if (m_settleScheduled) {
        return;
    }
    // Later calls before the event loop runs fold into the one queued. Removing the last target
    // and adding another in the same turn therefore never takes the player off the bus.
    m_settleScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so a target change made during settle() can queue a new pass.
            m_settleScheduled = false;
            settle();
        },
        Qt::QueuedConnection);
}

void MprisPlayer::settle() {
    const bool wanted = m_commands.targetCount() > 0;
    if (wanted && !m_onBus) {
        join();
    } else if (!wanted && m_onBus) {
        leave();
    }
}

// Exports the object before asking for the name, so a client that sees the name appear finds the
// object there. If the export fails, m_onBus stays false and the next settle() with targets tries
// again.
void MprisPlayer::join() {
    if (!m_connection.registerObject(QLatin1String(objectPath), this,
                                     QDBusConnection::ExportAdaptors)) {
        Diagnostics::log().error("MPRIS player not published: " +
                                 m_connection.lastError().message().toStdString());
        return;
    }
    // Set without waiting for the name: it records that the object is exported, and a refused name
    // is only logged below.
    m_onBus = true;
    // Asynchronous, so a slow bus never holds up the main thread; the bus handles this
    // connection's calls in order, so a later ReleaseName still wins.
    QDBusMessage request = busCall(QStringLiteral("RequestName"));
    request << QString::fromLatin1(serviceName) << doNotQueue;
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(request), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<quint32> reply = *call;
        if (reply.isError()) {
            Diagnostics::log().error(std::string("MPRIS name ") + serviceName +
                                     " not taken: " + reply.error().message().toStdString());
        } else if (reply.value() != primaryOwner && reply.value() != alreadyOwner) {
            Diagnostics::log().error(std::string("MPRIS name ") + serviceName +
                                     " is held by another program");
        }
        // Not deleted outright, as the watcher is still emitting the signal that led here.
        call->deleteLater();
    });
}

// Undoes join() without checking whether the name was granted; releasing a name this connection
// does not own changes nothing on the bus.
void MprisPlayer::leave() {
    m_connection.unregisterObject(QLatin1String(objectPath));
    m_onBus = false;
    QDBusMessage release = busCall(QStringLiteral("ReleaseName"));
    release << QString::fromLatin1(serviceName);
    // Nobody waits for the answer; it is sent even when this object is gone.
    m_connection.send(release);
}

} // namespace hovrin
