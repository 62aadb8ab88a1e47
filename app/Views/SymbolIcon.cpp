#include "app/Views/SymbolIcon.h"

#include <QPainter>
#include <QPixmap>

namespace hovrin {

QIcon symbolIcon(const QString& name, const QColor& tint) {
    if (name.isEmpty()) {
        return {};
    }
    QIcon icon;
    // A few sizes so the icon stays crisp at 18 points on scaled screens too.
    for (const int side : {18, 36, 72}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        const qreal inset = side / 6.0;
        painter.drawEllipse(QRectF(inset, inset, side - 2 * inset, side - 2 * inset));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace hovrin
