/*
 * Ties each trigger to its stored name and display text, both looked up in one table, and converts
 * between head triggers and head gestures.
 */
#include "core/Trigger.h"

#include "core/detail/NameTable.h"

namespace hovrin::Triggers {

namespace {
// Rows are in the order of the enum. The first string of each is persisted, so changing it orphans
// stored values; the second is only shown.
constexpr detail::NameTable<Trigger, count> names{{{
    {"stemSingle", "Press stem once"},
    {"stemDouble", "Press stem twice"},
    {"stemTriple", "Press stem three times"},
    {"nod", "Nod"},
    {"shake", "Shake head"},
    {"tiltLeft", "Tilt head left"},
    {"tiltRight", "Tilt head right"},
    {"dwell", "Hover (rest the pointer)"},
}}};
} // namespace

std::string_view rawValue(Trigger t) {
    return names.raw(t);
}
std::string_view displayName(Trigger t) {
    return names.displayName(t);
}
std::optional<Trigger> fromRawValue(std::string_view raw) {
    return names.fromRaw(raw);
}

bool isStem(Trigger t) {
    return t == Trigger::stemSingle || t == Trigger::stemDouble || t == Trigger::stemTriple;
}

std::optional<HeadGesture> headGesture(Trigger t) {
    switch (t) {
    case Trigger::nod:
        return HeadGesture::nod;
    case Trigger::shake:
        return HeadGesture::shake;
    case Trigger::tiltLeft:
        return HeadGesture::tiltLeft;
    case Trigger::tiltRight:
        return HeadGesture::tiltRight;
    // Stem presses and dwell have no head gesture.
    default:
        return std::nullopt;
    }
}

Trigger fromHeadGesture(HeadGesture g) {
    switch (g) {
    case HeadGesture::nod:
        return Trigger::nod;
    case HeadGesture::shake:
        return Trigger::shake;
    case HeadGesture::tiltLeft:
        return Trigger::tiltLeft;
    case HeadGesture::tiltRight:
        return Trigger::tiltRight;
    }
    // Every case above returns, so this serves only a value outside those four, such as one made
    // by a cast.
    return Trigger::nod;
}

} // namespace hovrin::Triggers
