#pragma once

#include <cstdint>
#include <functional>

namespace hovrin {

// The result of a hot-key call: 0 is success, anything else is the backend's own code.
using HotKeyStatus = std::int32_t;
inline constexpr HotKeyStatus hotKeyNoError = 0;

// Bits of a hot key's modifier mask, in the event manager's own numbering (not X11's).
namespace HotKeyModifier {
inline constexpr std::uint32_t command = 0x0100;
inline constexpr std::uint32_t shift = 0x0200;
inline constexpr std::uint32_t option = 0x0800;
inline constexpr std::uint32_t control = 0x1000;
} // namespace HotKeyModifier

// What a registration is known by when its key is pressed: the registering application's
// four-character signature and the key's own number.
struct HotKeyIdentity {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;

    friend bool operator==(const HotKeyIdentity&, const HotKeyIdentity&) = default;
};

// Names one registered hot key. 0 means none.
using HotKeyRef = std::uint64_t;

struct HotKeyRegistration {
    HotKeyStatus status = hotKeyNoError;
    HotKeyRef ref = 0;
};

// The system's global hot keys: key combinations claimed for the whole desktop, whichever
// window has the keyboard, each reported with the identity it was registered with.
class HotKeyEventManager {
public:
    // Called on the main thread, through MainLoop::post, once per press (not per auto-repeat)
    // of a registered combination.
    using PressHandler = std::function<void(const HotKeyIdentity& identity)>;

    virtual ~HotKeyEventManager() = default;

    // The one handler told of presses; null removes it. Once this returns, the previous handler
    // is not called again, even for presses already on their way. Main thread.
    virtual void setPressHandler(PressHandler handler) = 0;

    // Claims `keyCode` (Mac virtual key codes: 17 is T, 1 S, 8 C, 2 D) with exactly
    // the modifiers of `modifiers` (HotKeyModifier bits). A combination already claimed, by
    // another application or by an earlier registration here, fails with a nonzero status.
    // Main thread.
    virtual HotKeyRegistration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                              HotKeyIdentity identity) = 0;
    // Releases the combination; its presses stop at once. Main thread.
    virtual HotKeyStatus unregisterHotKey(HotKeyRef ref) = 0;
};

} // namespace hovrin
