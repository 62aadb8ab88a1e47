#include "app/Views/Form/ControlAccessible.h"

#include <QQuickWindow>
#include <QtQuick/private/qquickitem_p.h>

namespace hovrin {

namespace {

// Chosen for the item's most derived class, so it comes before Qt Quick's own factory, which
// answers only once the walk up the class names reaches QQuickItem.
QAccessibleInterface* controlFactory(const QString& /*className*/, QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !QQuickItemPrivate::get(item)->isAccessible) {
        return nullptr;
    }
    return new ControlAccessible(item);
}

// Qt Quick Controls name the range `from` and `to`; Qt 6.4's item interface reads
// `minimumValue` and `maximumValue`, which hand-made sliders have.
QVariant firstProperty(const QObject* object, const char* name, const char* fallback) {
    const QVariant value = object->property(name);
    return value.isValid() ? value : object->property(fallback);
}

} // namespace

ControlAccessible::ControlAccessible(QQuickItem* item) : QAccessibleQuickItem(item) {}

void ControlAccessible::install() {
    QAccessible::installFactory(controlFactory);
}

bool ControlAccessible::operable() const {
    const QQuickItem* control = item();
    return control->isEnabled() && control->isVisible() && control->window() &&
           control->window()->isVisible();
}

QAccessible::State ControlAccessible::state() const {
    QAccessible::State state = QAccessibleQuickItem::state();
    if (!item()->isEnabled()) {
        state.disabled = true;
        state.focusable = false;
    }
    return state;
}

void ControlAccessible::doAction(const QString& actionName) {
    if (operable()) {
        QAccessibleQuickItem::doAction(actionName);
    }
}

void ControlAccessible::setCurrentValue(const QVariant& value) {
    if (operable()) {
        QAccessibleQuickItem::setCurrentValue(value);
    }
}

QVariant ControlAccessible::minimumValue() const {
    return firstProperty(object(), "minimumValue", "from");
}

QVariant ControlAccessible::maximumValue() const {
    return firstProperty(object(), "maximumValue", "to");
}

// A continuous slider has no step of its own; what its keys move by is its `keyStep`.
QVariant ControlAccessible::minimumStepSize() const {
    return firstProperty(object(), "keyStep", "stepSize");
}

} // namespace hovrin
