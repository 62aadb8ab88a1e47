/*
 * Writes messages under the program's name and returns the matching exit status, so a command can
 * report and return in one statement.
 */
#include "tools/hovrin-trace/ErrorReport.h"

#include "tools/hovrin-trace/ExitStatus.h"

namespace hovrin::trace {

int reportError(std::ostream& err, std::string_view message) {
    err << "hovrin-trace: " << message << '\n';
    return exitBadInput;
}

int reportError(std::ostream& err, const TraceError& error) {
    err << "hovrin-trace: trace line " << error.line << ": " << error.message << '\n';
    return exitBadInput;
}

int finishOutput(std::ostream& out, std::ostream& err) {
    // A buffered write may fail only at the flush, and a stream that failed earlier stays failed,
    // so this one test covers both.
    if (out.flush())
        return exitOk;
    err << "hovrin-trace: could not write the output\n";
    return exitOutputFailed;
}

} // namespace hovrin::trace
