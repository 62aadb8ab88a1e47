#include "app/Views/Symbols/SymbolIcon.h"

#include "app/Platform/Diagnostics.h"

#include <QCache>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QSet>
#include <QSvgRenderer>
#include <algorithm>
#include <memory>
#include <string>

// The drawings are compiled into a static library, where nothing refers to their registration
// code, so the linker would drop it unless it is called by name. Q_INIT_RESOURCE declares a
// function and must therefore sit outside any namespace.
static void registerSymbolResources() {
    Q_INIT_RESOURCE(icons);
}

namespace hovrin {
namespace {

// The drawings' view box is 24 × 24.
constexpr qreal designSide = 24.0;
// A disabled icon keeps its shape and fades, the way a dimmed label next to it does.
constexpr qreal disabledOpacity = 0.4;
// Tinted pixmaps are a few kilobytes each (a 32 px one is 4 KiB); 4 MiB keeps every icon of
// the menu, the toast and the settings in a handful of tints without ever re-rendering.
constexpr int pixmapCacheBytes = 4 * 1024 * 1024;

QString resourcePath(const QString& name) {
    return QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
}

void ensureResources() {
    static const bool registered = [] {
        registerSymbolResources();
        return true;
    }();
    (void)registered;
}

// The stand-in for a name without a drawing: a dashed rounded square around a question mark,
// drawn in the same 24-unit box as the real icons.
void drawFallback(QPainter& painter) {
    QPen frame(Qt::black, 1.6);
    frame.setDashPattern({2.0, 1.4});
    frame.setCapStyle(Qt::FlatCap);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(3, 3, 18, 18), 4, 4);

    QPen mark(Qt::black, 2.0);
    mark.setCapStyle(Qt::RoundCap);
    mark.setJoinStyle(Qt::RoundJoin);
    painter.setPen(mark);
    const QRectF hook(9.2, 6.4, 5.6, 5.6);
    QPainterPath path;
    path.arcMoveTo(hook, 160);
    path.arcTo(hook, 160, -250);
    path.lineTo(12, 14.2);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(12, 17.4), 1.25, 1.25);
}

// Renders the drawing (or the stand-in when `renderer` is null) as coverage only, then takes
// every pixel's colour from the tint, so a drawing's own colours never show.
QImage renderTinted(QSvgRenderer* renderer, const QColor& tint, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Square and on whole pixels, so a wide request does not stretch or blur the drawing.
    const int side = std::min(size.width(), size.height());
    const QRectF square((size.width() - side) / 2, (size.height() - side) / 2, side, side);
    if (renderer) {
        renderer->render(&painter, square);
    } else {
        painter.save();
        painter.translate(square.topLeft());
        painter.scale(side / designSide, side / designSide);
        drawFallback(painter);
        painter.restore();
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    painter.end();
    return image;
}

// The parsed drawings and the tinted pixmaps, shared by every icon of the process.
class SymbolStore {
public:
    static SymbolStore& instance() {
        static SymbolStore store;
        return store;
    }

    bool has(const QString& name) {
        const QMutexLocker lock(&m_mutex);
        return rendererLocked(name) != nullptr;
    }

    // Logs a name without a drawing the first time it is asked for.
    void noteRequest(const QString& name) {
        const QMutexLocker lock(&m_mutex);
        if (rendererLocked(name) || m_reported.contains(name)) {
            return;
        }
        m_reported.insert(name);
        Diagnostics::log().notice("No icon for symbol \"" + name.toStdString() +
                                  "\"; showing a placeholder");
    }

    QPixmap pixmap(const QString& name, const QColor& tint, const QSize& size) {
        if (size.isEmpty()) {
            return {};
        }
        const QMutexLocker lock(&m_mutex);
        const QString key = name + QLatin1Char('\n') + QString::number(tint.rgba(), 16) +
                            QLatin1Char('\n') + QString::number(size.width()) + QLatin1Char('x') +
                            QString::number(size.height());
        if (const QPixmap* cached = m_pixmaps.object(key)) {
            return *cached;
        }
        auto rendered = std::make_unique<QPixmap>(
            QPixmap::fromImage(renderTinted(rendererLocked(name), tint, size)));
        const QPixmap result = *rendered;
        const qsizetype cost = qsizetype(size.width()) * size.height() * 4;
        m_pixmaps.insert(key, rendered.release(), cost);
        return result;
    }

private:
    SymbolStore() : m_pixmaps(pixmapCacheBytes) { ensureResources(); }

    // Null when the set has no drawing of that name or the drawing does not parse.
    QSvgRenderer* rendererLocked(const QString& name) {
        auto found = m_renderers.find(name);
        if (found == m_renderers.end()) {
            std::shared_ptr<QSvgRenderer> renderer;
            const QString path = resourcePath(name);
            if (QFile::exists(path)) {
                renderer = std::make_shared<QSvgRenderer>(path);
                if (!renderer->isValid()) {
                    renderer.reset();
                }
            }
            found = m_renderers.insert(name, renderer);
        }
        return found->get();
    }

    QMutex m_mutex;
    QHash<QString, std::shared_ptr<QSvgRenderer>> m_renderers;
    QCache<QString, QPixmap> m_pixmaps;
    QSet<QString> m_reported;
};

// Renders on demand at the size and device pixel ratio each caller asks for, so the icon is
// crisp in a 16 px menu row, a 22 px tray and a 2× screen alike.
class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(QString name, QColor tint) : m_name(std::move(name)), m_tint(tint) {}

    // `size` is in device pixels: QIcon::pixmap(size, ratio) asks for the scaled size and sets
    // the ratio on the result itself.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        return SymbolStore::instance().pixmap(m_name, tintFor(mode), size);
    }

    // A painter on a 2× surface gets a drawing made at 2×, not a 1× one stretched.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap((QSizeF(rect.size()) * scale).toSize(), mode, state);
        drawn.setDevicePixelRatio(scale);
        painter->drawPixmap(rect, drawn);
    }

    // Tray hosts pick from this list; any other size is drawn when asked for.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(22, 22), QSize(24, 24),
                QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    }

    QString key() const override { return QStringLiteral("hovrin.symbol"); }
    QIconEngine* clone() const override { return new SymbolIconEngine(*this); }
    bool isNull() override { return false; }

private:
    SymbolIconEngine(const SymbolIconEngine&) = default;

    QColor tintFor(QIcon::Mode mode) const {
        if (mode != QIcon::Disabled) {
            return m_tint;
        }
        QColor faded = m_tint;
        faded.setAlphaF(float(m_tint.alphaF() * disabledOpacity));
        return faded;
    }

    QString m_name;
    QColor m_tint;
};

} // namespace

QIcon symbolIcon(const QString& name, const QColor& tint) {
    if (name.isEmpty()) {
        return {};
    }
    SymbolStore::instance().noteRequest(name);
    return QIcon(new SymbolIconEngine(name, tint.isValid() ? tint : QColor(Qt::black)));
}

bool hasSymbol(const QString& name) {
    return !name.isEmpty() && SymbolStore::instance().has(name);
}

QStringList symbolNames() {
    ensureResources();
    QStringList names = QDir(QStringLiteral(":/icons"))
                            .entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (QString& name : names) {
        name.chop(4);
    }
    return names;
}

} // namespace hovrin
