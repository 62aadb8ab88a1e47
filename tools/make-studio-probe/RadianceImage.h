#pragma once

#include <QByteArray>
#include <QImage>

namespace hovrin {

// The image as a Radiance picture (.hdr): linear light, shared-exponent RGBE pixels in flat
// scanlines, top row first. The image's colours are taken as sRGB and linearised.
QByteArray radianceImage(const QImage& image);

} // namespace hovrin
