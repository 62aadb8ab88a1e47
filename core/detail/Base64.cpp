#include "core/detail/Base64.h"

#include <sodium.h>

namespace hovrin::detail {

std::string base64Encode(std::span<const unsigned char> bytes) {
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    text.pop_back(); // the terminating NUL
    return text;
}

std::optional<std::vector<unsigned char>> base64Decode(std::string_view text,
                                                       std::size_t maxBytes) {
    // Room for one byte more than allowed, so that too long shows as too long.
    std::vector<unsigned char> bytes(maxBytes + 3);
    std::size_t length = 0;
    // No end pointer and nothing to ignore: libsodium then fails on any character it does not
    // consume, wrong padding included.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length > maxBytes) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

} // namespace hovrin::detail
