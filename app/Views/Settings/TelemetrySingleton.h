#pragma once

#include "app/Services/TelemetryService.h"

#include <QJSEngine>
#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

namespace hovrin {

// Makes the process's one telemetry service a QML singleton, `TelemetryService`, owned by C++.
struct TelemetrySingleton {
    Q_GADGET
    QML_FOREIGN(hovrin::TelemetryService)
    QML_NAMED_ELEMENT(TelemetryService)
    QML_SINGLETON

public:
    static TelemetryService* create(QQmlEngine*, QJSEngine*) {
        TelemetryService* service = &TelemetryService::shared();
        QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
        return service;
    }
};

} // namespace hovrin
