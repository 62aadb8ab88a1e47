#include "app/Platform/linux/base/StderrLogSink.h"

#include "app/Platform/Diagnostics.h"

#include <string>

namespace hovrin {

void StderrLogSink::write(LogLevel level, std::string_view category, std::string_view message) {
    std::string line = "hovrin";
    if (!category.empty()) {
        line += '[';
        line += category;
        line += ']';
    }
    line += ' ';
    line += logLevelName(level);
    line += ": ";
    line += message;
    line += '\n';
    // One fwrite per line under the lock, so lines from several threads never interleave.
    std::lock_guard lock(m_mutex);
    std::fwrite(line.data(), 1, line.size(), m_stream);
    std::fflush(m_stream);
}

} // namespace hovrin
