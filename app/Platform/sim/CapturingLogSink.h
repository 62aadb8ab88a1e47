#pragma once

#include "app/Platform/LogSink.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace hovrin {

// Keeps every line written to it, for tests that check what was logged.
class CapturingLogSink : public LogSink {
public:
    struct Entry {
        LogLevel level;
        std::string category;
        std::string message;
    };

    void write(LogLevel level, std::string_view category, std::string_view message) override;

    std::vector<Entry> entries() const;
    // The messages alone, in the order written.
    std::vector<std::string> lines() const;
    // The messages of one category, in the order written; "" gives the uncategorized ones the
    // system log gets.
    std::vector<std::string> lines(std::string_view category) const;
    // Whether any message contains `text`.
    bool contains(std::string_view text) const;
    // How many messages contain `text`.
    std::size_t count(std::string_view text) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace hovrin
