/*
 * Makes and verifies detached Ed25519 signatures with libsodium, with keys and signatures carried
 * as base64 text. isValid needs only the public key, while signDetached and publicKeyFor rebuild
 * the key pair from the secret seed through makeKeyPair.
 */
#include "core/UpdateSignature.h"

#include "core/detail/Base64.h"
#include "core/detail/WhiteSpace.h"

#include <array>
#include <sodium.h>

namespace hovrin::UpdateSignature {

bool isValid(std::string_view signatureText, std::span<const std::byte> archive,
             std::string_view publicKeyBase64) {
    // Returns 1 when the library is already set up, so only a negative result is a failure and
    // repeated calls do no harm.
    if (sodium_init() < 0) {
        return false;
    }
    const auto key = detail::base64Decode(publicKeyBase64, crypto_sign_PUBLICKEYBYTES);
    // The verify call takes a bare pointer and reads a fixed number of bytes, so a shorter key
    // would be read past its end. The same holds for the signature below.
    if (!key || key->size() != crypto_sign_PUBLICKEYBYTES) {
        return false;
    }
    // Trimmed so that a line end after the signature text does not matter.
    const auto signature =
        detail::base64Decode(detail::trimWhiteSpace(signatureText), crypto_sign_BYTES);
    if (!signature || signature->size() != crypto_sign_BYTES) {
        return false;
    }
    // libsodium returns 0 for a match and -1 otherwise.
    return crypto_sign_verify_detached(signature->data(),
                                       reinterpret_cast<const unsigned char*>(archive.data()),
                                       archive.size(), key->data()) == 0;
}

namespace {

struct KeyPair {
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
    // Wipes the secret key however the owning function returns. Unlike a plain memset, this call
    // is not optimised away.
    ~KeyPair() { sodium_memzero(secretKey.data(), secretKey.size()); }
};

// Fills the pair only when it returns true.
bool makeKeyPair(std::string_view seedBase64, KeyPair& pair) {
    if (sodium_init() < 0) {
        return false;
    }
    auto seed = detail::base64Decode(detail::trimWhiteSpace(seedBase64), crypto_sign_SEEDBYTES);
    if (!seed || seed->size() != crypto_sign_SEEDBYTES) {
        return false;
    }
    crypto_sign_seed_keypair(pair.publicKey.data(), pair.secretKey.data(), seed->data());
    // The seed is enough to rebuild the secret key, so it is wiped once the pair exists.
    sodium_memzero(seed->data(), seed->size());
    return true;
}

} // namespace

std::optional<std::string> signDetached(std::span<const std::byte> data,
                                        std::string_view secretSeedBase64, std::string& error) {
    KeyPair pair;
    if (!makeKeyPair(secretSeedBase64, pair)) {
        error = "the secret key is not base64 of a 32-byte Ed25519 seed";
        return std::nullopt;
    }
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    // The null pointer skips the length output, since a detached signature fills the whole array.
    crypto_sign_detached(signature.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         pair.secretKey.data());
    return detail::base64Encode(signature);
}

// The same seed always gives the same public key, in the form isValid takes.
std::optional<std::string> publicKeyFor(std::string_view secretSeedBase64) {
    KeyPair pair;
    if (!makeKeyPair(secretSeedBase64, pair)) {
        return std::nullopt;
    }
    return detail::base64Encode(pair.publicKey);
}

} // namespace hovrin::UpdateSignature
