#pragma once

#include "app/Platform/SystemCursor.h"

#include <string>
#include <string_view>

namespace hovrin {

// The one table that turns what AT-SPI and the X cursor theme call things into the vocabulary
// the probe speaks (the macOS Accessibility roles and actions, and cursor kinds).
class ProbeVocabulary {
public:
    // An AT-SPI role (AtspiRole value) as an "AX" role. Text roles depend on whether the
    // element is editable and multi-line; roles the table does not know give "AXUnknown".
    static std::string roleName(int atspiRole, bool editable, bool multiLine);
    // Whether roleName() needs the element's states for this role.
    static bool roleDependsOnStates(int atspiRole);
    // Roles toolkits give their top-level windows besides the window roles (Qt shows a plain
    // top-level widget as a filler): such an element is a window when its parent is the
    // application.
    static bool mayBeTopLevelWindow(int atspiRole);
    // The window role a top-level element gets.
    static constexpr std::string_view windowRole = "AXWindow";

    // An AT-SPI action name ("click", "Press", "jump", ...) as an "AX" action; names the
    // table does not know come back unchanged.
    static std::string actionName(std::string_view atspiAction);

    // An X cursor name (the name XFixes reports, as the cursor theme or toolkit set it).
    static CursorKind cursorKind(std::string_view cursorName);
};

} // namespace hovrin
