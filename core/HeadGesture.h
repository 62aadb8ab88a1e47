/*
 * Ties each gesture to a text name and to one bit of a set, both derived from the enumerator's
 * numeric value. That value indexes the name table and is also the shift that makes the bit, so
 * the enumerators must stay numbered from zero without gaps. Parsing a name runs the table
 * backwards by trying each gesture in turn.
 */
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace hovrin {

enum class HeadGesture : std::uint8_t { nod, shake, tiltLeft, tiltRight };

namespace HeadGestures {
inline constexpr std::array<HeadGesture, 4> allCases{HeadGesture::nod, HeadGesture::shake,
                                                     HeadGesture::tiltLeft, HeadGesture::tiltRight};
}

constexpr std::string_view rawValue(HeadGesture g) {
    // Must follow the enumerators' order: tiltLeft is 2 and so picks the third name.
    constexpr std::array<std::string_view, 4> names{"nod", "shake", "tiltLeft", "tiltRight"};
    return names[static_cast<std::size_t>(g)];
}

// Raw values are case-sensitive; anything else gives nothing.
constexpr std::optional<HeadGesture> headGestureFromRawValue(std::string_view raw) {
    for (HeadGesture g : HeadGestures::allCases)
        if (rawValue(g) == raw)
            return g;
    return std::nullopt;
}

// A set of gestures as bits: passed with every sample, so it must not allocate.
class HeadGestureSet {
public:
    constexpr HeadGestureSet() = default;
    constexpr HeadGestureSet(std::initializer_list<HeadGesture> gestures) {
        for (HeadGesture g : gestures)
            insert(g);
    }
    static constexpr HeadGestureSet all() {
        return {HeadGesture::nod, HeadGesture::shake, HeadGesture::tiltLeft,
                HeadGesture::tiltRight};
    }

    constexpr bool contains(HeadGesture g) const { return (m_bits & bit(g)) != 0; }
    constexpr void insert(HeadGesture g) { m_bits = static_cast<std::uint8_t>(m_bits | bit(g)); }
    constexpr void erase(HeadGesture g) {
        m_bits = static_cast<std::uint8_t>(m_bits & ~bit(g));
    }
    constexpr bool empty() const { return m_bits == 0; }
    friend constexpr bool operator==(HeadGestureSet, HeadGestureSet) = default;

private:
    static constexpr std::uint8_t bit(HeadGesture g) {
        // One byte has room for eight gestures. With nod as 1 and tiltLeft as 1 << 2 = 4, a set of
        // both holds 5.
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(g));
    }
    std::uint8_t m_bits = 0;
};

} // namespace hovrin
