/*
 * Lists what the user can do to trigger an action, and declares the conversions to text and to
 * head gestures.
 */
#pragma once

#include "core/HeadGesture.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hovrin {

// What the user did. Raw values are persisted.
enum class Trigger : std::uint8_t {
    stemSingle,
    stemDouble,
    stemTriple,
    nod,
    shake,
    tiltLeft,
    tiltRight,
    dwell
};

namespace Triggers {
// Has to list every enumerator: count comes from it and sizes the name table in Trigger.cpp, where
// a new trigger also needs a row.
inline constexpr std::array<Trigger, 8> allCases{
    Trigger::stemSingle, Trigger::stemDouble, Trigger::stemTriple, Trigger::nod,
    Trigger::shake,      Trigger::tiltLeft,   Trigger::tiltRight,  Trigger::dwell};
inline constexpr std::size_t count = allCases.size();

std::string_view rawValue(Trigger t);
std::optional<Trigger> fromRawValue(std::string_view raw);
std::string_view displayName(Trigger t);
bool isStem(Trigger t);
std::optional<HeadGesture> headGesture(Trigger t);
Trigger fromHeadGesture(HeadGesture g);
} // namespace Triggers

} // namespace hovrin
