#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hovrin {

// One loaded ELF image as the crash client saw it when it started.
struct CrashImage {
    std::uint64_t address = 0;
    std::uint64_t size = 0;
    std::string buildId; // lower-case hexadecimal, empty when the image has none
    std::string path;
    friend bool operator==(const CrashImage&, const CrashImage&) = default;
};

// What the fatal-signal handler wrote: the text form is line-based so that a handler can write
// it with nothing but write(2), and a report cut short (no "end" line) is recognised as such.
//
//   hovrin-crash 1
//   time SECONDS
//   signal N
//   code N
//   address 0xHEX
//   thread N
//   register NAME 0xHEX
//   frame 0xHEX            (crashing instruction first, then return addresses)
//   image 0xSTART 0xSIZE BUILDID|- PATH
//   end
struct CrashReport {
    static constexpr std::string_view header = "hovrin-crash 1";
    // Bounds that keep a damaged or hostile file from making a huge event.
    static constexpr std::size_t maxFrames = 256;
    static constexpr std::size_t maxImages = 1024;

    std::int64_t time = 0;
    int signal = 0;
    int code = 0;
    std::uint64_t faultAddress = 0;
    std::uint64_t threadId = 0;
    std::vector<std::pair<std::string, std::uint64_t>> registers;
    std::vector<std::uint64_t> frames;
    std::vector<CrashImage> images;

    friend bool operator==(const CrashReport&, const CrashReport&) = default;

    // Nothing for text that is not a whole report.
    static std::optional<CrashReport> parse(std::string_view text);
    std::string text() const;

    // The crash service's native event: an exception with the signal mechanism, the frames
    // (oldest first, as the service orders them) and the debug images. `eventId` is 32
    // lower-case hexadecimal digits.
    nlohmann::json event(std::string_view eventId, std::string_view release) const;
};

// "SIGSEGV" and the like; "signal N" for others.
std::string signalName(int signal);

// The crash service's debug id of an ELF build id: its first 16 bytes (zero-padded) read as a
// little-endian GUID. Empty for an empty or odd build id.
std::string debugIdFromBuildId(std::string_view buildIdHex);

// "0x1a2b".
std::string hexAddress(std::uint64_t value);

// One envelope holding one event item.
std::string crashEnvelope(const nlohmann::json& event, std::string_view sentAt);

} // namespace hovrin
