/*
 * Turns an image into a text header followed by four bytes a pixel, each pixel linearised before
 * it is packed because the shared exponent must scale light, not sRGB values.
 */
#include "tools/make-studio-probe/RadianceImage.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <cmath>

namespace hovrin {

namespace {

float linear(float srgb) {
    return srgb <= 0.04045f ? srgb / 12.92f : std::pow((srgb + 0.055f) / 1.055f, 2.4f);
}

// Three channels sharing the exponent of the largest.
std::array<char, 4> rgbe(float r, float g, float b) {
    const float largest = std::max({r, g, b});
    // Black has no exponent to share, and a zero here would divide by zero below.
    if (largest < 1e-32f) {
        return {0, 0, 0, 0};
    }
    int exponent = 0;
    // The mantissa lies in [0.5, 1), so the largest channel lands in 128 to 255: white gives 0.5
    // and exponent 1, stored as 128, 128, 128, 129.
    const float scale = std::frexp(largest, &exponent) * 256.0f / largest;
    return {static_cast<char>(static_cast<unsigned char>(r * scale)),
            static_cast<char>(static_cast<unsigned char>(g * scale)),
            static_cast<char>(static_cast<unsigned char>(b * scale)),
            static_cast<char>(static_cast<unsigned char>(exponent + 128))};
}

} // namespace

QByteArray radianceImage(const QImage& image) {
    QByteArray out = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n";
    out += "-Y " + QByteArray::number(image.height()) + " +X " + QByteArray::number(image.width()) +
           "\n";
    out.reserve(out.size() + qsizetype(image.width()) * image.height() * 4);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const auto pixel = rgbe(linear(c.redF()), linear(c.greenF()), linear(c.blueF()));
            // The explicit size keeps zero bytes, which would end a C string.
            out.append(pixel.data(), qsizetype(pixel.size()));
        }
    }
    return out;
}

} // namespace hovrin
