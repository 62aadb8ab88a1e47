#pragma once

#include <QNetworkReply>
#include <string_view>

namespace hovrin {

// Why an HTTPS fetch brought no whole reply, in the update window's own words.
enum class TransportFailure {
    notHttps,
    leftHttps,
    timedOut,
    tookTooLong,
    cutShort,
    noServer,
    noConnection,
    untrusted,
    unreadable,
    other,
};

// The failure behind a reply's network error. The fetch aborts a reply only after naming its
// own reason, so a cancelled reply is one the inactivity time-out gave up on.
TransportFailure transportFailureOf(QNetworkReply::NetworkError error);

// A whole sentence for the user.
std::string_view transportMessage(TransportFailure failure);

// Put before the file system's description when a download cannot be stored.
inline constexpr std::string_view cannotSaveMessage = "Hovrin couldn’t save the download: ";

} // namespace hovrin
