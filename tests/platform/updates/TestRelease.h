#pragma once

#include "core/ReleaseInfo.h"

#include <filesystem>
#include <string>
#include <vector>

namespace hovrin::test {

// Application folders, release archives and their signatures made for a test, with a signing
// key of the test's own; archives and manifests come from the release tool the build uses.
class TestRelease {
public:
    explicit TestRelease(std::filesystem::path workspace);

    const std::string& publicKey() const { return m_publicKey; }
    const std::filesystem::path& secretFile() const { return m_secretFile; }

    // An application folder with an executable bin/hovrin holding `script`, an Info.json with
    // the given keys and a manifest (signed with the test's key when `sign`).
    std::filesystem::path makeApp(const std::filesystem::path& folder,
                                  const std::string& identifier, const std::string& version,
                                  const std::string& script = "#!/bin/sh\nexit 0\n",
                                  bool sign = true) const;
    // The release tool's zip of `app` and its signature file; returns the zip.
    std::filesystem::path package(const std::filesystem::path& app,
                                  const std::filesystem::path& out) const;

    struct Entry {
        std::string name;
        enum class Kind { file, folder, symlink } kind = Kind::file;
        std::string content; // a file's bytes or a link's target
    };
    // A zip of exactly these entries, signed with the test's key (zip + ".sig").
    std::filesystem::path rawZip(const std::filesystem::path& zip,
                                 const std::vector<Entry>& entries) const;
    // Writes the signature of `file`'s bytes under the test's key to `signatureFile`.
    void sign(const std::filesystem::path& file, const std::filesystem::path& signatureFile) const;

    // A release of `tag` whose archive and signature assets point at these URLs.
    static ReleaseInfo release(const std::string& tag, const std::string& archiveURL,
                               const std::string& signatureURL, std::int64_t archiveSize = 1000);
    static std::string fileURL(const std::filesystem::path& path);

private:
    void runTool(const std::vector<std::string>& arguments) const;

    std::filesystem::path m_workspace;
    std::filesystem::path m_secretFile;
    std::string m_publicKey;
};

} // namespace hovrin::test
