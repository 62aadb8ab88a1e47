#pragma once

#include <QtQuick/private/qaccessiblequickitem_p.h>

namespace hovrin {

// What assistive technology sees of an item of our windows: Qt Quick's own view of it, with
// what Qt 6.4 leaves out. A disabled item is reported disabled (not enabled, not sensitive);
// a disabled or hidden one does nothing on an action or a new value, as a pointer could not
// reach it either; a slider reports its range and step.
class ControlAccessible : public QAccessibleQuickItem {
public:
    explicit ControlAccessible(QQuickItem* item);

    // Makes every accessible item of our windows answer through this; call before the first
    // window opens. Safe to call again.
    static void install();

    QAccessible::State state() const override;
    void doAction(const QString& actionName) override;
    void setCurrentValue(const QVariant& value) override;
    QVariant minimumValue() const override;
    QVariant maximumValue() const override;
    QVariant minimumStepSize() const override;

private:
    bool operable() const;
};

} // namespace hovrin
