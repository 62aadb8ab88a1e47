/*
 * Parses the arguments and hands control to one subcommand, whose return value becomes the exit
 * status. Help goes to standard output, while a usage error goes to standard error along with the
 * usage text.
 */
#include "tools/hovrin-trace/CommandLine.h"
#include "tools/hovrin-trace/ExitStatus.h"
#include "tools/hovrin-trace/GesturesCommand.h"
#include "tools/hovrin-trace/PointerCommand.h"
#include "tools/hovrin-trace/SettingsCommand.h"

#include <iostream>
#include <string_view>
#include <vector>

using namespace hovrin::trace;

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string_view> args(argv + 1, argv + argc);

    const ParsedCommandLine parsed = parseCommandLine(args);
    if (std::holds_alternative<HelpRequest>(parsed)) {
        std::cout << usageText();
        // Flushing here lets a failed write show up in the exit status.
        return std::cout.flush() ? exitOk : exitOutputFailed;
    }
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        std::cerr << "hovrin-trace: " << error->message << "\n\n" << usageText();
        return exitBadInput;
    }

    // std::get throws on any other alternative, so the help and error cases must return first.
    const CommandLine& options = std::get<CommandLine>(parsed);
    switch (options.subcommand) {
    case Subcommand::gestures:
        return runGestures(options, std::cin, std::cout, std::cerr);
    case Subcommand::pointer:
        return runPointer(options, std::cin, std::cout, std::cerr);
    case Subcommand::settings:
        return runSettings(std::cin, std::cout, std::cerr);
    }
    return exitBadInput;
}
