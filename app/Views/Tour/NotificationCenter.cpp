/*
 * Relays each posted notice as a signal from one shared object, created on first use.
 */
#include "app/Views/Tour/NotificationCenter.h"

namespace hovrin {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::post(const QString& name, const QVariant& object) {
    Q_EMIT posted(name, object);
}

} // namespace hovrin
