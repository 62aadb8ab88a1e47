#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace hovrin {

class PairingService;

// The pairing search for QML: its state, the devices found, and the three operations. The one
// listener of the service's change callbacks, so the application makes one and shares it.
// Main thread.
class PairingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the one pairing model.")
    // "idle", "searching", "pairing", "paired" or "failed".
    Q_PROPERTY(QString state READ state NOTIFY stateChanged FINAL)
    // The device's name while pairing and once paired, the message when failed, else empty.
    Q_PROPERTY(QString stateText READ stateText NOTIFY stateChanged FINAL)
    // Found devices not paired yet, in the order found: maps {id, name, symbol}.
    Q_PROPERTY(QVariantList discovered READ discovered NOTIFY discoveredChanged FINAL)

public:
    // `service` must outlive the model.
    explicit PairingModel(PairingService& service, QObject* parent = nullptr);
    ~PairingModel() override;

    QString state() const;
    QString stateText() const;
    QVariantList discovered() const;

    Q_INVOKABLE void startSearch();
    Q_INVOKABLE void stopSearch();
    // Reads the state again: stops a running search, otherwise starts one.
    Q_INVOKABLE void toggleSearch();
    Q_INVOKABLE void pair(const QString& id);

Q_SIGNALS:
    void stateChanged();
    void discoveredChanged();

private:
    PairingService& m_service;
};

} // namespace hovrin
