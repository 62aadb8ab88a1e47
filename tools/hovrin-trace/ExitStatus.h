#pragma once

namespace hovrin::trace {

enum ExitStatus : int {
    exitOk = 0,
    // Standard output could not be written (a full disk, a closed pipe).
    exitOutputFailed = 1,
    // Bad arguments, or input that cannot be read: nothing valid was printed.
    exitBadInput = 2,
};

} // namespace hovrin::trace
