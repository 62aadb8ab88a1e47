#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hovrin {

// The health report the controller publishes: what the permissions, the headphones, the motion
// stream and the services are doing, as rows for the settings window and as copyable text.
struct DiagnosticsSnapshot {
    struct SoundOutput {
        std::string name;
        bool isBluetooth = false;
    };
    struct Row {
        std::string label;
        std::string value;
        bool ok = false;
        friend bool operator==(const Row&, const Row&) = default;
    };

    bool accessibility = false;
    // "not asked yet", "restricted", "denied", "allowed" or "unknown"; a dash before the first
    // report.
    std::string motionAuthorization = "—";
    bool motionAvailable = false;
    bool motionActive = false;
    long long samplesReceived = 0;
    std::optional<double> secondsSinceLastSample;
    bool audioKeepAlive = false;
    bool stemControls = false;
    bool trackingEnabled = false;
    std::optional<std::string> connectedHeadphones;
    std::optional<SoundOutput> soundOutput;
    bool headphonesAsAudio = false;
    bool motionLinkReported = false;
    long long motionRestarts = 0;
    std::string system;
    std::optional<std::string> lastMotionError;

    // Fourteen rows, and a fifteenth while a motion error is known.
    std::vector<Row> rows() const;
    // One line per row, "label: value", joined by line feeds, none after the last.
    std::string text() const;

    // Two reports are the same when they read the same.
    friend bool operator==(const DiagnosticsSnapshot& a, const DiagnosticsSnapshot& b) {
        return a.text() == b.text();
    }
};

} // namespace hovrin
