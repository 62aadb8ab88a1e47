#pragma once

#include "app/Platform/LogSink.h"

namespace hovrin {

// Sends each line to the systemd journal with SYSLOG_IDENTIFIER=hovrin and the category in
// HOVRIN_CATEGORY, so `journalctl -t hovrin HOVRIN_CATEGORY=app` selects one category.
class JournalLogSink : public LogSink {
public:
    void write(LogLevel level, std::string_view category, std::string_view message) override;

    // True when this system runs systemd or its journal socket is there.
    static bool journalAvailable();
    // The syslog priority for a level (LOG_DEBUG … LOG_CRIT).
    static int priority(LogLevel level);
};

} // namespace hovrin
