/*
 * Turns dwell progress and landed clicks into what the cursor panel shows and where. A per-frame
 * update and a pulse share one panel, and the time until which a ripple holds it decides whether
 * an idle update may take it down. The animation feeds scale and opacity to the panel, while a
 * delayed task on the loop takes the panel down if no update does so first.
 */
#include "app/Overlay/CursorOverlayController.h"

#include "app/Overlay/CursorOverlayWindow.h"
#include "app/Overlay/OverlayGeometry.h"
#include "app/Platform/MainLoop.h"

#include <QEasingCurve>
#include <QVariantAnimation>

namespace hovrin {

namespace {

// The usual ease-out timing curve: control points (0, 0) and (0.58, 1).
QEasingCurve easeOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

CursorOverlayWindow::Pulse pulseAt(double t) {
    using C = CursorOverlayController;
    // Scale grows while opacity falls: at t = 0.5 the disc has scale 0.4 + 1.2 × 0.5 = 1.0 and
    // opacity 0.45.
    return {C::pulseStartScale + (C::pulseEndScale - C::pulseStartScale) * t,
            C::pulseStartOpacity * (1 - t)};
}

} // namespace

CursorOverlayController::CursorOverlayController(MainLoop& loop)
    : m_loop(loop), m_panel(std::make_unique<CursorOverlayWindow>()),
      m_pulse(std::make_unique<QVariantAnimation>()),
      m_self(std::make_shared<CursorOverlayController*>(this)) {
    m_pulse->setDuration(pulseMilliseconds);
    m_pulse->setStartValue(0.0);
    m_pulse->setEndValue(1.0);
    m_pulse->setEasingCurve(easeOut());
    // The animation is declared after the panel and so destroyed before it, which keeps these
    // handlers from reaching a panel that is gone.
    QObject::connect(m_pulse.get(), &QVariantAnimation::valueChanged, m_pulse.get(),
                     [this](const QVariant& t) { m_panel->setPulse(pulseAt(t.toDouble())); });
    // At rest the disc is fully transparent: it shows only while the ripple runs.
    QObject::connect(m_pulse.get(), &QVariantAnimation::finished, m_pulse.get(),
                     [this] { m_panel->setPulse(std::nullopt); });
}

CursorOverlayController::~CursorOverlayController() = default;

void CursorOverlayController::update(std::optional<double> dwellProgress, Vec2 at) {
    const double now = m_loop.now();
    const bool pending = dwellProgress.has_value();
    if (pending != m_ringVisible) {
        m_panel->setRingShown(pending);
        m_ringVisible = pending;
    }
    // With no dwell pending, the panel goes only once the ripple's hold is over.
    if (!pending && now >= m_pulseUntil) {
        m_panel->orderOut();
        return;
    }
    // While a ripple runs the panel keeps following the pointer, with the ring hidden.
    m_panel->setProgress(dwellProgress.value_or(0));
    moveTo(at);
    if (!m_panel->isVisible()) {
        m_panel->orderFront();
    }
}

void CursorOverlayController::pulse(Vec2 at) {
    moveTo(at);
    m_panel->orderFront();
    m_pulseUntil = m_loop.now() + pulseHold;

    // Stopping early emits no finished signal, so a second click restarts the disc at scale 0.4
    // without a blank in between.
    m_pulse->stop();
    m_panel->setPulse(pulseAt(0));
    m_pulse->start();

    m_loop.after(pulseCheckDelay, [self = std::weak_ptr<CursorOverlayController*>(m_self)] {
        const auto owner = self.lock();
        if (!owner) {
            return;
        }
        CursorOverlayController& c = **owner;
        // A later pulse moves the deadline. With clicks at 0 and 0.2 s the hold ends at 0.65, so
        // the check at 0.46 leaves the panel up and the one at 0.66 hides it.
        if (!c.m_ringVisible && c.m_loop.now() >= c.m_pulseUntil) {
            c.m_panel->orderOut();
        }
    });
}

void CursorOverlayController::hideRing() {
    m_panel->setRingShown(false);
    m_ringVisible = false;
    m_panel->orderOut();
}

void CursorOverlayController::moveTo(Vec2 at) {
    const std::optional<Rect> first = OverlayWindow::firstScreenFrame();
    m_panel->placeFrame(OverlayGeometry::overlayFrame(at, first), first);
}

} // namespace hovrin
