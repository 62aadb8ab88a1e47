#pragma once

#include "core/PointerAction.h"

#include <string>
#include <vector>

namespace hovrin {

// The entries of an action picker, in the order shown: the actions of the untitled first group
// ("Do nothing"), then each titled group as a header followed by its actions.
struct ActionChoice {
    // A section header carries only its title; an action entry has an empty one.
    std::string header;
    PointerAction action = PointerAction::none;
    std::string name;
    std::string symbol;

    bool isHeader() const { return !header.empty(); }

    friend bool operator==(const ActionChoice&, const ActionChoice&) = default;

    static std::vector<ActionChoice> all();
};

} // namespace hovrin
