#pragma once

#include <optional>

namespace hovrin {

// What the system cursor shows, as far as the probe cares.
enum class CursorKind {
    arrow,
    // The hand over links and buttons.
    pointingHand,
    iBeam,
    other,
};

// The cursor the system shows now, whichever application set it. Main thread only.
class SystemCursor {
public:
    virtual ~SystemCursor() = default;

    // nullopt when there is no current cursor or it cannot be read.
    virtual std::optional<CursorKind> current() = 0;
};

} // namespace hovrin
