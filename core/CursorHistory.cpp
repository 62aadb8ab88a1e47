/*
 * Keeps the latest pointer positions in a ring and looks them up by time. The buffer grows to its
 * capacity, then append() overwrites from m_head on.
 */
#include "core/CursorHistory.h"

#include <algorithm>

namespace hovrin {

// At least 1, so that append() always has an entry to overwrite.
CursorHistory::CursorHistory(int capacity) : m_capacity(std::max(1, capacity)) {
    m_buffer.reserve(static_cast<std::size_t>(m_capacity));
}

void CursorHistory::append(Vec2 position, double time) {
    if (m_buffer.size() < static_cast<std::size_t>(m_capacity)) {
        m_buffer.push_back({time, position});
        return;
    }
    m_buffer[m_head] = {time, position};
    m_head = (m_head + 1) % m_buffer.size();
}

std::optional<Vec2> CursorHistory::position(double time) const {
    if (m_buffer.empty())
        return std::nullopt;
    const std::size_t count = m_buffer.size();
    auto at = [&](std::size_t i) -> const Entry& { return m_buffer[(m_head + i) % count]; };

    Vec2 answer = at(0).position;
    for (std::size_t i = 1; i < count; ++i) {
        const Entry& entry = at(i);
        // Stopping here relies on times appended in rising order.
        if (!(time >= entry.time))
            break;
        answer = entry.position;
    }
    return answer;
}

void CursorHistory::removeAll() {
    m_buffer.clear();
    // Refilling starts with push_back, so the oldest entry is at index 0 again.
    m_head = 0;
}

} // namespace hovrin
