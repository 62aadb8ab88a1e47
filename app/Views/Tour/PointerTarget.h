#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace hovrin {

// A transparent area that reports the pointer entering and leaving it, moving over it (also
// with a button held) and every button going down on it, with the click count. Real clicks and
// the ones the application posts itself arrive alike. It takes the presses it reports, so
// nothing underneath sees them; releases are not reported.
class PointerTarget : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    enum class MouseButtonKind { Left, Right, Middle };
    Q_ENUM(MouseButtonKind)

    explicit PointerTarget(QQuickItem* parent = nullptr);

Q_SIGNALS:
    void hovered(bool inside);
    // In the item's own coordinates.
    void moved(QPointF point);
    void clicked(hovrin::PointerTarget::MouseButtonKind button, int clickCount);

protected:
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int clickCount(const QMouseEvent& event);

    Qt::MouseButton m_lastButton = Qt::NoButton;
    quint64 m_lastPressTime = 0;
    QPointF m_lastPressPoint;
    int m_lastCount = 0;
};

} // namespace hovrin
