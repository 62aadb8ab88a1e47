/*
 * Turns the fields of a snapshot into labelled rows, each with a verdict in `ok`, and flattens the
 * same rows into text. Both outputs share one source, since text() is built from rows(). The
 * header's equality compares text(), so a new field counts as a change only once it shows in a
 * label or a value.
 */
#include "app/Controller/DiagnosticsSnapshot.h"

#include "core/NumberFormat.h"

namespace hovrin {

namespace {

const char* yesNo(bool value) {
    return value ? "yes" : "no";
}

} // namespace

std::vector<DiagnosticsSnapshot::Row> DiagnosticsSnapshot::rows() const {
    std::string samples = std::to_string(samplesReceived);
    // The age is added only once it is known: 120 samples, the last one half a second ago, read
    // "120 (last 0.5s ago)".
    if (secondsSinceLastSample) {
        samples += " (last " + NumberFormat::fixed(*secondsSinceLastSample, 1) + "s ago)";
    }
    // The order here is the order of the report. Restarts count against the stream only while no
    // sample has arrived: 3 restarts with 0 samples are not ok, with 1 sample they are. Samples
    // are ok only while the last one is under 2 seconds old.
    std::vector<Row> rows{
        {"Accessibility (pointer control)", accessibility ? "allowed" : "NOT allowed",
         accessibility},
        {"Motion permission", motionAuthorization, motionAuthorization == "allowed"},
        {"Headphones connected", connectedHeadphones.value_or("none"),
         connectedHeadphones.has_value()},
        {"AirPods playing for this computer",
         headphonesAsAudio ? "yes" : "no, choose them in the desktop’s Sound settings",
         headphonesAsAudio},
        {"Sound output", soundOutput ? soundOutput->name : "unknown",
         soundOutput && soundOutput->isBluetooth},
        {"Headphone motion available", yesNo(motionAvailable), motionAvailable},
        {"Motion link reported by AirPods", motionLinkReported ? "yes" : "not yet",
         motionLinkReported},
        {"Motion updates running", yesNo(motionActive), motionActive},
        {"Motion stream restarts", std::to_string(motionRestarts),
         motionRestarts == 0 || samplesReceived > 0},
        {"Motion samples received", samples,
         samplesReceived >= 1 && secondsSinceLastSample && *secondsSinceLastSample < 2},
        {"Audio keep-alive", audioKeepAlive ? "running" : "off", audioKeepAlive},
        {"Stem controls", stemControls ? "listening" : "off", stemControls},
        {"Head tracking", trackingEnabled ? "on" : "off", trackingEnabled},
        {"Computer", system, true},
    };
    if (lastMotionError) {
        rows.push_back({"Last motion error", *lastMotionError, false});
    }
    return rows;
}

std::string DiagnosticsSnapshot::text() const {
    std::string text;
    for (const Row& row : rows()) {
        // No label is empty, so the text is empty only before the first row.
        if (!text.empty()) {
            text += '\n';
        }
        text += row.label + ": " + row.value;
    }
    return text;
}

} // namespace hovrin
