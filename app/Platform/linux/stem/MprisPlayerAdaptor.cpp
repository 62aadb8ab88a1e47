/*
 * Translates between D-Bus and the player: property getters look their value up by name in
 * playerProperties(), and the media-key slots pass a RemoteCommand to dispatch(). No playback
 * state is held here, so each read rebuilds the player's map and shows its state at that moment.
 */
#include "app/Platform/linux/stem/MprisPlayerAdaptor.h"

#include "app/Platform/linux/stem/MprisPlayer.h"

namespace hovrin {

// The player is both Qt parent and data source: being its child lets QtDBus export this adaptor
// with it, and the adaptor does not own m_player.
MprisPlayerAdaptor::MprisPlayerAdaptor(MprisPlayer* player)
    : QDBusAbstractAdaptor(player), m_player(player) {}

// One source for every value, so what Get returns and what PropertiesChanged announces agree.
QVariant MprisPlayerAdaptor::playerValue(const char* name) const {
    // A name missing from the map gives an invalid QVariant, which the getters turn into an empty
    // value, 0 or false without any error, so the spelling must match the key.
    return m_player->playerProperties().value(QLatin1String(name));
}

QString MprisPlayerAdaptor::playbackStatus() const {
    return playerValue("PlaybackStatus").toString();
}
QString MprisPlayerAdaptor::loopStatus() const {
    return playerValue("LoopStatus").toString();
}
double MprisPlayerAdaptor::rate() const {
    return playerValue("Rate").toDouble();
}
bool MprisPlayerAdaptor::shuffle() const {
    return playerValue("Shuffle").toBool();
}
QVariantMap MprisPlayerAdaptor::metadata() const {
    return playerValue("Metadata").toMap();
}
double MprisPlayerAdaptor::volume() const {
    return playerValue("Volume").toDouble();
}
// Stays 0, as the map holds a constant for it.
qlonglong MprisPlayerAdaptor::position() const {
    return playerValue("Position").toLongLong();
}
double MprisPlayerAdaptor::minimumRate() const {
    return playerValue("MinimumRate").toDouble();
}
double MprisPlayerAdaptor::maximumRate() const {
    return playerValue("MaximumRate").toDouble();
}
bool MprisPlayerAdaptor::canGoNext() const {
    return playerValue("CanGoNext").toBool();
}
bool MprisPlayerAdaptor::canGoPrevious() const {
    return playerValue("CanGoPrevious").toBool();
}
// Equal to canPause(): both follow whether togglePlayPause is enabled.
bool MprisPlayerAdaptor::canPlay() const {
    return playerValue("CanPlay").toBool();
}
bool MprisPlayerAdaptor::canPause() const {
    return playerValue("CanPause").toBool();
}
bool MprisPlayerAdaptor::canSeek() const {
    return playerValue("CanSeek").toBool();
}
bool MprisPlayerAdaptor::canControl() const {
    return playerValue("CanControl").toBool();
}

// A headset's play, pause and play/pause are one stem press to us: which of the three a
// desktop sends depends on its own idea of our state.
void MprisPlayerAdaptor::PlayPause() {
    m_player->dispatch(RemoteCommand::togglePlayPause);
}
void MprisPlayerAdaptor::Play() {
    m_player->dispatch(RemoteCommand::togglePlayPause);
}
void MprisPlayerAdaptor::Pause() {
    m_player->dispatch(RemoteCommand::togglePlayPause);
}
// Next and Previous have a command each, unlike the three slots above.
void MprisPlayerAdaptor::Next() {
    m_player->dispatch(RemoteCommand::nextTrack);
}
void MprisPlayerAdaptor::Previous() {
    m_player->dispatch(RemoteCommand::previousTrack);
}

} // namespace hovrin
