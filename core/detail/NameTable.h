#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace hovrin::detail {

// The persisted raw value and the display name of every case of an enum whose cases count up
// from 0, one row a case in that order.
template <typename Enum, std::size_t N> class NameTable {
public:
    struct Row {
        std::string_view raw;
        std::string_view displayName;
    };

    constexpr explicit NameTable(const std::array<Row, N>& rows) : m_rows(rows) {}

    constexpr std::string_view raw(Enum e) const { return row(e).raw; }
    constexpr std::string_view displayName(Enum e) const { return row(e).displayName; }

    // Raw values are case-sensitive; anything else gives nothing.
    constexpr std::optional<Enum> fromRaw(std::string_view raw) const {
        for (std::size_t i = 0; i < N; ++i)
            if (m_rows[i].raw == raw)
                return static_cast<Enum>(i);
        return std::nullopt;
    }

private:
    constexpr const Row& row(Enum e) const { return m_rows[static_cast<std::size_t>(e)]; }

    std::array<Row, N> m_rows;
};

} // namespace hovrin::detail
