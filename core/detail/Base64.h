#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hovrin::detail {

// Standard base64 with padding.
std::string base64Encode(std::span<const unsigned char> bytes);
// Strict: the standard alphabet with exact padding and nothing else, not even white space.
// nullopt for anything else or for more than `maxBytes` decoded bytes.
std::optional<std::vector<unsigned char>> base64Decode(std::string_view text, std::size_t maxBytes);

} // namespace hovrin::detail
