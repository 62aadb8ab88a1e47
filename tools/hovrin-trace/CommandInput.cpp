/*
 * Gathers a command's settings and samples, stopping at the first failure, which it reports before
 * returning nullopt. The settings are loaded before the stream is touched, and the trace is parsed
 * only once it has been read whole.
 */
#include "tools/hovrin-trace/CommandInput.h"

#include "core/TraceFormat.h"
#include "tools/hovrin-trace/BoundedInput.h"
#include "tools/hovrin-trace/ErrorReport.h"
#include "tools/hovrin-trace/SettingsLoader.h"

namespace hovrin::trace {

std::optional<CommandInput> readCommandInput(const CommandLine& options, std::istream& in,
                                             std::ostream& err) {
    auto settings = loadSettings(options.settingsPath);
    if (const auto* error = std::get_if<SettingsError>(&settings)) {
        reportError(err, error->message);
        return std::nullopt;
    }
    const BoundedText input = readStream(in, maxTraceBytes);
    if (!input.ok()) {
        reportError(err, "cannot read the trace: " + input.problem);
        return std::nullopt;
    }
    TraceParseResult trace = parseTrace(input.text);
    if (trace.error) {
        reportError(err, *trace.error);
        return std::nullopt;
    }
    // The error case has returned above, so the settings are present and can be moved out.
    return CommandInput{std::move(std::get<AppSettings>(settings)), std::move(trace.samples)};
}

} // namespace hovrin::trace
