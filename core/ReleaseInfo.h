#pragma once

#include "core/AppVersion.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hovrin {

// One file of a release.
struct ReleaseAsset {
    std::string name;
    std::string url;
    // As the feed states it; checked again against the file that arrives.
    std::int64_t size = 0;

    friend bool operator==(const ReleaseAsset&, const ReleaseAsset&) = default;
};

// The latest-release record of the release feed, as far as the updater reads it.
struct ReleaseInfo {
    std::string tagName;
    std::optional<std::string> name;
    // Markdown release notes.
    std::optional<std::string> body;
    std::string htmlURL;
    bool draft = false;
    bool prerelease = false;
    std::vector<ReleaseAsset> assets;

    friend bool operator==(const ReleaseInfo&, const ReleaseInfo&) = default;

    // The tag without a leading lower-case "v": what the asset names carry.
    std::string fileVersion() const;
    // The first asset named "Hovrin-<fileVersion>.zip".
    std::optional<ReleaseAsset> archive() const;
    // The first asset named "Hovrin-<fileVersion>.zip.sig": the archive's detached signature.
    std::optional<ReleaseAsset> archiveSignature() const;
    // The tag parsed as a version.
    std::optional<AppVersion> version() const;

    struct DecodeError {
        std::string message;
    };
    using DecodeResult = std::variant<ReleaseInfo, DecodeError>;
    // The feed's JSON object. Fails on a missing or mistyped tag or page address, a mistyped
    // title or notes, and on nesting deeper than any release record has.
    static DecodeResult decode(std::string_view json);
};

} // namespace hovrin
