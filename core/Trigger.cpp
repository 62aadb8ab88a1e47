#include "core/Trigger.h"

namespace hovrin::Triggers {

namespace {
struct Row {
    std::string_view raw;
    std::string_view displayName;
};
constexpr std::array<Row, count> rows{{
    {"stemSingle", "Press stem once"},
    {"stemDouble", "Press stem twice"},
    {"stemTriple", "Press stem three times"},
    {"nod", "Nod"},
    {"shake", "Shake head"},
    {"tiltLeft", "Tilt head left"},
    {"tiltRight", "Tilt head right"},
    {"dwell", "Hover (rest the pointer)"},
}};
const Row& row(Trigger t) { return rows[static_cast<std::size_t>(t)]; }
} // namespace

std::string_view rawValue(Trigger t) { return row(t).raw; }
std::string_view displayName(Trigger t) { return row(t).displayName; }

std::optional<Trigger> fromRawValue(std::string_view raw) {
    for (Trigger t : allCases)
        if (rawValue(t) == raw)
            return t;
    return std::nullopt;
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
    return Trigger::nod;
}

} // namespace hovrin::Triggers
