#pragma once

class QCoreApplication;

namespace hovrin {

// Makes SIGINT and SIGTERM end the application's event loop normally, so the quit steps run
// as they do for the menu's Quit. The handler only writes a byte to a pipe; the loop reads it.
// Main thread; later calls do nothing.
void quitOnTerminationSignals(QCoreApplication& app);

} // namespace hovrin
