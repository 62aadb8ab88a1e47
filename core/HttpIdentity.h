#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hovrin {

// What every request Hovrin makes says about itself: the product and its version, and nothing
// of the user. Set on each request in place of the network stack's own, which names the stack
// and fills in the user's locale as the accepted language whenever a request names none.
namespace HttpIdentity {

// "Hovrin/1.2.0"; "Hovrin/0" without a version.
std::string userAgent(std::string_view version);

// "*": every language, which says no more than leaving the header out would; the stack cannot
// be made to leave it out.
inline constexpr std::string_view acceptLanguage = "*";

// The header pairs for `userAgent` ("Hovrin/0" when it is empty).
std::vector<std::pair<std::string, std::string>> headers(std::string_view userAgent);

} // namespace HttpIdentity

} // namespace hovrin
