/*
 * Inspects a live Qt Quick tree for the tests, walking up the parents to judge visibility and down
 * the children to gather texts, whose places are then worked out from properties read by name.
 */
#include "SceneTexts.h"

#include <QQuickItem>
#include <QString>
#include <QVariant>

namespace hovrin::test {

bool effectivelyVisible(QQuickItem* item) {
    for (QQuickItem* i = item; i; i = i->parentItem()) {
        // Opacity is tested at each level because a child keeps its own value of 1 inside a
        // transparent parent.
        if (!i->isVisible() || i->opacity() == 0) {
            return false;
        }
    }
    return true;
}

void collectTexts(QQuickItem* item, std::vector<QQuickItem*>& texts) {
    if (!item->isVisible()) {
        return;
    }
    if ((item->inherits("QQuickText") || item->inherits("QQuickTextEdit")) &&
        !item->property("text").toString().isEmpty()) {
        texts.push_back(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collectTexts(child, texts);
    }
}

QRectF paintedRect(QQuickItem* text) {
    const double width = text->width();
    const double painted = text->property("contentWidth").toDouble();
    const int alignment = text->property("effectiveHorizontalAlignment").toInt();
    double left = 0;
    if (alignment & Qt::AlignRight) {
        left = width - painted;
    } else if (alignment & Qt::AlignHCenter) {
        // Goes negative for an overflowing text: width 100 and painted 140 start at -20.
        left = (width - painted) / 2;
    }
    return text->mapRectToScene(
        QRectF(left, 0, painted, text->property("contentHeight").toDouble()));
}

} // namespace hovrin::test
