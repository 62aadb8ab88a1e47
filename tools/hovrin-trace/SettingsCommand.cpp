/*
 * Reads a settings document from the stream, decodes and migrates it, and prints it encoded again.
 * Each failure returns before anything is written to out.
 */
#include "tools/hovrin-trace/SettingsCommand.h"

#include "tools/hovrin-trace/BoundedInput.h"
#include "tools/hovrin-trace/ErrorReport.h"
#include "tools/hovrin-trace/SettingsLoader.h"

namespace hovrin::trace {

int runSettings(std::istream& in, std::ostream& out, std::ostream& err) {
    const BoundedText input = readStream(in, maxSettingsBytes);
    if (!input.ok())
        return reportError(err, "cannot read the settings document: " + input.problem);
    const auto settings = decodeSettings(input.text);
    if (const auto* error = std::get_if<SettingsError>(&settings))
        return reportError(err, error->message);
    // finishOutput flushes, so a failed write shows in the exit status.
    out << std::get<AppSettings>(settings).encode() << '\n';
    return finishOutput(out, err);
}

} // namespace hovrin::trace
