/*
 * Finds the newest release and hands it, or a message of what went wrong, to a callback.
 * Feed::fromBundle checks the configured hosts and owner once, and the address builders then paste
 * them into URLs as they are. fetchLatestRelease reads either the local test record or the HTTPS
 * feed; both end in decoded, so the caller sees the same kinds of result. Whatever is still
 * pending hangs on m_context and is dropped with the checker.
 */
#include "app/Services/UpdateChecker.h"

#include "app/Platform/Diagnostics.h"
#include "app/Services/HttpsFetch.h"
#include "core/HttpIdentity.h"

#include <QTimer>
#include <cstdlib>
#include <utility>

namespace hovrin {

std::string badResponseMessage(int status) {
    return "GitHub answered with status " + std::to_string(status) + ".";
}

std::string UpdateChecker::Feed::latestReleaseAPI() const {
    return "https://" + restHost + "/repos/" + owner + "/Skelvin/releases/latest";
}

std::string UpdateChecker::Feed::releasesPage() const {
    if (webHost.empty()) {
        return {};
    }
    return "https://" + webHost + "/" + owner + "/Skelvin/releases/latest";
}

namespace {

// Letters, digits, dots and hyphens: all a host name or an account needs, and nothing that
// would change the address made from it.
bool isPlainName(std::string_view text) {
    return !text.empty() && text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                   "abcdefghijklmnopqrstuvwxyz"
                                                   "0123456789.-") == std::string_view::npos;
}

// A plain name with an optional port of one to five digits. "api.example.org:8443" splits at index
// 15 into the name and "8443"; "a:1:2" fails because what follows the first colon is not all
// digits.
bool isHost(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) {
        return isPlainName(text);
    }
    const std::string_view port = text.substr(colon + 1);
    return isPlainName(text.substr(0, colon)) && !port.empty() && port.size() <= 5 &&
           port.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

UpdateChecker::Feed UpdateChecker::Feed::fromBundle(const ApplicationBundle& bundle) {
    Feed feed;
    // A missing key becomes empty text, which isHost and isPlainName refuse, so it counts as
    // malformed.
    feed.restHost = bundle.string(restHostKey).value_or("");
    feed.webHost = bundle.string(webHostKey).value_or("");
    feed.owner = bundle.string(ownerKey).value_or("");
    const bool wanted = bundle.string(enabledKey) == "true";
    if (!isHost(feed.restHost) || !isHost(feed.webHost) || !isPlainName(feed.owner)) {
        if (wanted) {
            Diagnostics::log().error("Update feed off: its hosts or owner are malformed");
        }
        // A blank feed, not just a disabled one: with no web host left, releasesPage returns empty
        // text.
        return Feed{};
    }
    // Set apart from the addresses, so a well-formed feed that is switched off still yields its
    // release page.
    feed.enabled = wanted;
    return feed;
}

UpdateChecker::UpdateChecker(Feed feed, std::optional<std::filesystem::path> testRelease,
                             std::shared_ptr<const ApplicationBundle> bundle,
                             std::shared_ptr<const FileReader> files)
    : m_feed(std::move(feed)), m_testRelease(std::move(testRelease)), m_bundle(std::move(bundle)),
      m_files(std::move(files)), m_context(std::make_unique<QObject>()) {}

UpdateChecker::~UpdateChecker() = default;

std::optional<std::filesystem::path> UpdateChecker::testReleaseFromEnvironment() {
    const char* path = std::getenv("HOVRIN_UPDATE_TEST_RELEASE");
    if (!path) {
        return std::nullopt;
    }
    // A relative path is resolved against the working directory of this moment, so a later change
    // of directory does not move it.
    return std::filesystem::absolute(path);
}

std::string UpdateChecker::currentVersion(const ApplicationBundle& bundle) {
    return bundle.string(ApplicationBundle::shortVersionKey).value_or("0");
}

std::string UpdateChecker::userAgent(const ApplicationBundle& bundle) {
    return HttpIdentity::userAgent(currentVersion(bundle));
}

namespace {

ReleaseSource::Result decoded(std::string_view text) {
    auto result = ReleaseInfo::decode(text);
    if (auto* release = std::get_if<ReleaseInfo>(&result)) {
        return std::move(*release);
    }
    return std::get<ReleaseInfo::DecodeError>(result).message;
}

} // namespace

void UpdateChecker::fetchLatestRelease(std::function<void(Result)> done) {
    // The test release wins over the feed, even an enabled one.
    if (m_testRelease) {
        const auto file = m_files->read(*m_testRelease, static_cast<std::size_t>(maxFeedBytes));
        // Truncation is tested before decoding, so a cut-off record is reported as too large and
        // not as a broken one.
        Result result = !file.ok()       ? Result(file.error)
                        : file.truncated ? Result(std::string("The release record is too large."))
                                         : decoded(file.text);
        // Always later, as a network reply would be.
        QTimer::singleShot(0, m_context.get(),
                           [done = std::move(done), result = std::move(result)] { done(result); });
        return;
    }
    HttpsFetch::Request request;
    request.url = QUrl(QString::fromStdString(m_feed.latestReleaseAPI()));
    request.timeout = m_feed.timeout;
    request.userAgent = QString::fromStdString(userAgent(*m_bundle));
    request.headers = {{"Accept", "application/vnd.github+json"}};
    request.maxBytes = maxFeedBytes;
    HttpsFetch::start(
        std::move(request), m_context.get(), [done = std::move(done)](HttpsFetch::Result reply) {
            // The status and the body count only once the transfer itself neither failed nor ran
            // over the limit.
            if (reply.error) {
                done(*reply.error);
            } else if (reply.tooLarge) {
                done(std::string("The release record is too large."));
            } else if (reply.status != 200) {
                done(badResponseMessage(reply.status));
            } else {
                // The view points into the reply's own body, which lives until this callback
                // returns; decoding is done by then.
                done(decoded(std::string_view(reply.body.constData(),
                                              static_cast<std::size_t>(reply.body.size()))));
            }
        });
}

} // namespace hovrin
