/*
 * Splits and checks URLs by hand, on ASCII rules only. parseUrl() cuts its text from the outside
 * in: scheme, fragment, query, path, then user, password and port out of the authority, until only
 * the host is left to check. isAbsoluteURL() is a separate character check that builds no parts,
 * and isHttpsURL() adds a scheme comparison to it. Both routes find the scheme through
 * schemeLength().
 */
#include "core/detail/UrlParts.h"

#include <algorithm>
#include <cstddef>

namespace hovrin::detail {

namespace {

// ASCII only, whatever locale the application took: URLs are checked the same everywhere.
bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Brackets are not in this set, so a host written as a bracketed IPv6 address is refused.
bool hostChar(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.';
}

// Unreserved and reserved characters of RFC 3986; "%" is handled on its own.
bool isUriCharacter(char c) {
    if (isAlpha(c) || isDigit(c)) {
        return true;
    }
    constexpr std::string_view others = "-._~:/?#[]@!$&'()*+,;=";
    return others.find(c) != std::string_view::npos;
}

// The length of the scheme before the first ':'; 0 when `text` does not start with one.
std::size_t schemeLength(std::string_view text) {
    if (text.empty() || !isAlpha(text.front())) {
        return 0;
    }
    std::size_t i = 1;
    while (i < text.size() && (isAlpha(text[i]) || isDigit(text[i]) || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.')) {
        ++i;
    }
    // "https:x" gives 5; "https" without a colon and "1a:x", which starts with a digit, both give
    // 0.
    return i < text.size() && text[i] == ':' ? i : 0;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

} // namespace

std::optional<UrlParts> parseUrl(std::string_view text) {
    for (char c : text) {
        // Unsigned, because a plain char may be negative for bytes from 0x80 up and would then
        // pass for a control character.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f)
            return std::nullopt;
    }
    const std::size_t colon = schemeLength(text);
    if (colon == 0 || text.substr(colon, 3) != "://")
        return std::nullopt;
    UrlParts url;
    url.scheme = lowered(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 3);

    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const auto mark = rest.find('?'); mark != std::string_view::npos) {
        url.query = std::string(rest.substr(mark + 1));
        rest = rest.substr(0, mark);
    }
    const auto slash = rest.find('/');
    // Without a slash the position is npos, and substr then takes all that is left.
    std::string_view authority = rest.substr(0, slash);
    url.path = slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash));

    // The last "@" ends the user part: "a@b@h" has the user "a@b" and the host "h".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        authority = authority.substr(at + 1);
        // The first colon splits, so a password may hold more of them: "u:p:q" gives "u" and
        // "p:q".
        const auto split = userInfo.find(':');
        url.user = std::string(userInfo.substr(0, split));
        if (split != std::string_view::npos)
            url.password = std::string(userInfo.substr(split + 1));
    }
    // The port is kept as written; "h:" records an empty port, "h" none.
    if (const auto split = authority.find(':'); split != std::string_view::npos) {
        url.port = std::string(authority.substr(split + 1));
        authority = authority.substr(0, split);
    }
    if (authority.empty() || !std::all_of(authority.begin(), authority.end(), hostChar) ||
        authority.front() == '.' || authority.find("..") != std::string_view::npos)
        return std::nullopt;
    url.host = lowered(authority);
    return url;
}

bool hostHasSuffix(std::string_view host, std::string_view suffix) {
    if (suffix.empty() || host.size() < suffix.size())
        return false;
    // This comparison minds case. parseUrl() lowers the host, so the suffix has to be given in
    // lower case.
    if (host.substr(host.size() - suffix.size()) != suffix)
        return false;
    // For "a.ingest.example" and "ingest.example" the lengths are 16 and 14, so index 1 must hold
    // the dot.
    return host.size() == suffix.size() || host[host.size() - suffix.size() - 1] == '.';
}

bool isAbsoluteURL(std::string_view text) {
    if (schemeLength(text) == 0) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) {
                return false;
            }
            // Skips the two digits just checked; the loop's own step passes the last of the three
            // characters.
            i += 2;
        } else if (!isUriCharacter(text[i])) {
            return false;
        }
    }
    return true;
}

std::string_view urlScheme(std::string_view text) {
    return text.substr(0, schemeLength(text));
}

bool isHttpsURL(std::string_view text) {
    return isAbsoluteURL(text) && lowered(urlScheme(text)) == "https";
}

} // namespace hovrin::detail
