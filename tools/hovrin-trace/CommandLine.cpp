/*
 * Turns the program's arguments into one of three results: a command to run, a request for help,
 * or a usage error with its message. The first argument picks the subcommand; one pass from left
 * to right then checks each option against that subcommand before taking its value. Parsing stops
 * at the first problem, so a help flag counts only if what stands before it was accepted. No file
 * is opened here; the settings path is just carried along.
 */
#include "tools/hovrin-trace/CommandLine.h"

#include <charconv>
#include <cmath>

namespace hovrin::trace {

namespace {

constexpr std::string_view usage =
    R"(usage: hovrin-trace gestures [--settings FILE] [--enable GESTURES]
       hovrin-trace pointer [--settings FILE] [--fps RATE]
       hovrin-trace settings
       hovrin-trace --help

Runs the Hovrin core on a head-motion trace read from standard input: CSV with the header
timestamp,yaw,pitch,roll, then one sample a line (seconds, radians). Prints one JSON object
a line.

  gestures   every detected head gesture: gesture, startTime, time, magnitude (degrees)
  pointer    the pointer displacement of every frame: t, dx, dy (points)
  settings   reads a settings document (JSON) from standard input instead and prints it
             brought to the current version

  --settings FILE   settings document to run with (default: the built-in defaults)
  --enable LIST     gestures to detect, comma-separated from nod,shake,tiltLeft,tiltRight
                    (default: the ones the settings bind to an action)
  --fps RATE        frames per second, above 0 and at most 1000 (default 120)

Exit status: 0 on success; 2 for a usage error or input that cannot be used, in which case
nothing is printed on standard output.
)";

bool isHelp(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

// A new subcommand needs its name here and in nameOf, and its options in accepts.
std::optional<Subcommand> subcommandNamed(std::string_view name) {
    if (name == "gestures")
        return Subcommand::gestures;
    if (name == "pointer")
        return Subcommand::pointer;
    if (name == "settings")
        return Subcommand::settings;
    return std::nullopt;
}

// Each piece between commas must name a gesture, or the whole list is refused. In "nod,shake" the
// comma is at 3, so "nod" is looked up and four characters are dropped, leaving "shake". With no
// comma left, substr takes the rest and the loop ends after it.
std::optional<HeadGestureSet> parseGestureList(std::string_view list) {
    HeadGestureSet set;
    for (;;) {
        const std::size_t comma = list.find(',');
        const auto gesture = headGestureFromRawValue(list.substr(0, comma));
        if (!gesture)
            return std::nullopt;
        set.insert(*gesture);
        if (comma == std::string_view::npos)
            return set;
        list.remove_prefix(comma + 1);
    }
}

std::optional<double> parseFps(std::string_view text) {
    double value = 0;
    // from_chars ignores the locale and skips no leading spaces. It stops at the first character
    // that does not fit, so the test on `end` is what refuses "60fps". It also reads "inf", which
    // then fails the upper limit.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    // Written so that NaN fails too.
    if (!(value > 0 && value <= CommandLine::maxFps))
        return std::nullopt;
    return value;
}

// Which options each subcommand takes.
bool accepts(Subcommand command, std::string_view option) {
    // Written as an exclusion, so a newly added subcommand takes --settings unless it is ruled out
    // here.
    if (option == "--settings")
        return command != Subcommand::settings;
    if (option == "--enable")
        return command == Subcommand::gestures;
    if (option == "--fps")
        return command == Subcommand::pointer;
    // Stray words that are not options end here too; the caller tells them apart by the missing
    // dash.
    return false;
}

// The reverse of subcommandNamed, for messages. The switch has no default, so compilers can warn
// when a subcommand is missing from it.
std::string_view nameOf(Subcommand command) {
    switch (command) {
    case Subcommand::gestures:
        return "gestures";
    case Subcommand::pointer:
        return "pointer";
    case Subcommand::settings:
        return "settings";
    }
    return "";
}

} // namespace

ParsedCommandLine parseCommandLine(std::span<const std::string_view> args) {
    if (args.empty())
        return UsageError{"no subcommand given"};
    if (isHelp(args[0]))
        return HelpRequest{};
    const auto subcommand = subcommandNamed(args[0]);
    if (!subcommand)
        return UsageError{"unknown subcommand '" + std::string(args[0]) + "'"};

    CommandLine result;
    result.subcommand = *subcommand;
    // The rate has a default and no unset state, so a repeated --fps cannot be seen from the value
    // itself, as it can with the two optional fields.
    bool fpsGiven = false;

    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Looks only at arguments in option position. A value is consumed together with its
        // option, so "--settings --help" names a file called --help.
        if (isHelp(arg))
            return HelpRequest{};

        // Both "--fps 60" and "--fps=60".
        std::string_view option = arg;
        std::optional<std::string_view> value;
        // Splits at the first equals sign: "--settings=a=b" gives the value "a=b". An argument
        // without the two dashes stays whole, so the error shows it as typed.
        if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
            option = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        if (!accepts(result.subcommand, option)) {
            if (!option.starts_with("-"))
                return UsageError{"unexpected argument '" + std::string(arg) + "'"};
            return UsageError{"'" + std::string(nameOf(result.subcommand)) + "' has no option '" +
                              std::string(option) + "'"};
        }
        // An empty value differs from a missing one: "--fps=" does not take the next argument and
        // is refused later by parseFps. Otherwise the value is the next argument, and advancing
        // `i` keeps the loop from reading it as an option.
        if (!value) {
            if (i + 1 == args.size())
                return UsageError{std::string(option) + " needs a value"};
            value = args[++i];
        }

        // A repeated option is refused rather than guessed at: "--enable nod --enable shake"
        // could mean either the last list or both.
        const auto twice = [&] { return UsageError{std::string(option) + " is given twice"}; };
        if (option == "--settings") {
            if (result.settingsPath)
                return twice();
            if (value->empty())
                return UsageError{"--settings needs a file name"};
            result.settingsPath = std::string(*value);
        } else if (option == "--enable") {
            if (result.enabled)
                return twice();
            const auto set = parseGestureList(*value);
            if (!set)
                return UsageError{"--enable takes a comma-separated list of nod, shake, "
                                  "tiltLeft and tiltRight, not '" +
                                  std::string(*value) + "'"};
            result.enabled = *set;
        } else if (option == "--fps") {
            if (fpsGiven)
                return twice();
            const auto fps = parseFps(*value);
            if (!fps)
                return UsageError{"--fps takes a number above 0 and at most 1000, not '" +
                                  std::string(*value) + "'"};
            result.fps = *fps;
            fpsGiven = true;
        }
    }
    return result;
}

std::string_view usageText() {
    return usage;
}

} // namespace hovrin::trace
