/*
 * Checks the key, host and install id, and builds a configuration only when all three pass. Key
 * and host are trimmed first and judged in that form, while the id is taken as given. The private
 * constructor makes this the way for other code to get a new configuration.
 */
#include "core/AnalyticsConfig.h"

#include "core/Uuid.h"
#include "core/detail/UrlParts.h"

#include <algorithm>

namespace hovrin {

// Returns a view into the caller's text, which must outlive it; text of white space alone gives an
// empty view.
std::string_view trimmedText(std::string_view text) {
    constexpr std::string_view space = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

std::optional<AnalyticsConfig> AnalyticsConfig::make(std::string_view key, std::string_view host,
                                                     std::string_view installId) {
    const std::string_view k = trimmedText(key);
    const std::string_view h = trimmedText(host);
    if (k.size() < minimumKeyLength || k.substr(0, keyPrefix.size()) != keyPrefix)
        return std::nullopt;
    const auto url = detail::parseUrl(h);
    if (!url || url->scheme != "https" || url->user || url->password || url->port || url->query ||
        url->fragment || (!url->path.empty() && url->path != "/"))
        return std::nullopt;
    // The scheme must be written exactly "https", not just equal it once lowered.
    if (h.substr(0, 6) != "https:")
        return std::nullopt;
    if (std::find(ingestionHosts.begin(), ingestionHosts.end(), url->host) == ingestionHosts.end())
        return std::nullopt;
    if (!isUuidText(installId))
        return std::nullopt;
    AnalyticsConfig config;
    config.key = std::string(k);
    std::string_view base = h;
    // AnalyticsClient appends a path that begins with a slash, so one left here would be doubled.
    while (!base.empty() && base.back() == '/')
        base.remove_suffix(1);
    config.host = std::string(base);
    config.installId = std::string(installId);
    return config;
}

} // namespace hovrin
