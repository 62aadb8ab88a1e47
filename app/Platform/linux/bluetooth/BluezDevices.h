#pragma once

#include "app/Platform/BluetoothDevices.h"

#include <memory>

namespace hovrin {

class BluezClient;

// Paired devices and connections through BlueZ. Listing reads the client's mirror; connecting
// and disconnecting are calls BlueZ answers later, so the main thread never waits on them.
class BluezDevices : public BluetoothDevices {
public:
    // The client must outlive this.
    explicit BluezDevices(BluezClient& client);
    ~BluezDevices() override;

    // Allowed whenever BlueZ answers: the system bus policy is the only gate on Linux.
    BluetoothAuthorization authorization() const override;
    std::optional<std::vector<BluetoothDeviceRecord>> pairedDevices() override;
    std::optional<BluetoothDeviceRecord> device(const std::string& address) override;
    void openConnection(const std::string& address, StatusHandler done) override;
    void closeConnection(const std::string& address, StatusHandler done) override;

    // BlueZ connects every profile the device offers; that can take a page timeout and then
    // each profile in turn, so allow far more than D-Bus's 25 s default.
    static constexpr int connectionTimeoutMs = 60000;

private:
    void request(const char* method, const std::string& address, StatusHandler done);

    BluezClient& m_client;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace hovrin
