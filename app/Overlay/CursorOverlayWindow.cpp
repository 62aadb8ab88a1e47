#include "app/Overlay/CursorOverlayWindow.h"

#include "app/Overlay/X11OverlaySupport.h"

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

// A circle about the panel's centre, as a region of whole pixels.
QRegion circle(double radius) {
    const double centre = OverlayGeometry::overlaySize / 2;
    const int left = int(std::floor(centre - radius));
    const int side = int(std::ceil(centre + radius)) - left;
    return QRegion(left, left, side, side, QRegion::Ellipse);
}

} // namespace

CursorOverlayWindow::CursorOverlayWindow()
    : OverlayWindow(QStringLiteral("Hovrin Cursor Overlay")) {
    const int side = int(OverlayGeometry::overlaySize);
    resize(side, side);
    m_composited = X11OverlaySupport::compositingActive();
    updateShape();
}

QRegion CursorOverlayWindow::shape() const {
    // With a compositor the transparent pixels show what lies below, and the inscribed circle
    // keeps the panel round. The largest thing drawn, the ripple at 1.6 × 28 points plus its
    // line, stays well inside it, so the stepped edge never shows.
    if (m_composited) {
        return circle(OverlayGeometry::overlaySize / 2);
    }
    // Without one the server draws transparent pixels black: only what is drawn may show, with
    // a pixel to spare for the antialiased edges.
    constexpr double edge = 1;
    QRegion drawn;
    if (m_ringShown) {
        const double radius = OverlayGeometry::ringCircle().width / 2;
        const double halfLine = OverlayGeometry::ringLineWidth / 2;
        drawn += circle(radius + halfLine + edge).subtracted(circle(radius - halfLine - edge));
    }
    if (m_pulse && m_pulse->opacity > 0) {
        const double radius =
            OverlayGeometry::pulseCircle().width / 2 + OverlayGeometry::pulseLineWidth / 2;
        drawn += circle(radius * m_pulse->scale + edge);
    }
    // An empty region would take the mask away and show the whole square; a pixel outside the
    // panel leaves nothing of it showing.
    return drawn.isEmpty() ? QRegion(-1, -1, 1, 1) : drawn;
}

void CursorOverlayWindow::updateShape() {
    const QRegion wanted = shape();
    if (mask() != wanted) {
        setMask(wanted);
    }
}

void CursorOverlayWindow::showEvent(QShowEvent* event) {
    // A compositor may have started or stopped since the panel last showed.
    m_composited = X11OverlaySupport::compositingActive();
    updateShape();
    OverlayWindow::showEvent(event);
}

void CursorOverlayWindow::setRingShown(bool shown) {
    if (shown != m_ringShown) {
        m_ringShown = shown;
        updateShape();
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
        updateShape();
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
