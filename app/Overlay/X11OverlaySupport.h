#pragma once

class QWidget;

namespace hovrin {

// The few X11 window properties the overlay panels need and Qt has no call for. Every call does
// nothing when the application does not run on X11.
class X11OverlaySupport {
public:
    // Asks for the window on every workspace: _NET_WM_STATE_STICKY merged into _NET_WM_STATE and
    // _NET_WM_DESKTOP 0xFFFFFFFF. Window managers read both when the window is mapped, so call
    // it before each show. Creates the native window when it does not exist yet.
    static void showOnAllWorkspaces(QWidget& window);

    // Whether a compositing manager runs (owns _NET_WM_CM_S0). Without one, translucent
    // windows show an opaque background and only a shape mask rounds them.
    static bool compositingActive();
};

} // namespace hovrin
