// The translation of the application's hot keys into X11 grabs, without a server.
#include "app/Platform/linux/hotkeys/X11HotKeyMapping.h"

#include "app/Platform/HotKeyEventManager.h"
#include "app/Services/HotKey.h"
#include "app/Services/HotKeyManager.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

// Xlib comes last: its macros (None, Bool, Status) break gtest's declarations.
#include <X11/X.h>
#include <X11/keysym.h>

namespace hovrin {
namespace {

using M = X11HotKeyMapping;

TEST(X11HotKeyMapping, everyKeyOfTheTableHasItsLetter) {
    const std::vector<std::pair<std::uint32_t, unsigned long>> expected{
        {17, XK_t}, {1, XK_s}, {8, XK_c}, {2, XK_d}};
    for (const auto& [code, sym] : expected) {
        EXPECT_EQ(M::keysym(code), std::optional<unsigned long>(sym)) << code;
    }
    for (const HotKey& key : HotKey::all()) {
        EXPECT_TRUE(M::keysym(key.keyCode)) << key.display;
    }
    // Key code 0 is A on a Mac keyboard; it is not a shortcut and must not map.
    EXPECT_EQ(M::keysym(0), std::nullopt);
    EXPECT_EQ(M::keysym(99), std::nullopt);
}

TEST(X11HotKeyMapping, modifierBitsBecomeXModifiers) {
    struct Case {
        std::uint32_t mask;
        std::optional<unsigned> expected;
    };
    const std::vector<Case> cases{
        {0x1800, ControlMask | Mod1Mask},
        {HotKeyModifier::control, ControlMask},
        {HotKeyModifier::option, Mod1Mask},
        {HotKeyModifier::shift | HotKeyModifier::command, ShiftMask | Mod4Mask},
        {0, 0u},
        {0x1800 | 0x0400, std::nullopt}, // alpha lock: a state, not something to hold
        {0x1800 | 0x0001, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(M::modifiers(c.mask), c.expected) << std::hex << c.mask;
    }
}

// The keys the server grabs are the ones each shortcut's text tells the user to press.
TEST(X11HotKeyMapping, theManagersMaskGrabsTheKeysTheShortcutsName) {
    const std::optional<unsigned> grabbed = M::modifiers(HotKeyManager::controlOption);
    ASSERT_TRUE(grabbed);
    std::string named;
    if (*grabbed & ControlMask) {
        named += "Ctrl+";
    }
    if (*grabbed & Mod1Mask) {
        named += "Alt+";
    }
    if (*grabbed & ShiftMask) {
        named += "Shift+";
    }
    if (*grabbed & Mod4Mask) {
        named += "Super+";
    }
    for (const HotKey& key : HotKey::all()) {
        const auto sym = M::keysym(key.keyCode);
        ASSERT_TRUE(sym && *sym >= XK_a && *sym <= XK_z) << key.display;
        // Latin letter keysyms are their lower-case ASCII codes.
        const char letter = static_cast<char>('A' + (*sym - XK_a));
        EXPECT_EQ(key.display, named + letter);
    }
}

TEST(X11HotKeyMapping, grabVariantsCoverBothLocksOnce) {
    const unsigned mods = ControlMask | Mod1Mask;
    auto sorted = [](std::vector<unsigned> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(M::grabVariants(mods, Mod2Mask)),
              sorted({mods, mods | LockMask, mods | Mod2Mask, mods | LockMask | Mod2Mask}));
    // NumLock not mapped: only the CapsLock variant is added.
    EXPECT_EQ(sorted(M::grabVariants(mods, 0)), sorted({mods, mods | LockMask}));
    EXPECT_EQ(M::grabVariants(mods, Mod2Mask).front(), mods);
}

TEST(X11HotKeyMapping, significantStateDropsLocksAndButtons) {
    const unsigned mods = ControlMask | Mod1Mask;
    EXPECT_EQ(M::significantState(mods, Mod2Mask), mods);
    EXPECT_EQ(M::significantState(mods | LockMask | Mod2Mask | Button1Mask, Mod2Mask), mods);
    // With NumLock elsewhere, Mod2 is an ordinary modifier and must keep the key from matching.
    EXPECT_EQ(M::significantState(mods | Mod2Mask | Mod3Mask, Mod3Mask), mods | Mod2Mask);
    EXPECT_EQ(M::significantState(mods | ShiftMask, Mod2Mask), mods | ShiftMask);
}

} // namespace
} // namespace hovrin
