#pragma once

#include "app/Platform/HotKeyEventManager.h"
#include "app/Platform/MainLoop.h"

#include <memory>
#include <string>

namespace hovrin {

// Global hot keys as passive key grabs on the X root window, on a connection and a listener
// thread of their own. Each combination is grabbed with and without CapsLock and NumLock, so
// the locks do not disable it.
class X11HotKeyEventManager : public HotKeyEventManager {
public:
    // Registration statuses, X's own error codes. Another client (or this one) holds the
    // combination: BadAccess.
    static constexpr HotKeyStatus takenStatus = 10;
    // A key code outside the table, a modifier X cannot grab, a key missing from the keyboard
    // map, or an unknown reference: BadValue.
    static constexpr HotKeyStatus badValueStatus = 2;

    // Opens the X display `displayName`, or the one $DISPLAY names when it is empty. Returns
    // null and sets `error` (words a user can act on) when it cannot. `loop` must outlive the
    // manager.
    static std::unique_ptr<X11HotKeyEventManager> open(MainLoop& loop, std::string& error,
                                                       const std::string& displayName = {});
    // Releases every grab and stops the listener.
    ~X11HotKeyEventManager() override;

    X11HotKeyEventManager(const X11HotKeyEventManager&) = delete;
    X11HotKeyEventManager& operator=(const X11HotKeyEventManager&) = delete;

    void setPressHandler(PressHandler handler) override;
    HotKeyRegistration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                      HotKeyIdentity identity) override;
    HotKeyStatus unregisterHotKey(HotKeyRef ref) override;

private:
    struct Impl;
    explicit X11HotKeyEventManager(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

} // namespace hovrin
