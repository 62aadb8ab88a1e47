#include "app/Views/Menu/MenuPanelPlacement.h"

#include <algorithm>

namespace hovrin {

QPoint MenuPanelPlacement::topLeft(const QRect& anchor, const QSize& panel, const QRect& screen) {
    const bool below = anchor.center().y() < screen.center().y();
    int x = anchor.left();
    int y = below ? anchor.bottom() + 1 + gap : anchor.top() - gap - panel.height();
    // Left and top win when the panel is larger than the screen: its header stays reachable.
    x = std::max(screen.left(), std::min(x, screen.right() + 1 - panel.width()));
    y = std::max(screen.top(), std::min(y, screen.bottom() + 1 - panel.height()));
    return {x, y};
}

} // namespace hovrin
