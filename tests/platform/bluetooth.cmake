# The BlueZ backend against python-dbusmock's bluez5 template on a private bus.
find_package(GTest REQUIRED)
include(GoogleTest)

# QtDBus needs a QCoreApplication, which hovrin_test_qt_main makes.
add_executable(hovrin_bluetooth_platform_tests
    bluetooth/BluezBackendTest.cpp
    bluetooth/BluezMock.cpp
    stem/PrivateSessionBus.cpp
)
target_link_libraries(hovrin_bluetooth_platform_tests PRIVATE hovrin_bluetooth_linux hovrin_qt_loop
                                                              hovrin_test_process hovrin_test_qt_main)
hovrin_warnings(hovrin_bluetooth_platform_tests)
gtest_discover_tests(hovrin_bluetooth_platform_tests PROPERTIES LABELS platform)
