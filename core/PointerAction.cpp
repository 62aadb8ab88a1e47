/*
 * Holds the fixed tables behind the pointer actions: their full list, their stored and displayed
 * names, and their grouping under titles. Name lookups in both directions go through one table, so
 * a stored name and its label stay side by side. A new action has to be entered in the list, the
 * name table and one of the groups.
 */
#include "core/PointerAction.h"

#include "core/detail/NameTable.h"

namespace hovrin::PointerActions {

using enum PointerAction;

const std::array<PointerAction, count> allCases{
    none,        leftClick,      rightClick,       doubleClick,
    middleClick, toggleDrag,     toggleScrollMode, toggleTracking,
    recenter,    missionControl, appWindows,       previousSpace,
    nextSpace,   back,           forward,          screenshot};

namespace {
// Rows do not state their action, so position alone links them; keep them in the same order as
// allCases.
constexpr detail::NameTable<PointerAction, count> names{{{
    {"none", "Do nothing"},
    {"leftClick", "Left click"},
    {"rightClick", "Right click"},
    {"doubleClick", "Double click"},
    {"middleClick", "Middle click"},
    {"toggleDrag", "Start / drop drag"},
    {"toggleScrollMode", "Toggle scroll mode"},
    {"toggleTracking", "Pause / resume tracking"},
    {"recenter", "Recenter cursor"},
    {"missionControl", "Workspace overview"},
    {"appWindows", "App windows"},
    {"previousSpace", "Previous workspace"},
    {"nextSpace", "Next workspace"},
    {"back", "Back (Alt+Left)"},
    {"forward", "Forward (Alt+Right)"},
    {"screenshot", "Screenshot tool"},
}}};

constexpr std::array<PointerAction, 1> noAction{none};
constexpr std::array<PointerAction, 5> mouse{leftClick, rightClick, doubleClick, middleClick,
                                             toggleDrag};
constexpr std::array<PointerAction, 3> hovrin{toggleScrollMode, toggleTracking, recenter};
constexpr std::array<PointerAction, 7> system{missionControl, appWindows, previousSpace, nextSpace,
                                              back,           forward,    screenshot};
} // namespace

// The groups hold 1, 5, 3 and 7 actions, which together cover the 16 in allCases once each.
const std::array<PointerActionGroup, 4> groups{{
    {"", noAction},
    {"Mouse", mouse},
    {"Hovrin", hovrin},
    {"System", system},
}};

std::string_view rawValue(PointerAction a) {
    return names.raw(a);
}
std::string_view displayName(PointerAction a) {
    return names.displayName(a);
}
std::optional<PointerAction> fromRawValue(std::string_view raw) {
    return names.fromRaw(raw);
}

bool isClick(PointerAction a) {
    // A range test, so it depends on the enumerators from leftClick to toggleDrag being declared
    // together; toggleDrag itself counts as a click.
    return a >= leftClick && a <= toggleDrag;
}

} // namespace hovrin::PointerActions
