#pragma once

#include "app/Platform/LogSink.h"

#include <string>

namespace hovrin {

// Sends each line to the systemd journal with SYSLOG_IDENTIFIER=hovrin and the category in
// HOVRIN_CATEGORY, so `journalctl -t hovrin HOVRIN_CATEGORY=app` selects one category.
// Speaks the journal's native datagram protocol itself and never waits: a journal that is
// gone, stuck or full loses the line rather than the caller's time.
class JournalLogSink : public LogSink {
public:
    static constexpr const char* defaultSocket = "/run/systemd/journal/socket";

    explicit JournalLogSink(std::string socketPath = defaultSocket);
    ~JournalLogSink() override;
    JournalLogSink(const JournalLogSink&) = delete;
    JournalLogSink& operator=(const JournalLogSink&) = delete;

    void write(LogLevel level, std::string_view category, std::string_view message) override;

    // True when this system runs systemd or its journal socket is there.
    static bool journalAvailable();
    // The syslog priority for a level (LOG_DEBUG … LOG_CRIT).
    static int priority(LogLevel level);
    // One entry in the native protocol: each field as its name, a newline, its length as a
    // little-endian 64-bit number, the bytes and a newline, so any byte may appear in a value.
    static std::string entry(LogLevel level, std::string_view category, std::string_view message);

private:
    std::string m_socketPath;
    int m_socket = -1;
};

} // namespace hovrin
