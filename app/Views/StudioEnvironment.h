#pragma once

#include <QImage>
#include <QtQml/qqmlregistration.h>
#include <QtQuick3D/QQuick3DTextureData>

namespace hovrin {

// The light the earbuds reflect: a photo studio drawn as a panorama, dark below, a bright band
// at the horizon and a soft box overhead. Made once, in memory.
class StudioEnvironment : public QQuick3DTextureData {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr int imageWidth = 512;
    static constexpr int imageHeight = 256;

    explicit StudioEnvironment(QQuick3DObject* parent = nullptr);

    // The panorama, top row first.
    static QImage image();
};

} // namespace hovrin
