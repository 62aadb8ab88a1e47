#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hovrin {

// One GET over HTTPS in a session of its own: no cookies, no cache, no stored credentials,
// every redirect checked to stay on HTTPS, and the body capped while it arrives. Main thread;
// the result comes back later on it.
class HttpsFetch {
public:
    struct Request {
        QUrl url;
        // Inactivity time-out of the request; the whole transfer gets `resourceTimeout`.
        double timeout = 60;
        double resourceTimeout = 600;
        // "Hovrin/<version>"; "Hovrin/0" when empty. No other header tells about the sender.
        QString userAgent;
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        // The largest body accepted, announced or delivered.
        std::int64_t maxBytes = 0;
        // Where a 200 reply's body goes; kept in memory when empty.
        std::optional<std::filesystem::path> file;
    };

    struct Result {
        // The HTTP status; 0 when no HTTP reply came.
        int status = 0;
        // A transport failure (time-out, TLS, refused redirect, a body cut short) as the user
        // reads it; empty when a whole reply came.
        std::optional<std::string> error;
        // The body was larger than maxBytes; nothing of it is kept.
        bool tooLarge = false;
        // A 200 reply's body when no file was given.
        QByteArray body;
    };

    // Calls `done` once, on the main thread, unless `context` is destroyed first.
    static void start(Request request, QObject* context, std::function<void(Result)> done);
};

} // namespace hovrin
