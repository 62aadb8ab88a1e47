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
    Platform/linux/BluezClient.cpp
    Platform/linux/BluezDevicePair.cpp
    Platform/linux/BluezDevices.cpp
    Platform/linux/BluezErrors.cpp
    Platform/linux/BluezInquiry.cpp
    Platform/linux/BluezPairingAgent.cpp
    Platform/linux/BluezPairingStack.cpp
)
set_target_properties(hovrin_bluetooth_linux PROPERTIES AUTOMOC ON)
target_link_libraries(hovrin_bluetooth_linux PUBLIC hovrin_bluetooth Qt6::Core Qt6::DBus)
target_compile_definitions(hovrin_bluetooth_linux PUBLIC QT_NO_KEYWORDS)
hovrin_warnings(hovrin_bluetooth_linux)
