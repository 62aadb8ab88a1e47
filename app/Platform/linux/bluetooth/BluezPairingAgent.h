#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace hovrin {

// The org.bluez.Agent1 object of one pairing we started. It passes on only the confirmation
// requests BlueZ (the armed sender) makes about the armed device, one at a time; everything
// else is refused with org.bluez.Error.Rejected, so being registered never lets another device
// or another client pair or connect through us.
class BluezPairingAgent : public QDBusVirtualObject {
    Q_OBJECT

public:
    static inline const QString interfaceName = QStringLiteral("org.bluez.Agent1");
    static inline const QString rejectedError = QStringLiteral("org.bluez.Error.Rejected");

    // Called on the agent's thread for a request it passes on; answer() replies to it.
    using Ask = std::function<void(std::optional<std::uint32_t> numericValue)>;

    BluezPairingAgent(QDBusConnection bus, QString path, Ask ask);
    // Refuses a request still waiting and takes the object off the bus.
    ~BluezPairingAgent() override;

    const QString& path() const { return m_path; }
    // Puts the object on the bus (still refusing everything). False when the path is taken.
    bool exportObject();
    // From now on requests about `devicePath` from `sender` are passed on.
    void arm(const QString& devicePath, const QString& sender);
    // Refuses a waiting request and passes nothing on any more.
    void disarm();
    void answer(bool accept);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void process(const QDBusMessage& message);
    void reply(const QDBusMessage& message);
    void reject(const QDBusMessage& message, const QString& why);

    QDBusConnection m_bus;
    QString m_path;
    Ask m_ask;
    bool m_exported = false;
    bool m_armed = false;
    QString m_device;
    QString m_sender;
    std::optional<QDBusMessage> m_waiting;
};

} // namespace hovrin
