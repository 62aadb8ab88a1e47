#pragma once

#include "app/Platform/BluetoothDeviceRecord.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QDBusServiceWatcher;

namespace hovrin {

// A mirror of what BlueZ exports on the bus (adapters and devices with their properties), kept
// current from its signals, so reading devices never waits on the bus. The Bluetooth backends
// share one. Lives on the main thread.
class BluezClient : public QObject {
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("org.bluez");
    static inline const QString adapterInterface = QStringLiteral("org.bluez.Adapter1");
    static inline const QString deviceInterface = QStringLiteral("org.bluez.Device1");

    using ReplyHandler = std::function<void(const QDBusMessage& reply)>;

    // The system bus. Tests hand a private bus to the constructor instead.
    static QDBusConnection defaultBus();

    explicit BluezClient(QDBusConnection bus = defaultBus(), QObject* parent = nullptr);
    // A client on the system bus; nullptr with `error` set when there is no system bus.
    static std::shared_ptr<BluezClient> onSystemBus(std::string& error);
    ~BluezClient() override;

    const QDBusConnection& bus() const { return m_bus; }

    // BlueZ has listed its objects since it last appeared on the bus.
    bool isAnswering() const { return m_answering; }
    // BlueZ's unique bus name while it answers: the only sender our agents listen to.
    const QString& owner() const { return m_owner; }

    // Object paths in path order, which is the order BlueZ creates them in per adapter.
    QStringList devicePaths() const { return m_devices.keys(); }
    std::optional<BluetoothDeviceRecord> device(const QString& path) const;
    // Empty when no device has that address.
    QString devicePath(const std::string& address) const;
    QString deviceAdapter(const QString& path) const;
    // The first adapter, which is the one desktops use; empty when there is none.
    QString defaultAdapter() const;
    bool adapterPowered(const QString& path) const;

    // Calls BlueZ without waiting. `done` gets the reply or the error on the main thread, not
    // inside this call; it is dropped if the client goes first.
    void call(const QDBusMessage& message, int timeoutMs, ReplyHandler done);
    // Calls BlueZ and ignores the answer.
    void send(const QDBusMessage& message);

    static BluetoothDeviceRecord record(const QVariantMap& properties);

Q_SIGNALS:
    // BlueZ began or stopped answering.
    void answeringChanged();
    void deviceAdded(const QString& path);
    void deviceChanged(const QString& path, const QStringList& properties);
    void deviceRemoved(const QString& path);
    void adapterChanged(const QString& path, const QStringList& properties);
    void adapterRemoved(const QString& path);

private Q_SLOTS:
    void onInterfacesAdded(const QDBusMessage& message);
    void onInterfacesRemoved(const QDBusMessage& message);
    void onPropertiesChanged(const QDBusMessage& message);

private:
    void reload();
    void loaded(const QDBusMessage& reply, quint64 generation);
    void lost();
    void addInterfaces(const QString& path, const QMap<QString, QVariantMap>& interfaces);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    bool m_answering = false;
    QString m_owner;
    // A reload answered after a newer one started is stale.
    quint64 m_generation = 0;
    QMap<QString, QVariantMap> m_adapters;
    QMap<QString, QVariantMap> m_devices;
};

} // namespace hovrin
