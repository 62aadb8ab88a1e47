#pragma once

class QCoreApplication;

namespace hovrin {

// Makes every signal whose default action ends the process without a core dump (SIGINT,
// SIGTERM, SIGHUP when the terminal goes, SIGUSR1, SIGUSR2, SIGALRM, the real-time signals ...)
// end the application's event loop normally instead, so the quit steps run as they do for the
// menu's Quit: a held mouse button is released before the process goes. SIGPIPE is caught and
// dropped, so a write to a closed pipe fails with EPIPE instead of ending the process. A signal
// other than SIGINT and SIGTERM that the process was started with ignored (nohup's SIGHUP) or
// that something else already handles is left as it is. The handler only writes a byte to a
// pipe; the loop reads it. Main thread; later calls do nothing.
void quitOnTerminationSignals(QCoreApplication& app);

} // namespace hovrin
