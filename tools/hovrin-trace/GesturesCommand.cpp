/*
 * Replays a recorded trace through a single gesture detector and prints the events it gives. The
 * samples go in one by one in file order, and the detector is kept for the whole run, so a gesture
 * can build up over many samples.
 */
#include "tools/hovrin-trace/GesturesCommand.h"

#include "core/GestureDetector.h"
#include "tools/hovrin-trace/CommandInput.h"
#include "tools/hovrin-trace/ErrorReport.h"
#include "tools/hovrin-trace/ExitStatus.h"
#include "tools/hovrin-trace/JsonNumber.h"

#include <string>

namespace hovrin::trace {

namespace {

// The gesture's name goes between the quotes unescaped, so it must not hold characters that JSON
// requires to be escaped.
void appendEvent(std::string& line, const GestureEvent& event) {
    line += R"({"gesture":")";
    line += rawValue(event.gesture);
    line += R"(","startTime":)";
    appendJsonNumber(line, event.startTime);
    line += R"(,"time":)";
    appendJsonNumber(line, event.time);
    line += R"(,"magnitude":)";
    appendJsonNumber(line, event.magnitude);
    line += "}\n";
}

} // namespace

int runGestures(const CommandLine& options, std::istream& in, std::ostream& out,
                std::ostream& err) {
    const auto input = readCommandInput(options, in, err);
    if (!input)
        return exitBadInput;

    const AppSettings& s = input->settings;
    // A list from the command line replaces the gestures bound in the settings; the two are not
    // merged.
    const HeadGestureSet enabled = options.enabled.value_or(s.actions.enabledHeadGestures());
    GestureDetector detector(s.gestures);
    std::string line;
    for (const MotionSample& sample : input->samples) {
        if (const auto event = detector.process(sample, enabled)) {
            line.clear();
            appendEvent(line, *event);
            out << line;
        }
    }
    return finishOutput(out, err);
}

} // namespace hovrin::trace
