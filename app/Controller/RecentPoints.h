#pragma once

#include "core/Vec2.h"

#include <array>
#include <cstddef>

namespace hovrin {

// The last few points the pointer was sent to, newest last; a fixed array, because it changes
// every frame and must not allocate.
class RecentPoints {
public:
    static constexpr std::size_t capacity = 3;

    // Drops the oldest point once full.
    void push(Vec2 point) {
        if (m_count == capacity) {
            for (std::size_t i = 1; i < capacity; ++i)
                m_points[i - 1] = m_points[i];
            m_points[capacity - 1] = point;
            return;
        }
        m_points[m_count++] = point;
    }
    void reset(Vec2 point) {
        m_points[0] = point;
        m_count = 1;
    }
    void clear() { m_count = 0; }

    bool empty() const { return m_count == 0; }
    std::size_t size() const { return m_count; }
    const Vec2* begin() const { return m_points.data(); }
    const Vec2* end() const { return m_points.data() + m_count; }

private:
    std::array<Vec2, capacity> m_points{};
    std::size_t m_count = 0;
};

} // namespace hovrin
