#pragma once

#include "app/Platform/BluetoothInquiry.h"

#include <QDBusMessage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class QObject;

namespace hovrin {

class BluezClient;

// A device search on one adapter: classic Bluetooth only (headphones pair over BR/EDR), found
// devices from InterfacesAdded and from the signal strength of devices BlueZ already knew,
// renames from their Alias or Name. BlueZ searches until told to stop.
class BluezInquiry : public BluetoothInquiry {
public:
    // The client and the delegate must outlive this.
    BluezInquiry(BluezClient& client, QString adapterPath, BluetoothInquiryDelegate& delegate);
    ~BluezInquiry() override;

    void start(StartHandler started) override;
    void stop() override;

private:
    enum class Phase { created, starting, running, ended };

    void filterSet(const QDBusMessage& reply);
    void discoveryStarted(const QDBusMessage& reply);
    void deviceAdded(const QString& path);
    void deviceChanged(const QString& path, const QStringList& properties);
    void adapterChanged(const QString& path, const QStringList& properties);
    void adapterGone(const QString& path);
    void finish(int status, bool aborted);
    void detach();
    QDBusMessage adapterCall(const char* method) const;
    bool ours(const QString& devicePath) const;

    BluezClient& m_client;
    QString m_adapter;
    BluetoothInquiryDelegate& m_delegate;
    Phase m_phase = Phase::created;
    StartHandler m_started;
    // Devices reported as found in this search.
    QSet<QString> m_reported;
    // Receives the client's signals; destroying it disconnects them.
    std::unique_ptr<QObject> m_context;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace hovrin
