#pragma once

#include <QImage>

namespace hovrin {

// The studio around the tour's earbuds, as an equirectangular image 512 × 256: a floor dark
// below, a bright band at the horizon, and a soft box overhead. Up is the top of the image.
QImage studioEnvironment();

} // namespace hovrin
