#pragma once

#include <QRectF>
#include <vector>

class QQuickItem;

namespace hovrin::test {

// Whether the item and every item it sits in are visible and not fully transparent.
bool effectivelyVisible(QQuickItem* item);

// Appends every visible text item under `item` (itself included) that has a text, in tree
// order; a hidden item's subtree is passed over.
void collectTexts(QQuickItem* item, std::vector<QQuickItem*>& texts);

// Where a text item draws its characters, in window coordinates: its painted width placed by
// its alignment, which a text that neither wraps nor elides may carry past its own width.
QRectF paintedRect(QQuickItem* text);

} // namespace hovrin::test
