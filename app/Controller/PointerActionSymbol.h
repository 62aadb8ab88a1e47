#pragma once

#include "core/PointerAction.h"

#include <string_view>

namespace hovrin::PointerActions {

// The name of the symbol image shown beside the action in pickers, on the tour's last page and
// in the toast of a system shortcut.
std::string_view symbol(PointerAction action);

} // namespace hovrin::PointerActions
