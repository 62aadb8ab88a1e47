#pragma once

#include "core/Vec2.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace hovrin {

// Fixed-capacity ring of timed pointer positions. Room for every entry is reserved up front,
// so appends never allocate.
class CursorHistory {
public:
    explicit CursorHistory(int capacity);

    int capacity() const { return m_capacity; }
    std::size_t size() const { return m_buffer.size(); }

    void append(Vec2 position, double time);
    // The newest position recorded at or before `time`; the oldest one when `time` precedes
    // every entry; nullopt only when empty.
    std::optional<Vec2> position(double time) const;
    void removeAll();

private:
    struct Entry {
        double time;
        Vec2 position;
    };

    std::vector<Entry> m_buffer;
    std::size_t m_head = 0; // once full: the oldest entry, the next to overwrite
    int m_capacity;
};

} // namespace hovrin
