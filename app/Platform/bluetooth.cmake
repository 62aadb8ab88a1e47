# Bluetooth headphones and pairing: the ports, their simulated backends and the services, then
# the BlueZ backend over D-Bus. Paths are relative to app/.
add_library(hovrin_bluetooth STATIC
    Platform/BluetoothDevicePair.h
    Platform/BluetoothDeviceRecord.h
    Platform/BluetoothDevices.h
    Platform/BluetoothInquiry.h
    Platform/BluetoothPairingStack.h
    Platform/sim/SimulatedBluetoothDevices.cpp
    Platform/sim/SimulatedBluetoothPairingStack.cpp
    Services/BluetoothDeviceFilter.cpp
    Services/BluetoothService.cpp
    Services/HeadphoneDevice.cpp
    Services/PairingService.cpp
)
target_link_libraries(hovrin_bluetooth PUBLIC hovrin_core)
hovrin_warnings(hovrin_bluetooth)

add_library(hovrin_bluetooth_linux STATIC
    Platform/linux/bluetooth/BluezClient.cpp
    Platform/linux/bluetooth/BluezDevicePair.cpp
    Platform/linux/bluetooth/BluezDevices.cpp
    Platform/linux/bluetooth/BluezErrors.cpp
    Platform/linux/bluetooth/BluezInquiry.cpp
    Platform/linux/bluetooth/BluezPairingAgent.cpp
    Platform/linux/bluetooth/BluezPairingStack.cpp
)
set_target_properties(hovrin_bluetooth_linux PROPERTIES AUTOMOC ON)
target_link_libraries(hovrin_bluetooth_linux PUBLIC hovrin_bluetooth Qt6::Core Qt6::DBus)
target_compile_definitions(hovrin_bluetooth_linux PUBLIC QT_NO_KEYWORDS)
hovrin_warnings(hovrin_bluetooth_linux)
