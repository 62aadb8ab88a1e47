/*
 * Translates hot keys into X terms with constant tables and pure functions that need no display
 * connection. The two lookups turn a request into a keysym and a mask, or nullopt when a table has
 * no entry. The lock bits that grabVariants adds are the ones significantState strips from an
 * event, so a press through any variant compares equal to the mask that was registered.
 */
#include "app/Platform/linux/hotkeys/X11HotKeyMapping.h"

#include "app/Platform/HotKeyEventManager.h"

#include <X11/X.h>
#include <X11/keysym.h>
#include <algorithm>
#include <array>
#include <utility>

namespace hovrin {

static_assert(X11HotKeyMapping::shiftMask == ShiftMask);
static_assert(X11HotKeyMapping::lockMask == LockMask);
static_assert(X11HotKeyMapping::controlMask == ControlMask);
static_assert(X11HotKeyMapping::mod1Mask == Mod1Mask);
static_assert(X11HotKeyMapping::mod4Mask == Mod4Mask);

namespace {

// Only the keys the application registers; Mac key codes follow the physical positions
// of a US keyboard, not the letters, so there is no rule to compute them by.
constexpr std::array<std::pair<std::uint32_t, unsigned long>, 4> keyTable{{
    {17, XK_t},
    {1, XK_s},
    {8, XK_c},
    {2, XK_d},
}};

constexpr std::array<std::pair<std::uint32_t, unsigned>, 4> modifierTable{{
    {HotKeyModifier::control, ControlMask},
    {HotKeyModifier::option, Mod1Mask},
    {HotKeyModifier::shift, ShiftMask},
    {HotKeyModifier::command, Mod4Mask},
}};

constexpr unsigned allModifiers =
    ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;

} // namespace

std::optional<unsigned long> X11HotKeyMapping::keysym(std::uint32_t keyCode) {
    for (const auto& [code, sym] : keyTable) {
        if (code == keyCode) {
            return sym;
        }
    }
    return std::nullopt;
}

std::optional<unsigned> X11HotKeyMapping::modifiers(std::uint32_t mask) {
    unsigned result = 0;
    for (const auto& [bit, xMask] : modifierTable) {
        if ((mask & bit) != 0) {
            result |= xMask;
            // Struck off once translated, so what is left after the loop has no entry in the
            // table. One such bit refuses the whole mask; dropping it would grab a different
            // combination.
            mask &= ~bit;
        }
    }
    if (mask != 0) {
        return std::nullopt;
    }
    return result;
}

std::vector<unsigned> X11HotKeyMapping::grabVariants(unsigned modifiers, unsigned numLockMask) {
    std::vector<unsigned> variants;
    // ControlMask (4) with NumLock on Mod2 (16) gives 4, 6, 20 and 22. With numLockMask 0 the last
    // two repeat the first two, leaving 4 and 6.
    for (const unsigned extra : {0u, unsigned(LockMask), numLockMask, LockMask | numLockMask}) {
        const unsigned variant = modifiers | extra;
        if (std::find(variants.begin(), variants.end(), variant) == variants.end()) {
            variants.push_back(variant);
        }
    }
    return variants;
}

unsigned X11HotKeyMapping::significantState(unsigned state, unsigned numLockMask) {
    return state & allModifiers & ~(LockMask | numLockMask);
}

} // namespace hovrin
