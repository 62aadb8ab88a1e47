#include "app/Overlay/ToastWindow.h"

#include "app/Overlay/X11OverlaySupport.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <cmath>

namespace hovrin {

namespace {

// The heads-up-display material: dark and mostly opaque, so light text reads over any content.
const QColor backgroundColor(28, 28, 30, 217);
// The label colour on that material: white at 85 %.
const QColor textColor(255, 255, 255, 217);

QRectF toQRectF(const Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

QPainterPath backgroundPath(const QRectF& bounds) {
    QPainterPath path;
    path.addRoundedRect(bounds, OverlayGeometry::toastCornerRadius,
                        OverlayGeometry::toastCornerRadius);
    return path;
}

} // namespace

ToastWindow::ToastWindow() : OverlayWindow(QStringLiteral("Hovrin Toast")) {
    resize(260, int(OverlayGeometry::toastHeight));
}

void ToastWindow::setContent(const QString& text, const QIcon& icon) {
    m_text = text;
    m_icon = icon;
    update();
}

double ToastWindow::textWidth(const QString& text) {
    return std::ceil(QFontMetricsF(labelFont()).horizontalAdvance(text));
}

QFont ToastWindow::labelFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Design points are logical pixels; a point size would be scaled by the screen's DPI.
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    return font;
}

QString ToastWindow::displayedText() const {
    const ToastContentLayout layout =
        OverlayGeometry::toastContent(textWidth(m_text), double(width()));
    return QFontMetricsF(labelFont()).elidedText(m_text, Qt::ElideRight, layout.label.width);
}

void ToastWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillPath(backgroundPath(QRectF(rect())), backgroundColor);

    const ToastContentLayout layout =
        OverlayGeometry::toastContent(textWidth(m_text), double(width()));
    if (!m_icon.isNull()) {
        m_icon.paint(&painter, toQRectF(layout.icon).toAlignedRect());
    }
    painter.setFont(labelFont());
    painter.setPen(textColor);
    painter.drawText(toQRectF(layout.label), Qt::AlignLeft | Qt::AlignVCenter, displayedText());
}

void ToastWindow::resizeEvent(QResizeEvent* event) {
    OverlayWindow::resizeEvent(event);
    updateMask();
}

void ToastWindow::updateMask() {
    // With a compositor the painted rounded corners are enough, and a mask's stepped edge would
    // only spoil their antialiasing.
    if (X11OverlaySupport::compositingActive()) {
        clearMask();
        return;
    }
    setMask(QRegion(backgroundPath(QRectF(rect())).toFillPolygon().toPolygon()));
}

} // namespace hovrin
