#pragma once

#include "app/Controller/LiveReadout.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace hovrin {

// What the form components compute rather than draw, for QML: number formats, the head
// visualiser's dot and texts, the action pickers' entries, the shortcut list. Stateless.
class FormLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit FormLogic(QObject* parent = nullptr) : QObject(parent) {}

    // ValueFormat::apply: "%.1f×" of 1.25 is "1.2×" in every locale.
    Q_INVOKABLE static QString format(const QString& pattern, double value);
    // For a readout given as a map {hasData, yaw, pitch, roll, yawRate, pitchRate,
    // relativeRoll} (missing members read as false and 0): {dotX, dotY} (offset from the pad's
    // centre), rows [{label, value}], status.
    Q_INVOKABLE static QVariantMap headReadout(const QVariant& live, double tiltThreshold);
    // [{header, action, name, symbol}] in picker order; actions by raw value.
    Q_INVOKABLE static QVariantList actionChoices();
    // "Nod" for "nod"; empty for a name that is no trigger.
    Q_INVOKABLE static QString triggerName(const QString& trigger);

    // [{id, display, description}] of the global hot keys, in their order.
    static QVariantList hotKeys();

    // The controller's published map form (AppController::liveReadoutMap) read back.
    static LiveReadout liveReadout(const QVariant& value);
};

} // namespace hovrin
