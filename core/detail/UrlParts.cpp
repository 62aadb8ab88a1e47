#include "core/detail/UrlParts.h"

#include <algorithm>
#include <cctype>

namespace hovrin::detail {

namespace {

bool schemeChar(char c, bool first) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u))
        return true;
    return !first && (std::isdigit(u) || c == '+' || c == '-' || c == '.');
}

bool hostChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '-' || c == '.';
}

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return out;
}

} // namespace

std::optional<UrlParts> parseUrl(std::string_view text) {
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f)
            return std::nullopt;
    }
    const auto colon = text.find("://");
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    UrlParts url;
    for (std::size_t i = 0; i < colon; ++i)
        if (!schemeChar(text[i], i == 0))
            return std::nullopt;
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
    std::string_view authority = rest.substr(0, slash);
    url.path = slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash));

    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        authority = authority.substr(at + 1);
        const auto split = userInfo.find(':');
        url.user = std::string(userInfo.substr(0, split));
        if (split != std::string_view::npos)
            url.password = std::string(userInfo.substr(split + 1));
    }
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
    if (host.substr(host.size() - suffix.size()) != suffix)
        return false;
    return host.size() == suffix.size() || host[host.size() - suffix.size() - 1] == '.';
}

} // namespace hovrin::detail
