/*
 * Turns an image id into a tinted pixmap: the id is parsed into name and tint, then the symbol
 * icon is drawn at the requested size. An icon that yields no pixmap is replaced by a transparent
 * one.
 */
#include "app/Views/Symbols/SymbolImageProvider.h"

#include "app/Views/Symbols/SymbolIcon.h"

#include <QPixmap>
#include <QUrl>
#include <QUrlQuery>

namespace hovrin {

SymbolImageProvider::SymbolImageProvider() : QQuickImageProvider(QQuickImageProvider::Pixmap) {}

SymbolImageProvider::Request SymbolImageProvider::parse(const QString& id) {
    const qsizetype query = id.indexOf(u'?');
    Request request;
    // Without a '?' the index is -1, and left(-1) returns the whole id.
    request.name = QUrl::fromPercentEncoding(id.left(query).toUtf8());
    request.tint = Qt::black;
    if (query < 0) {
        return request;
    }
    QString tint = QUrlQuery(id.mid(query + 1)).queryItemValue("tint", QUrl::FullyDecoded);
    // Bare hex such as "ff9500" gains its '#', while "red" stays a colour name because "#red" does
    // not parse.
    if (!tint.isEmpty() && !tint.startsWith(u'#') && QColor::fromString(u'#' + tint).isValid()) {
        tint.prepend(u'#');
    }
    const QColor colour = QColor::fromString(tint);
    if (colour.isValid()) {
        request.tint = colour;
    }
    return request;
}

QPixmap SymbolImageProvider::requestPixmap(const QString& id, QSize* size,
                                           const QSize& requestedSize) {
    const Request request = parse(id);
    // Each missing dimension falls back separately: 32 × 0 becomes 32 × 18.
    const QSize side(requestedSize.width() > 0 ? requestedSize.width() : defaultSide,
                     requestedSize.height() > 0 ? requestedSize.height() : defaultSide);
    QPixmap pixmap = symbolIcon(request.name, request.tint).pixmap(side);
    if (pixmap.isNull()) {
        // A null pixmap would make the image report an error; an empty square keeps the layout.
        pixmap = QPixmap(side);
        pixmap.fill(Qt::transparent);
    }
    if (size) {
        *size = pixmap.size();
    }
    return pixmap;
}

} // namespace hovrin
