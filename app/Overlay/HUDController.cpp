/*
 * Runs a toast through show, hold and fade. Each show fills and places the panel, makes it opaque
 * and schedules a hide on the main loop; that task starts the fade, whose ticks lower the opacity
 * until the finished handler takes the panel down. A running count ties each hide task to its own
 * show.
 */
#include "app/Overlay/HUDController.h"

#include "app/Overlay/OverlayGeometry.h"
#include "app/Overlay/ToastWindow.h"
#include "app/Platform/MainLoop.h"
#include "app/Views/Symbols/SymbolIcon.h"

#include <QVariantAnimation>

namespace hovrin {

HUDController::HUDController(MainLoop& loop)
    : m_loop(loop), m_panel(std::make_unique<ToastWindow>()),
      m_fade(std::make_unique<QVariantAnimation>()),
      m_self(std::make_shared<HUDController*>(this)) {
    m_fade->setDuration(fadeMilliseconds);
    m_fade->setEndValue(0.0);
    QObject::connect(m_fade.get(), &QVariantAnimation::valueChanged, m_fade.get(),
                     [this](const QVariant& value) { setAlpha(value.toDouble()); });
    QObject::connect(m_fade.get(), &QVariantAnimation::finished, m_fade.get(), [this] {
        // A show during the fade stops it (so no completion arrives) and sets the alpha back
        // to 1; the check keeps the panel up should a completion ever follow one.
        if (m_alpha == 0.0) {
            m_panel->orderOut();
        }
    });
}

// Defined here, where the types held by unique_ptr are complete. Members die in reverse order, so
// the animation goes before the panel it drives.
HUDController::~HUDController() = default;

void HUDController::show(const QString& text, const QString& symbol, std::optional<Vec2> near) {
    m_panel->setContent(text, symbolIcon(symbol, OverlayWindow::accentColor()));
    const double width = ToastWindow::textWidth(text);
    const std::vector<OverlayScreen> screens = OverlayWindow::screens();
    const std::optional<Rect> frame = OverlayGeometry::toastFrame(width, near, screens);
    // Leaving before the count rises keeps an earlier toast's hide task valid.
    if (!frame) {
        return;
    }
    m_panel->placeFrame(*frame, OverlayGeometry::firstScreen(screens));
    m_panel->repaint();

    const std::uint64_t showNumber = ++m_showCount;
    // Stopped before the alpha is reset, or the next tick would dim the new toast.
    m_fade->stop();
    setAlpha(1);
    m_panel->orderFront();

    // With shows at 0 s and 1 s, the task at 1.3 s holds 1, finds 2 and does nothing; the one at
    // 2.3 s fades.
    m_loop.after(hideDelay, [self = std::weak_ptr<HUDController*>(m_self), showNumber] {
        const auto owner = self.lock();
        if (owner && (*owner)->m_showCount == showNumber) {
            (*owner)->fadeOut();
        }
    });
}

void HUDController::fadeOut() {
    m_fade->stop();
    m_fade->setStartValue(m_alpha);
    m_fade->start();
}

void HUDController::setAlpha(double alpha) {
    m_alpha = alpha;
    m_panel->setWindowOpacity(alpha);
}

} // namespace hovrin
