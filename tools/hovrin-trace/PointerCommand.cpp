#include "tools/hovrin-trace/PointerCommand.h"

#include "core/MotionDifferentiator.h"
#include "core/PointerMapper.h"
#include "core/PointerSmoother.h"
#include "tools/hovrin-trace/CommandInput.h"
#include "tools/hovrin-trace/ErrorReport.h"
#include "tools/hovrin-trace/ExitStatus.h"
#include "tools/hovrin-trace/JsonNumber.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace hovrin::trace {

namespace {

// A frame that lands a rounding error past the last sample still counts, so a 30 s trace at
// 120 fps gives 3601 frames whatever the decimal timestamps round to.
constexpr double frameSlack = 1e-9;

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
    if (!std::isfinite(frames))
        return reportError(err, "the trace's time span is too large to step through");

    MotionDifferentiator differentiator;
    PointerSmoother smoother;
    std::size_t next = 0;
    std::string line;
    // Frame times are computed from the index, not summed, so they do not drift. The index
    // stays an integer counter compared as a double: nothing converts a huge span to an int.
    for (std::uint64_t k = 0; static_cast<double>(k) <= frames + frameSlack; ++k) {
        const double now = first + static_cast<double>(k) / options.fps;
        // In file order: a sample stamped earlier than the one before it is fed right after it.
        for (; next < samples.size() && samples[next].timestamp <= now; ++next) {
            const MotionSample& sample = samples[next];
            if (const auto rates = differentiator.push(sample))
                smoother.setTarget(PointerMapper::cursorVelocity(*rates, settings),
                                   sample.timestamp);
        }
        line.clear();
        appendFrame(line, now, smoother.step(now, dt, settings.smoothing));
        out << line;
    }
    return finishOutput(out, err);
}

} // namespace hovrin::trace
