#pragma once

#include "app/Platform/LogSink.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace hovrin {

// "debug", "info", "notice", "error", "fault".
std::string_view logLevelName(LogLevel level);

// A handle on the application log for one category. Cheap to copy; every call goes to the
// process-wide sink, so a logger taken before a test swaps the sink still lands in the new one.
class Logger {
public:
    explicit Logger(std::string category) : m_category(std::move(category)) {}

    void debug(std::string_view message) const { write(LogLevel::debug, message); }
    void info(std::string_view message) const { write(LogLevel::info, message); }
    void notice(std::string_view message) const { write(LogLevel::notice, message); }
    void error(std::string_view message) const { write(LogLevel::error, message); }
    void fault(std::string_view message) const { write(LogLevel::fault, message); }

    void write(LogLevel level, std::string_view message) const;
    const std::string& category() const { return m_category; }

private:
    std::string m_category;
};

// The one logging object of the process. The sink is chosen once, on first use: the systemd
// journal when it is there, stderr otherwise.
class Diagnostics {
public:
    // The application's own category, "app".
    static const Logger& log();
    // The plain system log: no category.
    static const Logger& systemLog();

    // The sink in use now (never null).
    static std::shared_ptr<LogSink> sink();
    // Replaces the sink and returns the previous one; for tests. A null sink restores the default.
    static std::shared_ptr<LogSink> setSink(std::shared_ptr<LogSink> sink);
};

} // namespace hovrin
