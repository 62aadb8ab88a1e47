/*
 * Stores log entries in memory in the order they arrive and answers questions about them. One
 * mutex guards the list in every method, so writers and readers may be on different threads, and
 * readers get copies.
 */
#include "app/Platform/sim/CapturingLogSink.h"

namespace hovrin {

void CapturingLogSink::write(LogLevel level, std::string_view category, std::string_view message) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back(Entry{level, std::string(category), std::string(message)});
}

std::vector<CapturingLogSink::Entry> CapturingLogSink::entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::vector<std::string> CapturingLogSink::lines() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> result;
    result.reserve(m_entries.size());
    for (const auto& entry : m_entries) {
        result.push_back(entry.message);
    }
    return result;
}

std::vector<std::string> CapturingLogSink::lines(std::string_view category) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> result;
    for (const auto& entry : m_entries) {
        if (entry.category == category) {
            result.push_back(entry.message);
        }
    }
    return result;
}

// Takes no lock itself: count() does, and the mutex is not recursive.
bool CapturingLogSink::contains(std::string_view text) const {
    return count(text) > 0;
}

// Counts messages, not occurrences: "a a" adds one for "a". An empty `text` matches every message.
std::size_t CapturingLogSink::count(std::string_view text) const {
    std::lock_guard lock(m_mutex);
    std::size_t found = 0;
    for (const auto& entry : m_entries) {
        if (entry.message.find(text) != std::string::npos) {
            ++found;
        }
    }
    return found;
}

void CapturingLogSink::clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

} // namespace hovrin
