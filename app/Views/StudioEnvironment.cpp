/*
 * Paints a small studio panorama with QPainter and hands its pixels to Qt Quick 3D as an opaque
 * RGBA8 texture. The constructor calls the static image() once, copies the result into the texture
 * data and keeps no image of its own.
 */
#include "app/Views/StudioEnvironment.h"

#include <QByteArray>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace hovrin {

namespace {

QColor grey(double level) {
    return QColor::fromRgbF(static_cast<float>(level), static_cast<float>(level),
                            static_cast<float>(level));
}

} // namespace

StudioEnvironment::StudioEnvironment(QQuick3DObject* parent) : QQuick3DTextureData(parent) {
    const QImage panorama = image();
    setSize(panorama.size());
    setFormat(Format::RGBA8);
    setHasTransparency(false);
    // The pointer-and-length constructor copies the pixels, so the texture outlives the local
    // image. A row is 512 × 4 = 2048 bytes and needs no padding, which makes the whole 524288
    // bytes, tightly packed.
    setTextureData(QByteArray(reinterpret_cast<const char*>(panorama.constBits()),
                              static_cast<qsizetype>(panorama.sizeInBytes())));
}

QImage StudioEnvironment::image() {
    QImage panorama(imageWidth, imageHeight, QImage::Format_RGBA8888);
    QPainter painter(&panorama);
    painter.setRenderHint(QPainter::Antialiasing);
    // Described from the bottom up; the image's rows run from the top.
    QLinearGradient gradient(0, imageHeight, 0, 0);
    gradient.setColorAt(0, grey(0.18));
    gradient.setColorAt(0.45, grey(0.45));
    gradient.setColorAt(0.62, grey(1));
    gradient.setColorAt(1, grey(0.85));
    painter.fillRect(panorama.rect(), gradient);
    // The soft box: 210 × 40 with its lower edge 190 above the bottom.
    const QRectF softbox(150, imageHeight - 190 - 40, 210, 40);
    QPainterPath path;
    path.addRoundedRect(softbox, 20, 20);
    painter.fillPath(path, Qt::white);
    painter.end();
    return panorama;
}

} // namespace hovrin
