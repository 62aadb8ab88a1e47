# Bluetooth headphone list and pairing against the simulated backends.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_bluetooth_app_tests
    bluetooth/BluetoothServiceTest.cpp
    bluetooth/HeadphoneDeviceTest.cpp
    bluetooth/PairingServiceTest.cpp
)
target_link_libraries(hovrin_bluetooth_app_tests PRIVATE hovrin_bluetooth hovrin_platform_base
                                                         GTest::gtest_main)
hovrin_warnings(hovrin_bluetooth_app_tests)
gtest_discover_tests(hovrin_bluetooth_app_tests PROPERTIES LABELS app)
