#pragma once

#include "core/HeadGesture.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace hovrin::trace {

enum class Subcommand { gestures, pointer, settings };

struct CommandLine {
    static constexpr double defaultFps = 120;
    static constexpr double maxFps = 1000;

    Subcommand subcommand = Subcommand::gestures;
    std::optional<std::string> settingsPath;
    // Unset: the gestures the settings bind to an action.
    std::optional<HeadGestureSet> enabled;
    double fps = defaultFps;
};

struct HelpRequest {};

struct UsageError {
    std::string message;
};

using ParsedCommandLine = std::variant<CommandLine, HelpRequest, UsageError>;

// The arguments after the program name.
ParsedCommandLine parseCommandLine(std::span<const std::string_view> args);

std::string_view usageText();

} // namespace hovrin::trace
