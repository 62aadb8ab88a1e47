/*
 * Converts the settings to and from one JSON document and upgrades older ones. decode checks
 * nesting, parses the text and passes the result to fromJson, which reads the records and flags
 * one by one so that a bad part does not sink the rest. Reading keeps the version it finds, and
 * the upgrade happens only when migrated is called on the result.
 */
#include "core/AppSettings.h"

#include "core/JsonNesting.h"
#include "core/detail/LenientJson.h"
#include "core/detail/OverflowingNumbers.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace hovrin {

namespace {

// Whole numbers written as 3, 3.0 or 3e0 are all the version 3; a fraction, a value outside
// the integer range or a non-number means the document predates versioning.
int readVersion(const nlohmann::json& document) {
    const auto it = document.find("version");
    if (it == document.end() || !it->is_number())
        return AppSettings::unversioned;
    if (it->is_number_integer()) {
        // Split by sign because a value above the signed 64-bit range would wrap if read as signed
        // and could pass for a small version.
        if (it->is_number_unsigned()) {
            const auto v = it->get<std::uint64_t>();
            return v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                       ? static_cast<int>(v)
                       : AppSettings::unversioned;
        }
        const auto v = it->get<std::int64_t>();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()
                   ? static_cast<int>(v)
                   : AppSettings::unversioned;
    }
    const double v = it->get<double>();
    // The range is tested before the cast, as converting a double that does not fit an int is
    // undefined. So 2.5 and 1e12 count as unversioned.
    if (!std::isfinite(v) || std::trunc(v) != v ||
        v < static_cast<double>(std::numeric_limits<int>::min()) ||
        v > static_cast<double>(std::numeric_limits<int>::max()))
        return AppSettings::unversioned;
    return static_cast<int>(v);
}

template <typename Record>
Record readRecord(const nlohmann::json& document, const char* key) {
    const auto it = document.find(key);
    if (it == document.end())
        return Record{};
    // A missing record and one its own fromJson refuses both end as that record's defaults,
    // leaving the other records untouched.
    return Record::fromJson(*it).value_or(Record{});
}

} // namespace

// The steps add up: version 1 or lower takes both, version 2 only the shake values, and version 3
// or higher neither. Each step overwrites what was stored, so a version 1 document with a nod
// amplitude of 7 comes out with 5.5.
AppSettings AppSettings::migrated() const {
    AppSettings copy = *this;
    if (version <= 1) {
        // Replaces the whole dwell record, whereas the gesture lines change single fields and keep
        // the rest.
        copy.dwell = DwellSettings{true, true, 0.8, 16};
        copy.gestures.nodAmplitude = 5.5;
    }
    if (version < 3) {
        copy.gestures.shakeAmplitude = 12;
        copy.gestures.shakeWindow = 1.4;
    }
    // Set in every case, so a second call changes nothing and a higher version is brought down to
    // 3.
    copy.version = currentVersion;
    return copy;
}

nlohmann::json AppSettings::toJson() const {
    nlohmann::json document = {{"version", version},
                               {"pointer", pointer.toJson()},
                               {"gestures", gestures.toJson()},
                               {"dwell", dwell.toJson()},
                               {"actions", actions.toJson()},
                               {"stemControlsEnabled", stemControlsEnabled},
                               {"keepAudioRouteActive", keepAudioRouteActive},
                               {"routeAudioToHeadphones", routeAudioToHeadphones},
                               {"showHUD", showHUD},
                               {"showClickPulse", showClickPulse},
                               {"hasCompletedOnboarding", hasCompletedOnboarding},
                               {"checkForUpdates", checkForUpdates}};
    // Left out when unset, not written as null.
    if (skippedUpdateVersion)
        document["skippedUpdateVersion"] = *skippedUpdateVersion;
    return document;
}

std::string AppSettings::encode() const { return toJson().dump(); }

std::optional<AppSettings> AppSettings::fromJson(const nlohmann::json& document) {
    if (!document.is_object())
        return std::nullopt;
    using namespace detail;
    AppSettings s;
    // A new AppSettings starts at version 3, so this must overwrite it: a document with no version
    // has to become 1 or migrated would skip it.
    s.version = readVersion(document);
    s.pointer = readRecord<PointerSettings>(document, "pointer");
    s.gestures = readRecord<GestureSettings>(document, "gestures");
    s.dwell = readRecord<DwellSettings>(document, "dwell");
    s.actions = readRecord<ActionMap>(document, "actions");
    readBool(document, "stemControlsEnabled", s.stemControlsEnabled);
    readBool(document, "keepAudioRouteActive", s.keepAudioRouteActive);
    readBool(document, "routeAudioToHeadphones", s.routeAudioToHeadphones);
    readBool(document, "showHUD", s.showHUD);
    readBool(document, "showClickPulse", s.showClickPulse);
    readBool(document, "hasCompletedOnboarding", s.hasCompletedOnboarding);
    readBool(document, "checkForUpdates", s.checkForUpdates);
    const auto skipped = document.find("skippedUpdateVersion");
    // Any other type is ignored and leaves the value unset.
    if (skipped != document.end() && skipped->is_string())
        s.skippedUpdateVersion = skipped->get<std::string>();
    return s;
}

AppSettings::DecodeResult AppSettings::decode(std::string_view text) {
    // Runs on the raw text before the parser sees it, so a document that is too deep gets its own
    // message.
    if (!jsonTextNestsWithin(text))
        return DecodeError{"The settings document is nested too deeply."};
    nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // The parser rejects a number too large for a double, such as 1e999, and with it the whole
    // document. Failed text therefore gets a second try after nullOverflowingNumbers; if that
    // fails too, it is reported as invalid JSON.
    if (document.is_discarded())
        document = nlohmann::json::parse(detail::nullOverflowingNumbers(text), nullptr, false);
    if (document.is_discarded())
        return DecodeError{"The settings document is not valid JSON."};
    // Valid JSON that is not an object, such as a bare array, gives nothing here and ends in the
    // last error.
    if (auto settings = fromJson(document))
        return *std::move(settings);
    return DecodeError{"The settings document is not a JSON object."};
}

} // namespace hovrin
