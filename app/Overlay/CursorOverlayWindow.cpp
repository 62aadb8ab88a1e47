#include "app/Overlay/CursorOverlayWindow.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace hovrin {

namespace {

const QColor trackColor(0, 0, 0, 64); // black at 25 %

QRectF toQRectF(const Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

} // namespace

CursorOverlayWindow::CursorOverlayWindow()
    : OverlayWindow(QStringLiteral("Hovrin Cursor Overlay")) {
    const int side = int(OverlayGeometry::overlaySize);
    resize(side, side);
    // Round even without a compositor. The largest thing drawn, the ripple at 1.6 × 28 points
    // plus its line, stays well inside the inscribed circle, so the stepped edge never shows.
    setMask(QRegion(0, 0, side, side, QRegion::Ellipse));
}

void CursorOverlayWindow::setRingShown(bool shown) {
    if (shown != m_ringShown) {
        m_ringShown = shown;
        update();
    }
}

void CursorOverlayWindow::setProgress(double progress) {
    const double clamped = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    if (clamped != m_progress) {
        m_progress = clamped;
        if (m_ringShown) {
            update();
        }
    }
}

void CursorOverlayWindow::setPulse(std::optional<Pulse> pulse) {
    if (pulse || m_pulse) {
        m_pulse = pulse;
        update();
    }
}

void CursorOverlayWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QColor accent = accentColor();

    if (m_ringShown) {
        const QRectF circle = toQRectF(OverlayGeometry::ringCircle());
        painter.setBrush(Qt::NoBrush);
        painter.setPen(
            QPen(trackColor, OverlayGeometry::ringLineWidth, Qt::SolidLine, Qt::RoundCap));
        painter.drawEllipse(circle);
        // An empty arc draws nothing; a round cap alone would leave a dot at 12 o'clock.
        if (m_progress > 0) {
            QPainterPath arc;
            // Qt's angles run counter-clockwise from 3 o'clock: start at 90° and sweep negative
            // for a clockwise arc from 12 o'clock.
            arc.arcMoveTo(circle, 90);
            arc.arcTo(circle, 90, -360 * m_progress);
            painter.setPen(
                QPen(accent, OverlayGeometry::ringLineWidth, Qt::SolidLine, Qt::RoundCap));
            painter.drawPath(arc);
        }
    }

    if (m_pulse && m_pulse->opacity > 0) {
        const QRectF disc = toQRectF(OverlayGeometry::pulseCircle());
        const QPointF centre = disc.center();
        painter.save();
        painter.setOpacity(m_pulse->opacity);
        painter.translate(centre);
        painter.scale(m_pulse->scale, m_pulse->scale);
        painter.translate(-centre);
        QColor fill = accent;
        fill.setAlphaF(0.25f);
        painter.setBrush(fill);
        painter.setPen(QPen(accent, OverlayGeometry::pulseLineWidth));
        painter.drawEllipse(disc);
        painter.restore();
    }
}

} // namespace hovrin
