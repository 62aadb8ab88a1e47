/*
 * Checks a crash-service address and builds from it what a sender needs. parse() accepts or
 * rejects the text as a whole and splits its path into project id and prefix; envelopeUrl() and
 * authHeader() then only join the stored parts, so they rely on a value that parse() has filled.
 */
#include "core/CrashServiceDsn.h"

#include "core/detail/UrlParts.h"

#include <algorithm>
#include <cctype>

namespace hovrin {

std::optional<CrashServiceDsn> CrashServiceDsn::parse(std::string_view text) {
    const auto url = detail::parseUrl(text);
    // The raw text is compared too, so the scheme must be in lower case and start at the first
    // character.
    if (!url || text.substr(0, 6) != "https:" || url->scheme != "https")
        return std::nullopt;
    if (!url->user || url->user->empty() || url->password || url->port || url->query ||
        url->fragment)
        return std::nullopt;
    if (std::none_of(
            ingestionHostSuffixes.begin(), ingestionHostSuffixes.end(),
            [&](std::string_view suffix) { return detail::hostHasSuffix(url->host, suffix); }))
        return std::nullopt;
    // The key goes into a header: only the characters keys are made of.
    if (!std::all_of(url->user->begin(), url->user->end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
        return std::nullopt;
    std::string_view path = url->path;
    // Trailing slashes go first, or the last segment would be empty: "/a/b/42/" gives the project
    // "42" and the prefix "a/b".
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view project = path.substr(slash + 1);
    if (project.empty() || !std::all_of(project.begin(), project.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        }))
        return std::nullopt;
    CrashServiceDsn dsn;
    dsn.text = std::string(text);
    dsn.publicKey = *url->user;
    dsn.host = url->host;
    dsn.projectId = std::string(project);
    std::string_view prefix = path.substr(0, slash);
    while (!prefix.empty() && prefix.front() == '/')
        prefix.remove_prefix(1);
    dsn.m_pathPrefix = std::string(prefix);
    return dsn;
}

// With the prefix "a/b" and the project 42 the path is "/a/b/api/42/envelope/"; without a prefix
// it is "/api/42/envelope/".
std::string CrashServiceDsn::envelopeUrl() const {
    std::string url = "https://" + host + "/";
    if (!m_pathPrefix.empty())
        url += m_pathPrefix + "/";
    return url + "api/" + projectId + "/envelope/";
}

std::string CrashServiceDsn::authHeader(std::string_view client) const {
    return "Sentry sentry_version=7, sentry_key=" + publicKey +
           ", sentry_client=" + std::string(client);
}

} // namespace hovrin
