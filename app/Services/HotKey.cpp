#include "app/Services/HotKey.h"

namespace hovrin {

const std::array<HotKey, 4>& HotKey::all() {
    static const std::array<HotKey, 4> keys{{
        {1, 17, "⌃⌥T", "Pause / resume head tracking"},
        {2, 1, "⌃⌥S", "Toggle scroll mode"},
        {3, 8, "⌃⌥C", "Recenter cursor on screen"},
        {4, 2, "⌃⌥D", "Start / drop a drag"},
    }};
    return keys;
}

} // namespace hovrin
