// Writes every bundled icon, at 16 and 32 px with its name, to one PNG for looking over by
// eye: hovrin_symbol_sheet OUT.png [ZOOM [PATTERN]] (run with QT_QPA_PLATFORM=offscreen without
// a display). ZOOM enlarges the finished sheet without smoothing, so single pixels can be
// judged; PATTERN (a wildcard such as "hand.*") keeps only the matching names.
#include "app/Views/Symbols/SymbolIcon.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int zoom = argc >= 3 ? std::atoi(argv[2]) : 1;
    if (argc < 2 || argc > 4 || zoom < 1 || zoom > 8) {
        std::fprintf(stderr, "usage: %s OUT.png [ZOOM 1-8 [PATTERN]]\n", argv[0]);
        return 2;
    }
    QStringList names = hovrin::symbolNames();
    names << QStringLiteral("no.such.symbol"); // the placeholder, for comparison
    if (argc == 4) {
        names = names.filter(QRegularExpression(
            QRegularExpression::wildcardToRegularExpression(QString::fromLocal8Bit(argv[3]))));
    }
    if (names.isEmpty()) {
        std::fprintf(stderr, "no symbol matches\n");
        return 2;
    }

    const int columns = int(std::min<qsizetype>(names.size(), 6));
    constexpr int cellWidth = 132;
    constexpr int cellHeight = 64;
    const int rows = int((names.size() + columns - 1) / columns);
    QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    const QColor ink(30, 30, 30);
    const QColor accent(0, 122, 255);
    for (int i = 0; i < names.size(); ++i) {
        const int x = (i % columns) * cellWidth;
        const int y = (i / columns) * cellHeight;
        painter.setPen(QColor(220, 220, 220));
        painter.drawRect(x, y, cellWidth - 1, cellHeight - 1);
        hovrin::symbolIcon(names[i], ink).paint(&painter, QRect(x + 8, y + 8, 32, 32));
        hovrin::symbolIcon(names[i], accent).paint(&painter, QRect(x + 48, y + 16, 16, 16));
        painter.setPen(ink);
        const QRect label(x + 4, y + 44, cellWidth - 8, 18);
        painter.drawText(
            label, Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(names[i], Qt::ElideMiddle, label.width()));
    }
    painter.end();
    if (zoom > 1) {
        sheet = sheet.scaled(sheet.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return sheet.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
