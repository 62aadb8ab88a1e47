/*
 * Creates and checks the manifest that pins every file of an application folder to its SHA-256.
 * Both directions share hashFolder() for the list of files and canonical() for the bytes that are
 * signed, so a change to either one makes existing manifests fail. validate() first checks the
 * shape of the manifest, then compares the files, and looks at the signature last. manifestFor()
 * only returns the text; writing it into the folder is up to the caller.
 */
#include "app/Platform/linux/bundle/BundleSignature.h"

#include "app/Platform/linux/base/BoundedFile.h"
#include "core/JsonNesting.h"
#include "core/UpdateSignature.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace hovrin {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using FileList = std::map<std::string, std::string>;

// SHA-256 of a regular file, as lower-case hex; nullopt when it cannot be read.
std::optional<std::string> sha256Of(const fs::path& file) {
    // O_NOFOLLOW makes the open fail if the file has been replaced by a symbolic link since
    // hashFolder() looked at its type.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return std::nullopt;
    }
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::array<unsigned char, 64 * 1024> buffer{};
    bool ok = true;
    while (true) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        crypto_hash_sha256_update(&state, buffer.data(), static_cast<unsigned long long>(got));
    }
    ::close(fd);
    if (!ok) {
        return std::nullopt;
    }
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256_final(&state, digest.data());
    // sodium_bin2hex also writes a closing NUL: 32 bytes give 64 digits plus 1, so 65 characters.
    // pop_back() then drops the NUL to leave 64.
    std::string hex(digest.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    hex.pop_back();
    return hex;
}

// Every file under `folder` but the manifest, by relative path. Fails on a symbolic link, a
// special file, an unreadable entry or too many files.
std::optional<FileList> hashFolder(const fs::path& folder, std::string& error) {
    FileList files;
    std::error_code code;
    // Without options the walk does not enter linked folders, and a folder it may not read is an
    // error instead of being skipped.
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, code);
    if (code) {
        error = code.message();
        return std::nullopt;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(code)) {
        if (code) {
            error = code.message();
            return std::nullopt;
        }
        const fs::file_status status = it->symlink_status(code);
        const std::string relative = it->path().lexically_relative(folder).generic_string();
        if (fs::is_directory(status)) {
            continue;
        }
        if (!fs::is_regular_file(status)) {
            error = relative + " is neither a file nor a folder";
            return std::nullopt;
        }
        // The manifest cannot contain its own hash. Only the one at the top is left out:
        // lib/Signature.json would be hashed like any other file.
        if (relative == BundleSignature::manifestName) {
            continue;
        }
        // Tested before the insert, so 10000 files pass and the next one fails.
        if (files.size() == BundleSignature::maxFiles) {
            error = "too many files";
            return std::nullopt;
        }
        const auto digest = sha256Of(it->path());
        if (!digest) {
            error = relative + " cannot be read";
            return std::nullopt;
        }
        files.emplace(relative, *digest);
    }
    // A failed increment turns the iterator into the end iterator, which leaves the loop. Without
    // this check a half-walked folder would be returned as a complete list.
    if (code) {
        error = code.message();
        return std::nullopt;
    }
    return files;
}

// What the signature covers: the file list as compact JSON with sorted keys.
std::string canonical(const json& files) {
    return files.dump();
}

std::optional<json> readManifest(const fs::path& folder) {
    const auto file = BoundedFile::read(folder / BundleSignature::manifestName,
                                        BundleSignature::maxManifestBytes);
    // Size and nesting are limited before parsing, so a huge or deeply nested file never reaches
    // the parser. A manifest from manifestFor() has just two levels of objects.
    if (!file.ok() || file.truncated || !jsonTextNestsWithin(file.text, 4)) {
        return std::nullopt;
    }
    json manifest = json::parse(file.text, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object()) {
        return std::nullopt;
    }
    return manifest;
}

} // namespace

BundleSignature::Check BundleSignature::validate(const fs::path& folder,
                                                 std::string_view publicKeyBase64) {
    std::error_code code;
    // symlink_status does not follow links, so a linked manifest counts as missing.
    if (!fs::is_regular_file(fs::symlink_status(folder / manifestName, code))) {
        return Check::missingManifest;
    }
    const auto manifest = readManifest(folder);
    if (!manifest) {
        return Check::badManifest;
    }
    const auto listed = manifest->find("files");
    if (listed == manifest->end() || !listed->is_object()) {
        return Check::badManifest;
    }
    FileList expected;
    for (const auto& [path, digest] : listed->items()) {
        if (!digest.is_string()) {
            return Check::badManifest;
        }
        expected.emplace(path, digest.get<std::string>());
    }
    std::string error;
    const auto actual = hashFolder(folder, error);
    // The maps must match exactly. With a and b listed, a folder holding a, b and c fails, as does
    // one holding only a. A folder that cannot be hashed gives the same result, and its error text
    // is dropped.
    if (!actual || *actual != expected) {
        return Check::fileChanged;
    }
    const auto signature = manifest->find("signature");
    // Without a signature, valid means only that the hashes match, and the public key is not used.
    // isAdHocSigned() tells the two cases apart.
    if (signature == manifest->end() || signature->is_null()) {
        return Check::valid;
    }
    if (!signature->is_string()) {
        return Check::badManifest;
    }
    // The parsed list is written out again, so the indentation of the manifest file does not
    // affect the signature.
    const std::string signed_ = canonical(*listed);
    return UpdateSignature::isValid(signature->get<std::string>(),
                                    std::as_bytes(std::span(signed_.data(), signed_.size())),
                                    publicKeyBase64)
               ? Check::valid
               : Check::badSignature;
}

// Looks only at whether a signature string is present; it checks neither the hashes nor the
// signature itself.
bool BundleSignature::isAdHocSigned(const fs::path& folder) {
    const auto manifest = readManifest(folder);
    if (!manifest) {
        return true;
    }
    const auto signature = manifest->find("signature");
    return signature == manifest->end() || !signature->is_string();
}

std::optional<std::string> BundleSignature::manifestFor(const fs::path& folder,
                                                        const std::optional<std::string>& seed,
                                                        std::string& error) {
    // sodium_init() returns 1 when the library is already running, so only a negative result is a
    // failure.
    if (sodium_init() < 0) {
        error = "libsodium cannot start";
        return std::nullopt;
    }
    const auto files = hashFolder(folder, error);
    if (!files) {
        return std::nullopt;
    }
    // The explicit json() turns the map into an object even when it is empty, which validate()
    // requires of "files".
    json manifest = {{"files", json(*files)}};
    if (seed) {
        // The text is taken from the file list alone, so adding the signature to the manifest
        // afterwards does not change what was signed.
        const std::string text = canonical(manifest["files"]);
        const auto signature = UpdateSignature::signDetached(
            std::as_bytes(std::span(text.data(), text.size())), *seed, error);
        if (!signature) {
            return std::nullopt;
        }
        manifest["signature"] = *signature;
    }
    return manifest.dump(2) + "\n";
}

} // namespace hovrin
