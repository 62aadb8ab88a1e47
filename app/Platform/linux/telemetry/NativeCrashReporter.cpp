#include "app/Platform/linux/telemetry/NativeCrashReporter.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/telemetry/CrashSignalHandler.h"
#include "app/Platform/linux/telemetry/LoadedImages.h"
#include "core/AnalyticsClient.h"
#include "core/CrashReport.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace hovrin {

namespace {

constexpr std::string_view reportExtension = ".crash";

std::string randomHex(std::size_t digits) {
    std::random_device device;
    std::string out;
    while (out.size() < digits)
        out += "0123456789abcdef"[device() & 0xf];
    return out;
}

std::optional<std::string> readSmallFile(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > NativeCrashReporter::maxReportBytes)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        return std::nullopt;
    return text;
}

// The service took the report, or refused it for good: either way it is done with. Rate limits
// and server errors keep it for the next start.
bool finishedWith(const HttpResult& result) {
    if (!result.answered)
        return false;
    return (result.status >= 200 && result.status < 300) ||
           (result.status >= 400 && result.status < 500 && result.status != 429);
}

} // namespace

std::filesystem::path crashReportCacheDirectory() {
    std::filesystem::path base;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        base = cache;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        base = std::filesystem::path(home) / ".cache";
    else
        return {};
    return base / "TaviloHovrinCrashReports";
}

NativeCrashReporter::NativeCrashReporter(std::shared_ptr<HttpTransport> transport)
    : m_transport(std::move(transport)) {}

NativeCrashReporter::~NativeCrashReporter() {
    close();
}

bool NativeCrashReporter::start(const CrashReporterOptions& options, CrashBeforeSend beforeSend) {
    if (m_alive || CrashSignalHandler::installed())
        return false;
    // Features this client does not have must not be asked for.
    if (options.attachPersonalInformation || options.maxBreadcrumbs != 0 ||
        options.tracesSampleRate != 0)
        return false;
    m_dsn = CrashServiceDsn::parse(options.dsn);
    if (!m_dsn || options.cacheDirectory.empty() || !beforeSend)
        return false;
    std::error_code error;
    std::filesystem::create_directories(options.cacheDirectory, error);
    if (error) {
        Diagnostics::log().error("Crash reports are off: the cache folder cannot be made (" +
                                 error.message() + ")");
        return false;
    }
    std::filesystem::permissions(options.cacheDirectory, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
    m_options = options;
    m_beforeSend = std::move(beforeSend);
    m_ownReport = std::filesystem::path(options.cacheDirectory) /
                  ("report-" + std::to_string(::getpid()) + "-" + randomHex(8) +
                   std::string(reportExtension));

    m_imageGeneration = imageGeneration();
    if (!CrashSignalHandler::install(m_ownReport.string(), imageLinesNow()))
        return false;
    m_alive = std::make_shared<int>(0);
    m_imageRefresh = std::make_unique<QTimer>();
    m_imageRefresh->setInterval(imageRefreshInterval);
    QObject::connect(m_imageRefresh.get(), &QTimer::timeout, m_imageRefresh.get(),
                     [this] { refreshImages(); });
    m_imageRefresh->start();
    sendPending();
    return true;
}

std::string NativeCrashReporter::imageLinesNow() {
    std::string lines;
    for (const CrashImage& image : loadedImages()) {
        CrashReport one;
        one.images = {image};
        const std::string text = one.text();
        const auto begin = text.find("image ");
        lines += text.substr(begin, text.find('\n', begin) + 1 - begin);
    }
    return lines;
}

void NativeCrashReporter::refreshImages() {
    if (!m_alive)
        return;
    const std::uint64_t generation = imageGeneration();
    if (generation == m_imageGeneration)
        return;
    m_imageGeneration = generation;
    CrashSignalHandler::setImageLines(imageLinesNow());
}

void NativeCrashReporter::close() {
    if (!m_alive)
        return;
    m_imageRefresh.reset();
    CrashSignalHandler::uninstall();
    for (const auto& call : m_calls)
        call->abort();
    m_calls.clear();
    m_alive.reset();
    m_beforeSend = {};
}

void NativeCrashReporter::sendPending() {
    std::error_code error;
    std::vector<std::filesystem::path> reports;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& entry : std::filesystem::directory_iterator(m_options.cacheDirectory, error)) {
        if (entry.path().extension() == reportExtension && entry.path() != m_ownReport) {
            reports.push_back(entry.path());
        } else if (entry.path().extension() == ".part") {
            // A handler that died while writing; one of another instance writes for a moment.
            std::error_code ignored;
            const auto written = std::filesystem::last_write_time(entry.path(), ignored);
            if (!ignored && now - written > std::chrono::minutes(10))
                std::filesystem::remove(entry.path(), ignored);
        }
    }
    std::sort(reports.begin(), reports.end());
    for (const auto& file : reports)
        sendReport(file);
}

void NativeCrashReporter::sendReport(const std::filesystem::path& file) {
    std::error_code error;
    const auto text = readSmallFile(file);
    const auto report = text ? CrashReport::parse(*text) : std::nullopt;
    if (!report) {
        std::filesystem::remove(file, error);
        Diagnostics::log().error("Deleted a damaged crash report (" + file.filename().string() +
                                 ")");
        return;
    }
    CrashEventHint hint;
    auto event = m_beforeSend(report->event(randomHex(32), m_options.release), hint);
    if (!event) {
        std::filesystem::remove(file, error);
        return;
    }
    HttpRequest request;
    request.url = m_dsn->envelopeUrl();
    request.headers = {{"content-type", "application/x-sentry-envelope"},
                       {"x-sentry-auth",
                        m_dsn->authHeader(std::string(clientName) + "/" +
                                          (m_options.release.empty() ? "0" : m_options.release))}};
    request.body = crashEnvelope(*event, iso8601Utc(std::chrono::system_clock::now()));
    auto slot = std::make_shared<std::shared_ptr<HttpCall>>();
    *slot = m_transport->post(
        std::move(request),
        [this, file, slot, alive = std::weak_ptr<int>(m_alive)](const HttpResult& result) {
            if (!alive.lock())
                return;
            std::erase(m_calls, *slot);
            slot->reset();
            if (finishedWith(result)) {
                std::error_code ignored;
                std::filesystem::remove(file, ignored);
            } else {
                Diagnostics::log().notice(
                    "A crash report could not be sent; it stays for the next start");
            }
        });
    m_calls.push_back(*slot);
}

} // namespace hovrin
