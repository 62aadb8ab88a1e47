// Writes the demo head-motion trace (CSV: timestamp,yaw,pitch,roll; seconds, radians) to
// standard output. share/demo-trace.csv is its output at the default rate.

#include "tools/make-demo-trace/DemoChoreography.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view usage = "usage: make-demo-trace [--rate HZ]\n"
                                   "Writes the demo head-motion trace to standard output.\n"
                                   "  --rate HZ   samples per second, 5 to 1000 (default 25)\n";

// Below 4 Hz every interval would exceed the 0.25 s the core accepts between samples.
constexpr double minRate = 5;
constexpr double maxRate = 1000;

std::optional<double> parseRate(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    if (!(value >= minRate && value <= maxRate))
        return std::nullopt;
    return value;
}

// Fixed decimals rather than the shortest form: a last-bit difference between maths
// libraries then cannot change the checked-in file.
void appendFixed(std::string& out, double value, int decimals) {
    const double unit = std::pow(10.0, -decimals);
    if (std::abs(value) < unit / 2)
        value = 0; // no "-0.00000000"
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, ec == std::errc{} ? end : buffer);
}

} // namespace

int main(int argc, char** argv) {
    double rate = 25;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage.data(), stdout);
            return 0;
        }
        std::optional<double> parsed;
        if (arg == "--rate" && i + 1 < argc)
            parsed = parseRate(argv[++i]);
        else if (arg.starts_with("--rate="))
            parsed = parseRate(arg.substr(7));
        if (!parsed) {
            std::fprintf(stderr, "make-demo-trace: bad argument '%s'\n%s", argv[i], usage.data());
            return 2;
        }
        rate = *parsed;
    }

    const hovrin::demo::DemoChoreography choreography;
    std::string out = "timestamp,yaw,pitch,roll\n";
    // The sample time comes from the index, so it does not drift by summing 1/rate.
    for (std::uint32_t k = 0; k / rate <= choreography.duration + 1e-9; ++k) {
        const hovrin::MotionSample s = choreography.sampleAt(k / rate);
        appendFixed(out, s.timestamp, 6);
        for (double angle : {s.yaw, s.pitch, s.roll}) {
            out += ',';
            appendFixed(out, angle, 8);
        }
        out += '\n';
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::fputs("make-demo-trace: could not write the trace\n", stderr);
        return 1;
    }
    return 0;
}
