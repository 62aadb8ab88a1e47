#pragma once

#include "app/Platform/NowPlayingInfoCenter.h"
#include "app/Platform/RemoteCommandCenter.h"
#include "app/Platform/RemoteCommandTable.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <string>

namespace hovrin {

// The remote command and now-playing centres as an MPRIS2 media player on a D-Bus connection
// (the session bus in the application). Desktop media keys, the shell's media controls and the
// headset buttons that the Bluetooth stack forwards all drive the MPRIS player that is playing.
//
// The player is on the bus, owning its name and exporting its object, while any command has a
// handler. Joining and leaving are settled once the current event-loop turn is over, so a
// stop that removes the handlers and then reports "Stopped" has that change announced before
// the name goes. Main thread only; handlers are called on it.
class MprisPlayer : public QObject, public RemoteCommandCenter, public NowPlayingInfoCenter {
    Q_OBJECT

public:
    static constexpr const char* serviceName = "org.mpris.MediaPlayer2.hovrin";
    static constexpr const char* objectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* playerInterface = "org.mpris.MediaPlayer2.Player";

    explicit MprisPlayer(QDBusConnection connection, QObject* parent = nullptr);
    // A player on the session bus; nullptr with `error` set when there is no session bus.
    static std::shared_ptr<MprisPlayer> onSessionBus(std::string& error);
    // Leaves the bus if it is on it.
    ~MprisPlayer() override;

    MprisPlayer(const MprisPlayer&) = delete;
    MprisPlayer& operator=(const MprisPlayer&) = delete;

    void setEnabled(RemoteCommand command, bool enabled) override;
    RemoteCommandTarget addTarget(RemoteCommand command, Handler handler) override;
    void removeTarget(RemoteCommand command, RemoteCommandTarget target) override;

    void setNowPlayingInfo(std::optional<NowPlayingInfo> info) override;
    void setPlaybackState(PlaybackState state) override;

    // A command event from the bus: runs the command's handlers when it is enabled.
    void dispatch(RemoteCommand command);
    // Every property of the player interface, as the bus sees it.
    QVariantMap playerProperties() const;

private:
    // Applies `change` and announces the player properties it changed.
    template <typename Change> void changeProperties(Change&& change);
    void scheduleSettle();
    void settle();
    void join();
    void leave();

    QDBusConnection m_connection;
    RemoteCommandTable m_commands;
    std::optional<NowPlayingInfo> m_info;
    PlaybackState m_state = PlaybackState::unknown;
    bool m_onBus = false;
    bool m_settleScheduled = false;
};

} // namespace hovrin
