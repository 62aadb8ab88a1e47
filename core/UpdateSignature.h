#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The detached signature of an update archive: Ed25519 over the archive's exact bytes, written
// as standard padded base64, checked against the build's update public key.
namespace hovrin::UpdateSignature {

// The largest archive accepted, announced or delivered: 200 MiB.
inline constexpr std::int64_t maxArchiveBytes = 200LL * 1024 * 1024;

// True only when `signatureText` (base64 of 64 bytes, white space allowed around it) is a valid
// signature of `archive` under `publicKeyBase64` (base64 of a raw 32-byte key, nothing around
// it). Strict base64: wrong padding, white space inside and trailing characters all fail. An
// empty key verifies nothing.
bool isValid(std::string_view signatureText, std::span<const std::byte> archive,
             std::string_view publicKeyBase64);

// The base64 signature text of `data` under the key made from `secretSeedBase64` (base64 of a
// 32-byte Ed25519 seed), as the release tool writes it; nullopt with `error` set for a seed that
// is not one.
std::optional<std::string> signDetached(std::span<const std::byte> data,
                                        std::string_view secretSeedBase64, std::string& error);

// The base64 public key that verifies what `secretSeedBase64` signs.
std::optional<std::string> publicKeyFor(std::string_view secretSeedBase64);

} // namespace hovrin::UpdateSignature
