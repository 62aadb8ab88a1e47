/*
 * Arranges for a crash of this run to be written to a file, and sends the reports that earlier
 * runs left in the same folder. A start opens the folder, installs the signal handler, queues the
 * old reports and posts the first; each answer arrives in sent(), which either goes on to the next
 * or gives up until a later start. A queued report's file is removed only once the service has
 * given a final answer or the before-send callback has turned it down. m_alive marks the running
 * state and guards late answers.
 */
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
#include <random>
#include <string_view>
#include <unistd.h>

namespace hovrin {

namespace {

// The signal handler writes under this name plus ".part", so a half-written report does not end in
// the extension and is not queued.
constexpr std::string_view reportExtension = ".crash";

// Each digit takes four random bits, so the 32 digits of an event id carry 128.
std::string randomHex(std::size_t digits) {
    std::random_device device;
    std::string out;
    while (out.size() < digits)
        out += "0123456789abcdef"[device() & 0xf];
    return out;
}

// The service took the report, or refused it for good: either way it is done with. Rate limits
// and server errors keep it for a later start, until it is too old.
bool finishedWith(const HttpResult& result) {
    // No answer says nothing about the report, so it is kept. Of the answers, 200 and 400 finish
    // it, while 302, 429 and 503 do not.
    if (!result.answered)
        return false;
    return (result.status >= 200 && result.status < 300) ||
           (result.status >= 400 && result.status < 500 && result.status != 429);
}

bool endsWith(std::string_view text, std::string_view end) {
    // The length is compared first, as the unsigned subtraction would wrap for a text shorter than
    // the ending.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// What a start deleted unsent, told in one line however many there were.
struct Discarded {
    std::size_t damaged = 0;
    std::size_t expired = 0;
    std::size_t surplus = 0;

    // Kinds with a count of zero are left out: 1 damaged and 2 expired give "Deleted 3 crash
    // reports unsent (1 damaged, 2 older than ... days)". The caller asks only when something was
    // deleted, so the brackets are not empty.
    std::string line() const {
        std::string parts;
        const auto add = [&parts](std::size_t count, const std::string& what) {
            if (count == 0)
                return;
            parts += (parts.empty() ? "" : ", ") + std::to_string(count) + " " + what;
        };
        add(damaged, "damaged");
        add(expired,
            "older than " + std::to_string(NativeCrashReporter::maxReportAge.count()) + " days");
        add(surplus, "beyond the newest " + std::to_string(NativeCrashReporter::maxPendingReports));
        const std::size_t all = damaged + expired + surplus;
        return "Deleted " + std::to_string(all) + (all == 1 ? " crash report" : " crash reports") +
               " unsent (" + parts + ")";
    }
};

} // namespace

// A relative or empty variable is passed over. When neither gives an absolute path the result is
// empty, and start() refuses an empty cache directory.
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
    // The handler is one per process, so a second reporter cannot start while another holds it.
    if (m_alive || CrashSignalHandler::installed())
        return false;
    // Features this client does not have must not be asked for.
    if (options.attachPersonalInformation || options.maxBreadcrumbs != 0 ||
        options.tracesSampleRate != 0)
        return false;
    m_dsn = CrashServiceDsn::parse(options.dsn);
    if (!m_dsn || options.cacheDirectory.empty() || !beforeSend)
        return false;
    std::string whyNot;
    m_folder = CrashReportFolder::open(options.cacheDirectory, whyNot);
    if (!m_folder) {
        Diagnostics::log().error("Crash reports are off: " + whyNot + " (" +
                                 options.cacheDirectory + ")");
        return false;
    }
    m_options = options;
    m_beforeSend = std::move(beforeSend);
    // Process id and random digits keep instances that share the folder from writing to the same
    // file, as in report-4321-0a1b2c3d.crash. takePending() skips this name.
    m_ownReport =
        "report-" + std::to_string(::getpid()) + "-" + randomHex(8) + std::string(reportExtension);

    // Read before the image lines are made: a library loaded in between then shows as a change at
    // the next refresh instead of being missed.
    m_imageGeneration = imageGeneration();
    if (!CrashSignalHandler::install((m_folder->path() / m_ownReport).string(), imageLinesNow())) {
        m_folder.reset();
        return false;
    }
    // Set only once nothing further can refuse the start, since close() does nothing without it.
    // The number is never used, only whether the object still exists.
    m_alive = std::make_shared<int>(0);
    m_imageRefresh = std::make_unique<QTimer>();
    m_imageRefresh->setInterval(imageRefreshInterval);
    // The timer is also the connection's context, so resetting it in close() ends the calls into
    // this object.
    QObject::connect(m_imageRefresh.get(), &QTimer::timeout, m_imageRefresh.get(),
                     [this] { refreshImages(); });
    m_imageRefresh->start();
    // The handler is already in place here, so a crash while old reports are read or sent is
    // itself reported.
    takePending();
    sendNext();
    return true;
}

// Formats a report holding a single image and cuts out its image line, so the handler's lines have
// the same form as those CrashReport writes.
std::string NativeCrashReporter::imageLinesNow() {
    std::string lines;
    for (const CrashImage& image : loadedImages()) {
        CrashReport one;
        one.images = {image};
        const std::string text = one.text();
        const auto begin = text.find("image ");
        // The added 1 takes the newline along: a line from 40 with its newline at 99 is 60
        // characters.
        lines += text.substr(begin, text.find('\n', begin) + 1 - begin);
    }
    return lines;
}

void NativeCrashReporter::refreshImages() {
    if (!m_alive)
        return;
    const std::uint64_t generation = imageGeneration();
    // Worth the test because the handler keeps every published set of lines until it is
    // uninstalled; publishing unchanged ones would only pile up copies.
    if (generation == m_imageGeneration)
        return;
    m_imageGeneration = generation;
    CrashSignalHandler::setImageLines(imageLinesNow());
}

void NativeCrashReporter::close() {
    if (!m_alive)
        return;
    // The timer goes first, so no refresh can publish image lines after the handler is gone.
    m_imageRefresh.reset();
    CrashSignalHandler::uninstall();
    if (m_call)
        m_call->abort();
    m_call.reset();
    m_pending.clear();
    m_folder.reset();
    // From here a late answer finds its weak pointer expired and does not reach sent().
    m_alive.reset();
    m_beforeSend = {};
}

// Sorts out the folder by name, kind and size first, then by age and number, and reads contents
// last. What survives is queued newest first.
void NativeCrashReporter::takePending() {
    const auto now = std::chrono::system_clock::now();
    Discarded discarded;
    std::vector<CrashReportFolder::Entry> reports;
    for (CrashReportFolder::Entry& entry : m_folder->entries()) {
        if (endsWith(entry.name, ".part")) {
            // A handler that died while writing; one of another instance writes for a moment.
            if (!entry.directory && now - entry.modified > std::chrono::minutes(10))
                m_folder->remove(entry.name);
        } else if (!endsWith(entry.name, reportExtension) || entry.name == m_ownReport) {
            // Files with other names are left untouched.
            continue;
        } else if (!entry.regular || entry.size > maxReportBytes) {
            // Links, folders, pipes and oversized files are not reports of ours; never read.
            m_folder->remove(entry.name);
            ++discarded.damaged;
        } else {
            reports.push_back(std::move(entry));
        }
    }
    std::sort(reports.begin(), reports.end(), [](const auto& a, const auto& b) {
        // Newest first; equal times fall back to the name, so the order does not depend on the
        // listing.
        return a.modified != b.modified ? a.modified > b.modified : a.name > b.name;
    });
    // Only the newest are read at all, whatever they turn out to hold.
    std::size_t kept = 0;
    for (const CrashReportFolder::Entry& entry : reports) {
        std::optional<CrashReport> report;
        // Age is tested before a place is counted, so expired reports use none, but damaged ones
        // do. If the limit were 2 and the newest of three recent reports were damaged, the second
        // would be queued and the third deleted as surplus.
        if (now - entry.modified > maxReportAge) {
            ++discarded.expired;
        } else if (kept++ >= maxPendingReports) {
            ++discarded.surplus;
        } else if (const auto text = m_folder->read(entry.name, maxReportBytes);
                   !text || !(report = CrashReport::parse(*text))) {
            ++discarded.damaged;
        } else {
            // The file stays on disk while queued, so a report not sent in this run is found again
            // at the next start.
            m_pending.push_back({entry.name, std::move(*report)});
            continue;
        }
        m_folder->remove(entry.name);
    }
    if (discarded.damaged + discarded.expired + discarded.surplus > 0)
        Diagnostics::log().error(discarded.line());
}

void NativeCrashReporter::sendNext() {
    // One report is in flight at a time. The loop goes round again only for reports the callback
    // turned down, whose files are deleted without being sent.
    while (!m_call && !m_pending.empty()) {
        Pending next = std::move(m_pending.front());
        m_pending.pop_front();
        CrashEventHint hint;
        auto event = m_beforeSend(next.report.event(randomHex(32), m_options.release), hint);
        if (!event) {
            m_folder->remove(next.name);
            continue;
        }
        HttpRequest request;
        request.url = m_dsn->envelopeUrl();
        request.headers = {
            {"content-type", "application/x-sentry-envelope"},
            {"x-sentry-auth",
             m_dsn->authHeader(std::string(clientName) + "/" +
                               (m_options.release.empty() ? "0" : m_options.release))}};
        request.body = crashEnvelope(*event, iso8601Utc(std::chrono::system_clock::now()));
        // The callback carries its own copy of the pending report, as the queue no longer holds
        // it, and a weak pointer to m_alive, because the captured this may be closed or destroyed
        // before the answer comes.
        m_call = m_transport->post(std::move(request),
                                   [this, pending = std::move(next),
                                    alive = std::weak_ptr<int>(m_alive)](const HttpResult& result) {
                                       if (alive.lock())
                                           sent(pending, result);
                                   });
    }
}

void NativeCrashReporter::sent(const Pending& pending, const HttpResult& result) {
    m_call.reset();
    if (finishedWith(result)) {
        m_folder->remove(pending.name);
        // Relies on m_call having been cleared above, as sendNext() does nothing while a call is
        // held.
        sendNext();
        return;
    }
    // A service that cannot take one now will not take the next either: all wait for a later
    // start, within their age.
    const std::size_t waiting = m_pending.size() + 1;
    // Empties only the queue in memory; the files remain. The count was taken before this and
    // includes the report just tried, so two still queued are told as "3 stay".
    m_pending.clear();
    Diagnostics::log().notice(
        "Crash reports could not be sent (" +
        (result.answered ? "status " + std::to_string(result.status) : result.error) + "); " +
        std::to_string(waiting) + (waiting == 1 ? " stays" : " stay") + " for a later start");
}

} // namespace hovrin
