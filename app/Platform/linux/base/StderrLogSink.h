#pragma once

#include "app/Platform/LogSink.h"

#include <cstdio>
#include <mutex>

namespace hovrin {

// One line per message, "hovrin[category] level: message" ("hovrin level: message" for the
// plain system log), for runs without a journal.
class StderrLogSink : public LogSink {
public:
    // The stream is for tests; the default is stderr.
    explicit StderrLogSink(std::FILE* stream = stderr) : m_stream(stream) {}

    void write(LogLevel level, std::string_view category, std::string_view message) override;

private:
    std::mutex m_mutex;
    std::FILE* m_stream;
};

} // namespace hovrin
