#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace hovrin {

// Where the menu panel opens: against the tray icon (or the pointer), on the side of it that
// has room, and always wholly on the screen.
struct MenuPanelPlacement {
    // Between the anchor and the panel.
    static constexpr int gap = 4;

    // The panel's top-left corner. `anchor` is the tray icon's geometry, or a 1 × 1 rectangle
    // at the pointer; `screen` is the available area of the screen that holds it. The panel
    // hangs below an anchor in the upper half of the screen and stands above one in the lower
    // half (panels at the bottom), its left edge at the anchor's, then it is pushed back inside
    // `screen`.
    static QPoint topLeft(const QRect& anchor, const QSize& panel, const QRect& screen);
};

} // namespace hovrin
