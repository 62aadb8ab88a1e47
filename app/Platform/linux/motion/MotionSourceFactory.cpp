/*
 * Turns a setting string into a head motion source in two steps: the text is parsed into a choice,
 * then the choice is built. A bad value or an unusable trace ends in an error log line and a
 * NoMotionSource, so callers get an object on these paths too. The environment entry point only
 * supplies the string and follows the same route.
 */
#include "app/Platform/linux/motion/MotionSourceFactory.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/base/BoundedFile.h"
#include "app/Platform/linux/motion/NoMotionSource.h"
#include "app/Platform/linux/motion/ReplayMotionSource.h"
#include "app/Platform/linux/motion/UdpMotionSource.h"
#include "core/TraceFormat.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace hovrin {

namespace {

constexpr std::string_view variable = "HOVRIN_MOTION_SOURCE";

// The kind keeps its default, none; the non-empty problem is what tells a bad value from a plain
// "none".
MotionSourceChoice unusable(std::string problem) {
    MotionSourceChoice choice;
    choice.problem = std::move(problem);
    return choice;
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Regular files only: a device (/dev/zero) never ends and a FIFO blocks until a writer comes.
// BoundedFile opens without blocking and looks at the file before reading a byte.
std::optional<std::string> readTrace(const std::string& path, std::string& problem) {
    BoundedFile file = BoundedFile::read(path, maxTraceBytes);
    // Tested ahead of the general case, whose strerror text would only say that an argument is
    // invalid.
    if (file.error == EINVAL) {
        problem = "it is not a regular file";
        return std::nullopt;
    }
    if (!file.ok()) {
        problem = std::strerror(file.error);
        return std::nullopt;
    }
    // A cut-off trace is refused whole, since its beginning alone might still parse and replay as
    // if complete.
    if (file.truncated) {
        problem = "it is larger than " + std::to_string(maxTraceBytes / (1024 * 1024)) + " MB";
        return std::nullopt;
    }
    return std::move(file.text);
}

std::unique_ptr<HeadphoneMotionManager> none(std::string_view why) {
    Diagnostics::log().error(std::string(variable) + ": " + std::string(why) +
                             "; head motion is off");
    return std::make_unique<NoMotionSource>();
}

} // namespace

MotionSourceChoice parseMotionSourceChoice(std::string_view value) {
    if (value.empty() || value == "udp") {
        return MotionSourceChoice{
            MotionSourceChoice::Kind::udp, UdpMotionSource::defaultPort, {}, {}};
    }
    if (value == "none") {
        return MotionSourceChoice{MotionSourceChoice::Kind::none, 0, {}, {}};
    }
    // Plain "udp" has returned above, so "udp:" with nothing after it is refused here and does not
    // fall back to the default port.
    if (value.starts_with("udp:")) {
        const std::string_view text = value.substr(4);
        unsigned long port = 0;
        // Parsing stops at the first character that is not a digit: for "42x" end points at the x,
        // short of the end of the text, and the value is refused. Signs and leading blanks are not
        // accepted either.
        const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), port);
        const bool digitsOnly = !text.empty() && end == text.data() + text.size();
        // On overflow from_chars still moves end past all the digits, so a 30-digit number passes
        // this test and gets the range message below.
        if (!digitsOnly || (status != std::errc() && status != std::errc::result_out_of_range)) {
            return unusable(inQuotes(text) + " is not a port number");
        }
        if (status == std::errc::result_out_of_range || port == 0 || port > 65535) {
            return unusable("port " + std::string(text) + " is outside 1 to 65535");
        }
        return MotionSourceChoice{
            MotionSourceChoice::Kind::udp, static_cast<std::uint16_t>(port), {}, {}};
    }
    if (value.starts_with("replay:")) {
        // Everything after the prefix is the path, further colons included; whether the file
        // exists only shows when the source is built.
        const std::string_view path = value.substr(7);
        if (path.empty()) {
            return unusable("replay needs a trace file path (replay:PATH)");
        }
        return MotionSourceChoice{MotionSourceChoice::Kind::replay, 0, std::string(path), {}};
    }
    return unusable(inQuotes(value) +
                    " is not understood (expected udp[:PORT], replay:PATH or none)");
}

std::unique_ptr<HeadphoneMotionManager> makeMotionSource(MainLoop& loop, std::string_view value) {
    const MotionSourceChoice choice = parseMotionSourceChoice(value);
    // Must come before the switch: an unusable value also has kind none and would be logged there
    // as a deliberate choice.
    if (!choice.problem.empty()) {
        return none(choice.problem);
    }
    switch (choice.kind) {
    case MotionSourceChoice::Kind::none:
        Diagnostics::log().notice("Head motion source: none");
        return std::make_unique<NoMotionSource>();
    case MotionSourceChoice::Kind::udp: {
        auto source = std::make_unique<UdpMotionSource>(loop, choice.port);
        if (!source->listenError()) {
            Diagnostics::log().notice("Head motion source: UDP on 127.0.0.1:" +
                                      std::to_string(source->port()));
        }
        // A port that cannot be bound stays a UDP source: starting updates reports the error
        // to the service, where the user gets to see it.
        return source;
    }
    case MotionSourceChoice::Kind::replay: {
        std::string problem;
        const auto text = readTrace(choice.path, problem);
        if (!text) {
            return none("cannot read the trace " + inQuotes(choice.path) + ": " + problem);
        }
        // A replay keeps the trace's pace, which a timestamp going back would break.
        TraceParseResult trace = parseTrace(*text, {.rejectBackwardTimestamps = true});
        if (trace.error) {
            return none("the trace " + inQuotes(choice.path) + " is not valid: line " +
                        std::to_string(trace.error->line) + ": " + trace.error->message);
        }
        // Without samples, starting a replay would announce a connection and at once a
        // disconnection, with nothing delivered between.
        if (trace.samples.empty()) {
            return none("the trace " + inQuotes(choice.path) + " has no samples");
        }
        Diagnostics::log().notice("Head motion source: replay of " + inQuotes(choice.path) + " (" +
                                  std::to_string(trace.samples.size()) + " samples)");
        // The samples are moved out here, so the count for the log line has to be read before
        // this.
        return std::make_unique<ReplayMotionSource>(loop, std::move(trace.samples));
    }
    }
    // Every case above returns, so only a kind without a case gets here.
    return none("unknown source");
}

std::unique_ptr<HeadphoneMotionManager> makeMotionSourceFromEnvironment(MainLoop& loop) {
    // getenv needs a terminated string, which a string_view does not promise, hence the temporary.
    // Unset becomes an empty view, so it acts the same as a variable set to nothing.
    const char* value = std::getenv(std::string(variable).c_str());
    return makeMotionSource(loop, value ? std::string_view(value) : std::string_view());
}

} // namespace hovrin
