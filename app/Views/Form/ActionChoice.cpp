/*
 * Flattens the grouped pointer actions into one list for a picker, keeping the table's order.
 */
#include "app/Views/Form/ActionChoice.h"

#include "app/Controller/PointerActionSymbol.h"

namespace hovrin {

std::vector<ActionChoice> ActionChoice::all() {
    std::vector<ActionChoice> choices;
    for (const PointerActionGroup& group : PointerActions::groups) {
        if (!group.title.empty()) {
            // The action is only a filler here. An entry for a real choice can hold none too, so
            // tell headers apart with isHeader().
            choices.push_back({std::string(group.title), PointerAction::none, {}, {}});
        }
        for (PointerAction action : group.actions) {
            choices.push_back({{},
                               action,
                               std::string(PointerActions::displayName(action)),
                               std::string(PointerActions::symbol(action))});
        }
    }
    return choices;
}

} // namespace hovrin
