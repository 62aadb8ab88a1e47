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

// An absolute URL as RFC 3986 writes it: a scheme, a colon and the rest in URI characters only
// (no blank, no control or non-ASCII character, "%" only before two hexadecimal digits). Unlike
// parseUrl(), no authority is needed, so "mailto:" and "urn:" forms pass.
bool isAbsoluteURL(std::string_view text);

// The URL's scheme as written (compare it without regard to case); empty when `text` has none.
std::string_view urlScheme(std::string_view text);

// An absolute URL whose scheme is https (in any case).
bool isHttpsURL(std::string_view text);

} // namespace hovrin::detail
