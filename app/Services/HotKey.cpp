/*
 * Holds the fixed table of global shortcuts, built on the first call and returned by reference,
 * which stays valid until exit.
 */
#include "app/Services/HotKey.h"

namespace hovrin {

const std::array<HotKey, 4>& HotKey::all() {
    static const std::array<HotKey, 4> keys{{
        {1, 17, "Ctrl+Alt+T", "Pause / resume head tracking"},
        {2, 1, "Ctrl+Alt+S", "Toggle scroll mode"},
        {3, 8, "Ctrl+Alt+C", "Recenter cursor on screen"},
        {4, 2, "Ctrl+Alt+D", "Start / drop a drag"},
    }};
    return keys;
}

} // namespace hovrin
