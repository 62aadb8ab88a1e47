#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hovrin {

// The code signature of an application folder: Signature.json, the SHA-256 of every other file
// under its path relative to the folder, optionally signed (Ed25519) over the canonical text of
// that list. A manifest without a signature is valid on its own and counts as ad-hoc signed.
class BundleSignature {
public:
    static constexpr std::string_view manifestName = "Signature.json";
    // An application folder holds a few dozen files; far more is not one of ours.
    static constexpr std::size_t maxFiles = 10000;
    static constexpr std::size_t maxManifestBytes = 4 * 1024 * 1024;

    enum class Check { valid, missingManifest, badManifest, fileChanged, badSignature };

    // Whether `folder` holds exactly the files its manifest lists, unchanged, and (when the
    // manifest is signed) whether the signature verifies under `publicKeyBase64`. Symbolic
    // links and special files never validate.
    static Check validate(const std::filesystem::path& folder, std::string_view publicKeyBase64);
    // The manifest exists and carries no signature (or cannot be read).
    static bool isAdHocSigned(const std::filesystem::path& folder);

    // The manifest text for `folder` as it is now, signed when `secretSeedBase64` (base64 of a
    // 32-byte Ed25519 seed) is given; nullopt with `error` set when a file cannot be read or the
    // seed is not one.
    static std::optional<std::string> manifestFor(const std::filesystem::path& folder,
                                                  const std::optional<std::string>& secretSeed,
                                                  std::string& error);
};

} // namespace hovrin
