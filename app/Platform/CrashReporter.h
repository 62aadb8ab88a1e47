#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace hovrin {

// What goes with an event besides itself.
struct CrashEventHint {
    // Files sent with the event; the client adds none of its own, and honours a list emptied by
    // the before-send hook.
    std::vector<std::string> attachments;
};

// Called with every event before it is sent; returns the event to send, or nothing to drop it.
using CrashBeforeSend =
    std::function<std::optional<nlohmann::json>(nlohmann::json event, CrashEventHint& hint)>;

struct CrashReporterOptions {
    std::string dsn;
    // The only place pending reports are kept.
    std::string cacheDirectory;
    std::string release;
    // The client collects none of these; a client that would is refused the settings.
    bool attachPersonalInformation = false;
    int maxBreadcrumbs = 0;
    double tracesSampleRate = 0;
};

// The crash and error reporting client: catches fatal signals, keeps their reports in the cache
// directory and sends them, through the before-send hook, at the next start.
class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    // False, with nothing installed, when it cannot start (no cache directory, a bad DSN).
    virtual bool start(const CrashReporterOptions& options, CrashBeforeSend beforeSend) = 0;
    // Afterwards nothing is caught and nothing is sent; a send in flight is aborted.
    virtual void close() = 0;
};

} // namespace hovrin
