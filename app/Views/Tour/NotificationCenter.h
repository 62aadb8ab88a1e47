#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace hovrin {

// The process's internal notices between parts that do not know each other (the snapshot aid
// and the tour). Main thread; a notice reaches every receiver connected at the time it is
// posted, synchronously.
class NotificationCenter : public QObject {
    Q_OBJECT

public:
    // Asks the tour to show a step; the object is the step number.
    static constexpr const char* tourShowStep = "Hovrin.tourShowStep";

    // The one centre of the process, made on first use.
    static NotificationCenter& defaultCenter();

    void post(const QString& name, const QVariant& object);

Q_SIGNALS:
    void posted(const QString& name, const QVariant& object);
};

} // namespace hovrin
