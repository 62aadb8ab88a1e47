#pragma once

#include "app/Overlay/OverlayGeometry.h"

#include <QColor>
#include <QWidget>
#include <optional>
#include <vector>

namespace hovrin {

// A floating panel of the overlays: frameless, above other windows on every workspace, never
// focused, transparent to the mouse and hidden from accessibility clients (it sits under the
// pointer, where the clickable probe asks what a click would reach).
class OverlayWindow : public QWidget {
    Q_OBJECT

public:
    explicit OverlayWindow(const QString& title);

    // Moves the panel to a frame given in the window system's bottom-left coordinates. This is
    // the one place where overlay frames go back to Qt's global top-left coordinates, rounded
    // to whole pixels; the window is only touched when the frame changes.
    void placeFrame(const Rect& bottomLeftFrame, const std::optional<Rect>& firstScreen);
    // Shows the panel, or raises it when shown, without activating anything.
    void orderFront();
    void orderOut();

    // The window system's screens, first screen (Qt's primary) first.
    static std::vector<OverlayScreen> screens();
    // The first screen's frame alone, read without building the list.
    static std::optional<Rect> firstScreenFrame();
    // The desktop's accent colour: the palette's highlight.
    static QColor accentColor();
};

} // namespace hovrin
