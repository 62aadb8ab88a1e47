#pragma once

#include "core/AppSettings.h"
#include "core/PointerAction.h"

#include <optional>
#include <string>

namespace hovrin {

// How the user makes `action` happen with the current bindings, as a phrase to finish a
// sentence ("press the stem once or nod"); none when no trigger is bound to it. Resting the
// pointer counts only while hover click is on.
std::optional<std::string> howTo(const AppSettings& settings, PointerAction action);

} // namespace hovrin
