# The BlueZ backend against python-dbusmock's bluez5 template on a private bus.
find_package(GTest REQUIRED)
include(GoogleTest)

# Its own main(): QtDBus needs a QCoreApplication.
add_executable(hovrin_bluetooth_platform_tests
    bluetooth/BluezBackendTest.cpp
    bluetooth/BluezMock.cpp
)
target_link_libraries(hovrin_bluetooth_platform_tests PRIVATE hovrin_bluetooth_linux hovrin_qt_loop
                                                              GTest::gtest)
hovrin_warnings(hovrin_bluetooth_platform_tests)
gtest_discover_tests(hovrin_bluetooth_platform_tests PROPERTIES LABELS platform)
