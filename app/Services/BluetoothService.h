#pragma once

#include "app/Platform/BluetoothDevices.h"
#include "app/Platform/MainLoop.h"
#include "app/Platform/SystemSettings.h"
#include "app/Services/HeadphoneDevice.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hovrin {

// The paired headphones in display order, and connecting or disconnecting one by address.
// Holds nothing between calls: every listing reads the system anew. Main thread.
class BluetoothService {
public:
    using Completion = std::function<void(bool succeeded)>;

    // Both must outlive the service.
    BluetoothService(MainLoop& loop, BluetoothDevices& devices);
    ~BluetoothService();

    BluetoothService(const BluetoothService&) = delete;
    BluetoothService& operator=(const BluetoothService&) = delete;

    BluetoothAuthorization authorization() const;

    // Paired headphone-like devices: connected first, then those likely to report motion,
    // then by name; otherwise in the system's order. Empty when the system gives no list.
    std::vector<HeadphoneDevice> pairedHeadphones() const;

    // The system works on the connection elsewhere; `done` runs later on the main loop, never
    // inside the call, and not at all once the service is gone. An unknown address fails; a
    // device already in the wanted state succeeds without asking the system.
    void connect(const std::string& address, Completion done);
    void disconnect(const std::string& address, Completion done);

    // The display order, stable for devices that compare equal.
    static void sortForDisplay(std::vector<HeadphoneDevice>& devices);

    // The Bluetooth pane of the desktop's settings; nothing happens when there is none.
    static void openSystemBluetoothSettings(SystemSettings& settings) {
        settings.open(SettingsPane::bluetooth);
    }

private:
    BluetoothDevices::StatusHandler reporter(Completion done);

    MainLoop& m_loop;
    BluetoothDevices& m_devices;
    // Posted results check it, so none lands on a destroyed service's caller.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace hovrin
