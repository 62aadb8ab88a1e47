#pragma once

#include "app/Platform/Displays.h"
#include "app/Platform/MainLoop.h"
#include "app/Platform/linux/x11/XDisplayPtr.h"

#include <functional>
#include <memory>

namespace hovrin {

class X11EventListener;

// The RandR monitors of the X screen, primary first. Each query asks the server afresh on the
// main thread's connection; change notices come from the listener.
class X11Displays : public Displays {
public:
    // `handler` is the slot the listener's change notices call (on the main thread); this
    // object fills it.
    X11Displays(std::shared_ptr<_XDisplay> display, std::shared_ptr<X11EventListener> listener,
                std::shared_ptr<std::function<void()>> handler);
    ~X11Displays() override;

    std::optional<std::vector<Rect>> activeDisplayBounds() override;
    // The primary monitor (the first one when none is marked), or the whole root window when
    // the server lists no monitor.
    Rect mainDisplayBounds() override;
    // The primary monitor's rectangle; nullopt when the server lists no monitor.
    std::optional<Rect> primaryScreenFrame() override;
    void setChangeHandler(std::function<void()> handler) override;

private:
    std::shared_ptr<_XDisplay> m_display;
    std::shared_ptr<X11EventListener> m_listener;
    std::shared_ptr<std::function<void()>> m_handler;
};

} // namespace hovrin
