#include "app/Controller/PointerActionSymbol.h"

#include <array>
#include <cstddef>

namespace hovrin::PointerActions {

std::string_view symbol(PointerAction action) {
    // In the order of the enumeration.
    static constexpr std::array<std::string_view, count> symbols{
        "circle.slash",                   // none
        "cursorarrow.click",              // leftClick
        "contextualmenu.and.cursorarrow", // rightClick
        "cursorarrow.click.2",            // doubleClick
        "computermouse",                  // middleClick
        "hand.draw",                      // toggleDrag
        "arrow.up.and.down",              // toggleScrollMode
        "pause.circle",                   // toggleTracking
        "scope",                          // recenter
        "rectangle.3.group",              // missionControl
        "macwindow.on.rectangle",         // appWindows
        "arrow.left.square",              // previousSpace
        "arrow.right.square",             // nextSpace
        "chevron.backward",               // back
        "chevron.forward",                // forward
        "camera.viewfinder",              // screenshot
    };
    const auto index = static_cast<std::size_t>(action);
    return index < symbols.size() ? symbols[index] : symbols[0];
}

} // namespace hovrin::PointerActions
