#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hovrin::detail {

// The parts of an absolute URL "scheme://[user[:password]@]host[:port][/path][?query][#fragment]",
// split the way the telemetry checks need them. Each optional part records whether its
// delimiter was there at all, so "https://h/?" has an (empty) query.
struct UrlParts {
    std::string scheme;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::string host;
    std::optional<std::string> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

// Nothing for text that is not an absolute URL with an authority, or that holds white space,
// control characters or a host with characters no DNS name or IPv4 address has. Host names are
// lowered; nothing is percent-decoded.
std::optional<UrlParts> parseUrl(std::string_view text);

// Whether `host` is `suffix` or ends with "." followed by it, so "evilingest.example" never
// passes for "ingest.example".
bool hostHasSuffix(std::string_view host, std::string_view suffix);

} // namespace hovrin::detail
