#include "core/UpdateSignature.h"

#include "core/detail/WhiteSpace.h"

#include <array>
#include <optional>
#include <sodium.h>

namespace hovrin::UpdateSignature {

namespace {

// Decodes standard padded base64 into at most N bytes plus one more, so that a text one byte
// too long shows as the wrong length rather than a failure. No character may be skipped.
template <std::size_t N>
std::optional<std::size_t> decodeBase64(std::string_view text,
                                        std::array<unsigned char, N + 3>& out) {
    std::size_t length = 0;
    // No end pointer: libsodium then fails on anything left after the padding.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
        return std::nullopt;
    }
    return length;
}

} // namespace

bool isValid(std::string_view signatureText, std::span<const std::byte> archive,
             std::string_view publicKeyBase64) {
    if (sodium_init() < 0) {
        return false;
    }
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES + 3> key{};
    const auto keyLength = decodeBase64<crypto_sign_PUBLICKEYBYTES>(publicKeyBase64, key);
    if (!keyLength || *keyLength != crypto_sign_PUBLICKEYBYTES) {
        return false;
    }
    std::array<unsigned char, crypto_sign_BYTES + 3> signature{};
    const auto signatureLength =
        decodeBase64<crypto_sign_BYTES>(detail::trimWhiteSpace(signatureText), signature);
    if (!signatureLength || *signatureLength != crypto_sign_BYTES) {
        return false;
    }
    return crypto_sign_verify_detached(signature.data(),
                                       reinterpret_cast<const unsigned char*>(archive.data()),
                                       archive.size(), key.data()) == 0;
}

} // namespace hovrin::UpdateSignature
