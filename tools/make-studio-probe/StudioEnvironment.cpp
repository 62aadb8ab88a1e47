#include "tools/make-studio-probe/StudioEnvironment.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace hovrin {

QImage studioEnvironment() {
    constexpr int width = 512;
    constexpr int height = 256;
    // Sixteen bits a channel: the gradient feeds lighting, where eight would band.
    QImage image(width, height, QImage::Format_RGBA64);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn with y growing upwards, as the studio was laid out.
    painter.translate(0, height);
    painter.scale(1, -1);

    QLinearGradient floorToSky(0, 0, 0, height);
    floorToSky.setColorAt(0, QColor::fromRgbF(0.18f, 0.18f, 0.18f));
    floorToSky.setColorAt(0.45, QColor::fromRgbF(0.45f, 0.45f, 0.45f));
    floorToSky.setColorAt(0.62, Qt::white);
    floorToSky.setColorAt(1, QColor::fromRgbF(0.85f, 0.85f, 0.85f));
    painter.fillRect(QRectF(0, 0, width, height), floorToSky);

    QPainterPath softBox;
    softBox.addRoundedRect(QRectF(150, 190, 210, 40), 20, 20);
    painter.fillPath(softBox, Qt::white);
    return image;
}

} // namespace hovrin
