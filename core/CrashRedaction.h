#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace hovrin {

// Strips a crash event in the crash service's native format down to crash addresses and binary
// identifiers before it leaves the machine. Cannot fail: missing parts are skipped.
class CrashRedaction {
public:
    CrashRedaction() = delete;

    // Our own executable's file name: an image whose code file ends "/hovrin" leaves as
    // "Hovrin", every other as "system-library".
    static constexpr std::string_view executableName = "hovrin";

    // Redacts `event` in place and returns it.
    static nlohmann::json& scrub(nlohmann::json& event);

private:
    static void scrubStacktrace(nlohmann::json& stacktrace);
};

} // namespace hovrin
