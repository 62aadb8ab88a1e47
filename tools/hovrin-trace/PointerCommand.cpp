#include "tools/hovrin-trace/PointerCommand.h"

#include "core/MotionDifferentiator.h"
#include "core/PointerMapper.h"
#include "core/PointerSmoother.h"
#include "tools/hovrin-trace/CommandInput.h"
#include "tools/hovrin-trace/ErrorReport.h"
#include "tools/hovrin-trace/ExitStatus.h"
#include "tools/hovrin-trace/JsonNumber.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace hovrin::trace {

namespace {

// A frame that lands a rounding error past the last sample still counts, so a 30 s trace at
// 120 fps gives 3601 frames whatever the decimal timestamps round to.
constexpr double frameSlack = 1e-9;
// The application stops the pointer once no sample has come for longer than this, and its
// frames move nothing until the next one.
constexpr double sampleTimeout = 1.5;
// Frame indices are counted in a double, exact and stepping by one up to here.
constexpr double maxFrames = 4503599627370496.0; // 2^52

// The index of the first frame at or after time t, on the grid first + k / fps.
double firstFrameFrom(double t, double first, double fps) {
    double k = std::ceil((t - first) * fps);
    // The product rounds: settle on the exact frame with the same test the feeding uses.
    if (k > 0 && first + (k - 1) / fps >= t)
        --k;
    if (first + k / fps < t)
        ++k;
    return k;
}

void appendFrame(std::string& line, double t, Vec2 d) {
    line += R"({"t":)";
    appendJsonNumber(line, t);
    line += R"(,"dx":)";
    appendJsonNumber(line, d.x);
    line += R"(,"dy":)";
    appendJsonNumber(line, d.y);
    line += "}\n";
}

} // namespace

int runPointer(const CommandLine& options, std::istream& in, std::ostream& out, std::ostream& err) {
    const auto input = readCommandInput(options, in, err);
    if (!input)
        return exitBadInput;

    const PointerSettings& settings = input->settings.pointer;
    const auto& samples = input->samples;
    if (samples.empty())
        return finishOutput(out, err);

    const double first = samples.front().timestamp;
    const double frames = (samples.back().timestamp - first) * options.fps;
    const double dt = 1 / options.fps;
    // Timestamps near the ends of the double range can still be more than its width apart.
    if (!(frames <= maxFrames))
        return reportError(err, "the trace's time span is too large to step through");

    MotionDifferentiator differentiator;
    PointerSmoother smoother;
    std::size_t next = 0;
    std::optional<double> newestSample;
    std::string line;
    // Frame times are computed from the index, not summed, so they do not drift.
    for (double k = 0; k <= frames + frameSlack;) {
        const double now = first + k / options.fps;
        // In file order: a sample stamped earlier than the one before it is fed right after it.
        for (; next < samples.size() && samples[next].timestamp <= now; ++next) {
            const MotionSample& sample = samples[next];
            newestSample = std::max(newestSample.value_or(sample.timestamp), sample.timestamp);
            if (const auto rates = differentiator.push(sample))
                smoother.setTarget(PointerMapper::cursorVelocity(*rates, settings),
                                   sample.timestamp);
        }
        if (newestSample && now - *newestSample > sampleTimeout) {
            // Stopped: no frames until the one that takes the next sample.
            smoother.reset();
            if (next == samples.size())
                break;
            k = std::max(k + 1, firstFrameFrom(samples[next].timestamp, first, options.fps));
            continue;
        }
        line.clear();
        appendFrame(line, now, smoother.step(now, dt, settings.smoothing));
        out << line;
        ++k;
    }
    return finishOutput(out, err);
}

} // namespace hovrin::trace
