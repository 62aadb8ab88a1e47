#pragma once

#include "app/Platform/MainLoop.h"
#include "app/Platform/linux/x11/XDisplayPtr.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace hovrin {

// Watches the X server on a connection and a thread of its own: raw key presses (for the time
// since the user last pressed a key) and changes of the screen configuration.
class X11EventListener {
public:
    // `display` must have announced XInput 2.2 (XIQueryVersion); `xinputOpcode` and
    // `randrEventBase` are the extensions' numbers on it. `onScreenChange` runs on the listener
    // thread, once per batch of change events. `loop` must outlive the listener.
    X11EventListener(MainLoop& loop, XDisplayPtr display, int xinputOpcode, int randrEventBase,
                     std::function<void()> onScreenChange);
    ~X11EventListener();

    X11EventListener(const X11EventListener&) = delete;
    X11EventListener& operator=(const X11EventListener&) = delete;

    // MainLoop::now() at the user's last key press, or at construction before the first one.
    double lastKeyPressTime() const { return m_lastKeyPress.load(std::memory_order_relaxed); }

private:
    void run();
    void refreshOwnDevices();

    MainLoop& m_loop;
    XDisplayPtr m_display;
    int m_xinputOpcode;
    int m_randrEventBase;
    std::function<void()> m_onScreenChange;
    std::atomic<double> m_lastKeyPress;
    std::vector<int> m_ownDevices; // listener thread only
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::thread m_thread;
};

} // namespace hovrin
