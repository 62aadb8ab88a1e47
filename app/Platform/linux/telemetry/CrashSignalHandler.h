#pragma once

#include <string>

namespace hovrin {

// The process's fatal-signal handler (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), run on an
// alternate stack. It writes one small crash report to a path fixed at installation, using only
// async-signal-safe calls, then restores the previous handlers and lets the signal take its
// default course (a core dump where the user allows one). One installation per process.
namespace CrashSignalHandler {

// `reportPath`: the file to create on a crash; `imageLines`: the report's image lines,
// formatted now because nothing may allocate inside the handler. False when it is already
// installed or the alternate stack cannot be set.
bool install(const std::string& reportPath, const std::string& imageLines);
// Replaces the image lines, for libraries loaded or unloaded since; main thread.
void setImageLines(std::string imageLines);
// Puts back the handlers that were there before; nothing is caught afterwards.
void uninstall();
bool installed();

} // namespace CrashSignalHandler

} // namespace hovrin
