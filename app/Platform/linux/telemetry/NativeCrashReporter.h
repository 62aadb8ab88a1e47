#pragma once

#include "app/Platform/CrashReporter.h"
#include "app/Platform/HttpTransport.h"
#include "app/Platform/linux/telemetry/CrashReportFolder.h"
#include "core/CrashReport.h"
#include "core/CrashServiceDsn.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QTimer;

namespace hovrin {

// Our own crash client: a fatal-signal handler that leaves a report in the cache folder, and at
// the next start one native event per pending report, through the before-send hook, posted to
// the DSN's envelope endpoint one after another and deleted once the service has taken it.
class NativeCrashReporter : public CrashReporter {
public:
    static constexpr std::string_view clientName = "hovrin-linux";
    // Reports are small; anything larger is not one of ours.
    static constexpr std::uintmax_t maxReportBytes = 1 << 20;
    // The newest reports read at a start; the older ones are deleted unsent. A crash that
    // recurs at every start leaves one report per start, and the newest few tell all the
    // service learns from them; a start never has more than this to read and send.
    static constexpr std::size_t maxPendingReports = 20;
    // A report not sent within this long is deleted unsent: by then its release has most
    // likely been replaced, and a service that keeps refusing is not asked forever.
    static constexpr std::chrono::days maxReportAge{30};

    explicit NativeCrashReporter(std::shared_ptr<HttpTransport> transport);
    ~NativeCrashReporter() override;

    bool start(const CrashReporterOptions& options, CrashBeforeSend beforeSend) override;
    void close() override;

    // Libraries loaded after the start (plugins) join the report's images within this long.
    static constexpr std::chrono::seconds imageRefreshInterval{10};

    // Takes in libraries loaded or unloaded since the last look; the timer calls it too.
    void refreshImages();

    // A pending report is on its way; there is never more than one.
    bool sending() const { return m_call != nullptr; }

private:
    struct Pending {
        std::string name;
        CrashReport report;
    };

    void takePending();
    void sendNext();
    void sent(const Pending& pending, const HttpResult& result);
    static std::string imageLinesNow();

    std::shared_ptr<HttpTransport> m_transport;
    std::optional<CrashServiceDsn> m_dsn;
    CrashReporterOptions m_options;
    CrashBeforeSend m_beforeSend;
    std::optional<CrashReportFolder> m_folder;
    std::string m_ownReport;
    // Read at the start, newest first; sent one at a time.
    std::deque<Pending> m_pending;
    std::shared_ptr<HttpCall> m_call;
    std::shared_ptr<int> m_alive;
    std::unique_ptr<QTimer> m_imageRefresh;
    std::uint64_t m_imageGeneration = 0;
};

// "TaviloHovrinCrashReports" under $XDG_CACHE_HOME, or ~/.cache when that is unset or not
// absolute.
std::filesystem::path crashReportCacheDirectory();

} // namespace hovrin
