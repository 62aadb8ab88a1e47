#pragma once

#include "app/Platform/BluetoothDevicePair.h"

#include <QDBusMessage>
#include <QString>
#include <functional>
#include <memory>

namespace hovrin {

class BluezClient;
class BluezPairingAgent;

// One pairing through BlueZ. Our agent exists only while this pairing runs: it is exported and
// registered (never as the default agent) when the pairing starts, passes on requests only for
// this device, and is unregistered when the pairing ends, fails or is dropped.
class BluezDevicePair : public BluetoothDevicePair {
public:
    // BlueZ waits on the device and on the agent's answer; a user may take a while to put the
    // case in pairing mode, so allow well beyond D-Bus's 25 s default.
    static constexpr int pairTimeoutMs = 120000;
    static inline const QString agentCapability = QStringLiteral("DisplayYesNo");

    // The client and the delegate must outlive this.
    BluezDevicePair(BluezClient& client, QString devicePath, BluetoothDevicePairDelegate& delegate);
    ~BluezDevicePair() override;

    void start(StartHandler started) override;
    void replyUserConfirmation(bool accept) override;

    // The agent's object path while one exists; for tests.
    QString agentPath() const;

private:
    enum class Phase { created, registering, pairing, finished };

    void registered(const QDBusMessage& reply);
    void pairReplied(const QDBusMessage& reply);
    void releaseAgent();
    // Runs `task` from the event loop, unless this pairing is gone by then.
    void later(std::function<void()> task);

    BluezClient& m_client;
    QString m_device;
    BluetoothDevicePairDelegate& m_delegate;
    Phase m_phase = Phase::created;
    StartHandler m_started;
    std::unique_ptr<BluezPairingAgent> m_agent;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace hovrin
