// hovrin-release: signing keys, the application folder's manifest and release archives.
//
//   hovrin-release keygen SECRET_FILE            new key; prints the public key (the build's
//                                                HOVRIN_UPDATE_PUBLIC_KEY)
//   hovrin-release public-key SECRET_FILE        prints the public key of a secret key
//   hovrin-release manifest APP [SECRET_FILE]    writes APP/Signature.json (signed with a key)
//   hovrin-release package APP SECRET_FILE DIR   signs APP, writes DIR/Hovrin-<version>.zip and
//                                                its detached signature .zip.sig

#include "ReleaseZip.h"
#include "app/Platform/linux/base/BoundedFile.h"
#include "app/Platform/linux/bundle/BundleSignature.h"
#include "app/Platform/linux/bundle/InfoJsonBundle.h"
#include "core/UpdateSignature.h"
#include "core/detail/Base64.h"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sodium.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace hovrin;

// Usage goes to standard error with status 2, so a caller can tell a bad command line from an
// operation that failed, which gives 1.
int usage() {
    std::cerr << "usage: hovrin-release keygen SECRET_FILE\n"
                 "       hovrin-release public-key SECRET_FILE\n"
                 "       hovrin-release manifest APP [SECRET_FILE]\n"
                 "       hovrin-release package APP SECRET_FILE DIR\n";
    return 2;
}

// Returns the exit status as well as printing, so a command can end with return fail(...).
int fail(const std::string& message) {
    std::cerr << "hovrin-release: " << message << "\n";
    return 1;
}

// Nullopt covers both a file that cannot be read and one over 1024 bytes, so a cut-off key is
// never passed on. The text is returned as it stands, including the newline keygen writes at its
// end.
std::optional<std::string> readSecret(const fs::path& file) {
    const auto read = BoundedFile::read(file, 1024);
    if (!read.ok() || read.truncated) {
        return std::nullopt;
    }
    return read.text;
}

// Replaces the whole content of an existing file. The mode counts only when the file is created,
// and the umask still applies; an existing file keeps its permissions. A write that takes fewer
// bytes than asked is reported as a failure.
bool writeFile(const fs::path& path, const std::string& text, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close() stands first so that it runs even when the write failed; its own error also makes
    // the result false.
    return ::close(fd) == 0 && ok;
}

// The secret file holds the random seed as base64 text and a newline; the public key is derived
// from that text and not stored.
int keygen(const fs::path& secretFile) {
    // Must come before randombytes_buf. A repeated call returns 1, which is no error, hence the
    // test for a negative value.
    if (sodium_init() < 0) {
        return fail("libsodium cannot start");
    }
    std::array<unsigned char, crypto_sign_SEEDBYTES> seed{};
    randombytes_buf(seed.data(), seed.size());
    const std::string text = detail::base64Encode(seed) + "\n";
    sodium_memzero(seed.data(), seed.size());
    // writeFile truncates, so without this test an existing key would be lost.
    if (fs::exists(secretFile)) {
        return fail(secretFile.string() + " exists; not overwritten");
    }
    if (!writeFile(secretFile, text, 0600)) {
        return fail("cannot write " + secretFile.string());
    }
    // Derived from the same text that went into the file, so public-key prints the same value for
    // it later.
    std::cout << *UpdateSignature::publicKeyFor(text) << "\n";
    return 0;
}

int publicKey(const fs::path& secretFile) {
    const auto secret = readSecret(secretFile);
    // An unreadable file and a text that yields no key both end as nullopt and share one message.
    const auto key = secret ? UpdateSignature::publicKeyFor(*secret) : std::nullopt;
    if (!key) {
        return fail(secretFile.string() + " holds no secret key");
    }
    std::cout << *key << "\n";
    return 0;
}

// Writes APP/Signature.json, signed when `secret` is given.
int writeManifest(const fs::path& app, const std::optional<std::string>& secret) {
    std::error_code ignored;
    // The old manifest goes first, so manifestFor runs on a folder without it. A missing file is
    // no error here. If a later step fails, the folder is left without its former manifest.
    fs::remove(app / BundleSignature::manifestName, ignored);
    std::string error;
    const auto text = BundleSignature::manifestFor(app, secret, error);
    if (!text) {
        return fail(error);
    }
    if (!writeFile(app / BundleSignature::manifestName, *text, 0644)) {
        return fail("cannot write the manifest");
    }
    return 0;
}

// Without a secret file the manifest is unsigned. A file that is named but unreadable is an error,
// not a fallback to unsigned.
int manifest(const fs::path& app, const std::optional<fs::path>& secretFile) {
    std::optional<std::string> secret;
    if (secretFile) {
        secret = readSecret(*secretFile);
        if (!secret) {
            return fail("cannot read " + secretFile->string());
        }
    }
    return writeManifest(app, secret);
}

// The order matters: the manifest has to be in the folder before it is zipped, and the detached
// signature covers the bytes of the finished archive.
int package(const fs::path& app, const fs::path& secretFile, const fs::path& out) {
    // Read once: the manifest and the archive are signed with the same key.
    const auto secret = readSecret(secretFile);
    if (!secret) {
        return fail("cannot read " + secretFile.string());
    }
    if (const int status = writeManifest(app, secret); status != 0) {
        return status;
    }
    const auto bundle = InfoJsonBundle::open(app);
    // The version becomes part of the file name: 1.2.0 gives Hovrin-1.2.0.zip and
    // Hovrin-1.2.0.zip.sig. The manifest is already written when this fails.
    const auto version = bundle ? bundle->string(ApplicationBundle::shortVersionKey) : std::nullopt;
    if (!version) {
        return fail(app.string() + " has no Info.json with a version");
    }
    std::error_code code;
    fs::create_directories(out, code);
    const fs::path zip = out / ("Hovrin-" + *version + ".zip");
    if (const std::string error = writeReleaseZip(app, zip); !error.empty()) {
        return fail(error);
    }
    std::ifstream in(zip, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto signature = UpdateSignature::signDetached(
        std::as_bytes(std::span(bytes.data(), bytes.size())), *secret, error);
    if (!signature) {
        return fail(error);
    }
    if (!writeFile(zip.string() + ".sig", *signature + "\n", 0644)) {
        return fail("cannot write the signature");
    }
    // The archive's path is printed only after both files are written, so a script can take
    // standard output as the result.
    std::cout << zip.string() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The counts include the subcommand, so keygen with its file is 2. A known name with the wrong
    // count falls through to the usage text.
    if (args.size() == 2 && args[0] == "keygen") {
        return keygen(args[1]);
    }
    if (args.size() == 2 && args[0] == "public-key") {
        return publicKey(args[1]);
    }
    if ((args.size() == 2 || args.size() == 3) && args[0] == "manifest") {
        return manifest(args[1],
                        args.size() == 3 ? std::optional<fs::path>(args[2]) : std::nullopt);
    }
    if (args.size() == 4 && args[0] == "package") {
        return package(args[1], args[2], args[3]);
    }
    return usage();
}
