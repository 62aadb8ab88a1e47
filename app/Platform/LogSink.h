#pragma once

#include <string_view>

namespace hovrin {

enum class LogLevel { debug, info, notice, error, fault };

// Where log lines end up. Must be safe to call from any thread.
class LogSink {
public:
    virtual ~LogSink() = default;
    // An empty category is the plain system log.
    virtual void write(LogLevel level, std::string_view category, std::string_view message) = 0;
};

} // namespace hovrin
