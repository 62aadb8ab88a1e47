#pragma once

#include "app/Platform/CrashReporter.h"
#include "app/Platform/HttpTransport.h"
#include "core/CrashServiceDsn.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace hovrin {

// Our own crash client: a fatal-signal handler that leaves a report in the cache folder, and at
// the next start one native event per pending report, through the before-send hook, posted to
// the DSN's envelope endpoint and deleted once the service has taken it.
class NativeCrashReporter : public CrashReporter {
public:
    static constexpr std::string_view clientName = "hovrin-linux";
    // Reports are small; anything larger is not one of ours.
    static constexpr std::uintmax_t maxReportBytes = 1 << 20;

    explicit NativeCrashReporter(std::shared_ptr<HttpTransport> transport);
    ~NativeCrashReporter() override;

    bool start(const CrashReporterOptions& options, CrashBeforeSend beforeSend) override;
    void close() override;

    // Libraries loaded after the start (plugins) join the report's images within this long.
    static constexpr std::chrono::seconds imageRefreshInterval{10};

    // Takes in libraries loaded or unloaded since the last look; the timer calls it too.
    void refreshImages();

    // How many pending reports are being sent now.
    std::size_t sending() const { return m_calls.size(); }

private:
    void sendPending();
    void sendReport(const std::filesystem::path& file);
    static std::string imageLinesNow();

    std::shared_ptr<HttpTransport> m_transport;
    std::optional<CrashServiceDsn> m_dsn;
    CrashReporterOptions m_options;
    CrashBeforeSend m_beforeSend;
    std::filesystem::path m_ownReport;
    std::vector<std::shared_ptr<HttpCall>> m_calls;
    std::shared_ptr<int> m_alive;
    std::unique_ptr<QTimer> m_imageRefresh;
    std::uint64_t m_imageGeneration = 0;
};

// "TaviloHovrinCrashReports" under $XDG_CACHE_HOME, or ~/.cache when that is unset or not
// absolute.
std::filesystem::path crashReportCacheDirectory();

} // namespace hovrin
