/*
 * Reads a settings document from the input and prints it again through the encoder. Reading and
 * decoding both finish before anything is written, so a document that is refused leaves the output
 * empty.
 */
#include "tools/hovrin-trace/SettingsCommand.h"

#include "tools/hovrin-trace/ErrorReport.h"
#include "tools/hovrin-trace/SettingsLoader.h"

namespace hovrin::trace {

int runSettings(std::istream& in, std::ostream& out, std::ostream& err) {
    const auto text = readAll(in);
    if (!text)
        return reportError(err, "the settings document could not be read");
    const auto settings = decodeSettings(*text);
    if (const auto* error = std::get_if<SettingsError>(&settings))
        return reportError(err, error->message);
    out << std::get<AppSettings>(settings).encode() << '\n';
    return finishOutput(out, err);
}

} // namespace hovrin::trace
