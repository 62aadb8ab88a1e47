#pragma once

#include "app/Platform/Displays.h"
#include "app/Platform/InputEvents.h"
#include "app/Platform/MainLoop.h"

#include <memory>
#include <string>

namespace hovrin {

// The X11 input-event and display backends, opened together: they share the main thread's
// connection and one listener thread on a second connection.
struct X11Backends {
    std::unique_ptr<InputEvents> input;
    std::unique_ptr<Displays> displays;
    // Why the backends could not be opened, in words a user can act on; empty on success.
    std::string error;

    explicit operator bool() const { return input && displays; }

    // Opens the X display `displayName`, or the one $DISPLAY names when it is empty. Needs
    // XTEST, XInput 2.2 and RandR 1.5. `loop` must outlive the backends.
    static X11Backends open(MainLoop& loop, const std::string& displayName = {});
};

} // namespace hovrin
