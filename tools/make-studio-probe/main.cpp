// Writes the studio the tour's earbuds are lit by as a Radiance picture (.hdr), which the
// build then prefilters into the scene's light probe with Qt's baker.

#include "tools/make-studio-probe/RadianceImage.h"
#include "tools/make-studio-probe/StudioEnvironment.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make-studio-probe OUTPUT.hdr\n", stderr);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray picture = hovrin::radianceImage(hovrin::studioEnvironment());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(picture) != picture.size() || !file.flush()) {
        std::fprintf(stderr, "make-studio-probe: cannot write %s: %s\n", argv[1],
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
