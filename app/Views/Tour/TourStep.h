#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace hovrin {

// The five pages of the guided tour; the controller stores the number.
enum class TourStep { welcome = 0, permissions = 1, connect = 2, tryIt = 3, done = 4 };

namespace TourSteps {

inline constexpr std::array<TourStep, 5> allCases{
    TourStep::welcome, TourStep::permissions, TourStep::connect, TourStep::tryIt, TourStep::done};

// 0 to 4 give that step; every other number gives none.
constexpr std::optional<TourStep> fromNumber(long long number) {
    if (number < 0 || number > 4) {
        return std::nullopt;
    }
    return static_cast<TourStep>(number);
}

constexpr int number(TourStep step) {
    return static_cast<int>(step);
}

// What the tour shows for a stored number: out of range reads as the welcome page.
constexpr TourStep displayed(long long number) {
    return fromNumber(number).value_or(TourStep::welcome);
}

// The case name, as the snapshot files carry it ("tryIt").
std::string_view name(TourStep step);
// The progress label above the page ("Step 2 of 3").
std::string_view progressLabel(TourStep step);

} // namespace TourSteps

} // namespace hovrin
