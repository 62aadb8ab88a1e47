#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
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

} // namespace hovrin::UpdateSignature
