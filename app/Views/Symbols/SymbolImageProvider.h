#pragma once

#include <QColor>
#include <QQuickImageProvider>
#include <QString>

namespace hovrin {

// Serves the symbol icons to QML as "image://symbol/<name>?tint=<colour>", the colour as hex
// digits with or without its '#' ("ff9500", "#ff9500", "80ff9500" with alpha) or an SVG colour
// name. A name the icon set does not know gives what the set shows for it.
class SymbolImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* providerId = "symbol";
    // What a request without a size is drawn at.
    static constexpr int defaultSide = 18;

    SymbolImageProvider();

    struct Request {
        QString name;
        QColor tint;
    };
    // Splits an image id (what follows "image://symbol/"); the tint is black when the id has
    // none or an unreadable one.
    static Request parse(const QString& id);

    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace hovrin
