/*
 * Paints the mark's geometry as a QML item, scaled to the item's size. A new colour emits the
 * change signal and schedules a repaint, which strokes the monogram first and then fills the dot.
 */
#include "app/Views/Form/TaviloMarkItem.h"

#include "app/Views/Form/TaviloMark.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace hovrin {

TaviloMarkItem::TaviloMarkItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setImplicitWidth(TaviloMark::side);
    setImplicitHeight(TaviloMark::side);
    setAntialiasing(true);
}

void TaviloMarkItem::setColor(const QColor& color) {
    // Setting the same colour again neither signals nor repaints.
    if (color == m_color) {
        return;
    }
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

QColor TaviloMarkItem::accentColor() {
    return QColor::fromRgbF(static_cast<float>(TaviloMark::accentRed),
                            static_cast<float>(TaviloMark::accentGreen),
                            static_cast<float>(TaviloMark::accentBlue));
}

void TaviloMarkItem::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    // The geometry is in points of a 28-point box; a larger item scales it.
    const double scale = std::min(width(), height()) / TaviloMark::side;
    // The smaller side decides: an item of 56 × 84 scales by 2. The mark starts at the top left,
    // so spare space stays on the right or below.
    painter->scale(scale, scale);

    QPainterPath monogram;
    monogram.moveTo(TaviloMark::monogram.front().x, TaviloMark::monogram.front().y);
    for (std::size_t i = 1; i < TaviloMark::monogram.size(); ++i) {
        monogram.lineTo(TaviloMark::monogram[i].x, TaviloMark::monogram[i].y);
    }
    QPen pen(m_color, TaviloMark::strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(monogram);

    // Without this the dot would also get the monogram's 6-point outline.
    painter->setPen(Qt::NoPen);
    painter->setBrush(accentColor());
    const double r = TaviloMark::dotDiameter / 2;
    painter->drawEllipse(QPointF(TaviloMark::dotCentre.x, TaviloMark::dotCentre.y), r, r);
}

} // namespace hovrin
