#include "app/Views/Tour/PointerTarget.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <cmath>

namespace hovrin {

namespace {

// The largest distance (pixels) between two presses of one multiple click.
constexpr double multipleClickSlop = 5;

} // namespace

PointerTarget::PointerTarget(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::AllButtons);
}

void PointerTarget::hoverEnterEvent(QHoverEvent* event) {
    event->accept();
    Q_EMIT hovered(true);
}

void PointerTarget::hoverLeaveEvent(QHoverEvent* event) {
    event->accept();
    Q_EMIT hovered(false);
}

void PointerTarget::hoverMoveEvent(QHoverEvent* event) {
    event->accept();
    Q_EMIT moved(event->position());
}

void PointerTarget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const int count = clickCount(*event);
    switch (event->button()) {
    case Qt::LeftButton:
        Q_EMIT clicked(MouseButtonKind::Left, count);
        break;
    case Qt::RightButton:
        Q_EMIT clicked(MouseButtonKind::Right, count);
        break;
    default:
        Q_EMIT clicked(MouseButtonKind::Middle, count);
        break;
    }
}

void PointerTarget::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    Q_EMIT moved(event->position());
}

// The second press of a double click already came as a press; this is only its echo.
void PointerTarget::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void PointerTarget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

// Qt reports a double click as a separate event after the press; the count is ours to keep so
// that every press carries it, the way the window system's events do.
int PointerTarget::clickCount(const QMouseEvent& event) {
    const quint64 interval =
        static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    const QPointF point = event.scenePosition();
    const bool continues = m_lastCount > 0 && event.button() == m_lastButton &&
                           event.timestamp() >= m_lastPressTime &&
                           event.timestamp() - m_lastPressTime <= interval &&
                           std::abs(point.x() - m_lastPressPoint.x()) <= multipleClickSlop &&
                           std::abs(point.y() - m_lastPressPoint.y()) <= multipleClickSlop;
    m_lastCount = continues ? m_lastCount + 1 : 1;
    m_lastButton = event.button();
    m_lastPressTime = event.timestamp();
    m_lastPressPoint = point;
    return m_lastCount;
}

} // namespace hovrin
