/*
 * Decodes the feed's JSON text into a ReleaseInfo and answers questions about it, such as which
 * asset is the archive. The nesting check runs on the raw text, then the parse, then the members
 * are read one by one. A bad tag, page address, title or notes fails the whole record, while the
 * flags and the asset list fall back to false and empty. The version and the asset names all
 * derive from tagName.
 */
#include "core/ReleaseInfo.h"

#include "core/JsonNesting.h"
#include "core/detail/UrlParts.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace hovrin {

namespace {

using nlohmann::json;

// A missing member, one that is not a string and text that is not an absolute URL all give
// nullopt, so the caller cannot tell them apart.
std::optional<std::string> urlMember(const json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    auto text = it->get<std::string>();
    if (!detail::isAbsoluteURL(text)) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::int64_t> sizeMember(const json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return std::nullopt;
    }
    // is_number_integer is also true for unsigned values, so this test has to come first. The
    // parser stores non-negative integers as unsigned and negative ones as signed; a number with a
    // fraction, such as 12.0, matches neither branch.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        // A larger value would turn negative in the cast below.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(value);
    }
    if (it->is_number_integer()) {
        return it->get<std::int64_t>();
    }
    return std::nullopt;
}

std::optional<ReleaseAsset> decodeAsset(const json& element) {
    if (!element.is_object()) {
        return std::nullopt;
    }
    const auto name = element.find("name");
    const auto url = urlMember(element, "browser_download_url");
    const auto size = sizeMember(element, "size");
    if (name == element.end() || !name->is_string() || !url || !size) {
        return std::nullopt;
    }
    return ReleaseAsset{name->get<std::string>(), *url, *size};
}

// One element that does not decode empties the whole list.
std::vector<ReleaseAsset> decodeAssets(const json& record) {
    const auto it = record.find("assets");
    if (it == record.end() || !it->is_array()) {
        return {};
    }
    std::vector<ReleaseAsset> assets;
    for (const json& element : *it) {
        auto asset = decodeAsset(element);
        if (!asset) {
            // Drops the assets gathered so far too, so archive() and archiveSignature() then find
            // nothing.
            return {};
        }
        assets.push_back(std::move(*asset));
    }
    return assets;
}

bool flagMember(const json& record, std::string_view key) {
    const auto it = record.find(key);
    // Only a JSON true gives true. The type test has to precede get<bool>, which throws on another
    // type.
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

// Missing or null: absent. Another type: the record fails (false).
bool optionalText(const json& record, std::string_view key, std::optional<std::string>& field) {
    const auto it = record.find(key);
    if (it == record.end() || it->is_null()) {
        return true;
    }
    if (!it->is_string()) {
        return false;
    }
    field = it->get<std::string>();
    return true;
}

// The comparison is exact, including case, and the first match in feed order wins. The result is a
// copy, independent of the list.
std::optional<ReleaseAsset> assetNamed(const std::vector<ReleaseAsset>& assets,
                                       const std::string& name) {
    for (const ReleaseAsset& asset : assets) {
        if (asset.name == name) {
            return asset;
        }
    }
    return std::nullopt;
}

} // namespace

std::string ReleaseInfo::fileVersion() const {
    // front() needs a non-empty string, so the empty test comes first. One "v" is cut at most:
    // "v1.4.0" gives "1.4.0", and "V1.4.0" stays whole.
    if (!tagName.empty() && tagName.front() == 'v') {
        return tagName.substr(1);
    }
    return tagName;
}

std::optional<ReleaseAsset> ReleaseInfo::archive() const {
    // For the tag "v1.4.0" this looks for "Hovrin-1.4.0.zip".
    return assetNamed(assets, "Hovrin-" + fileVersion() + ".zip");
}

std::optional<ReleaseAsset> ReleaseInfo::archiveSignature() const {
    return assetNamed(assets, "Hovrin-" + fileVersion() + ".zip.sig");
}

std::optional<AppVersion> ReleaseInfo::version() const {
    return AppVersion::parse(tagName);
}

ReleaseInfo::DecodeResult ReleaseInfo::decode(std::string_view text) {
    // A release record nests four levels (record, assets, asset, uploader); far deeper is
    // hostile, and is refused before anything is built.
    if (!jsonTextNestsWithin(text)) {
        return DecodeError{"The release record nests too deeply."};
    }
    // The false turns exceptions off, so malformed text comes back as a discarded value, tested
    // next.
    const json record = json::parse(text, nullptr, false);
    if (record.is_discarded()) {
        return DecodeError{"The release record is not valid JSON."};
    }
    if (!record.is_object()) {
        return DecodeError{"The release record is not a JSON object."};
    }
    ReleaseInfo release;
    const auto tag = record.find("tag_name");
    if (tag == record.end() || !tag->is_string()) {
        return DecodeError{"The release record has no tag name."};
    }
    release.tagName = tag->get<std::string>();
    if (!optionalText(record, "name", release.name)) {
        return DecodeError{"The release record’s name is not text."};
    }
    if (!optionalText(record, "body", release.body)) {
        return DecodeError{"The release record’s notes are not text."};
    }
    const auto page = urlMember(record, "html_url");
    if (!page) {
        return DecodeError{"The release record has no valid web page address."};
    }
    release.htmlURL = *page;
    release.draft = flagMember(record, "draft");
    release.prerelease = flagMember(record, "prerelease");
    release.assets = decodeAssets(record);
    return release;
}

} // namespace hovrin
