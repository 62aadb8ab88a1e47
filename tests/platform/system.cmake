# The Linux backends: the XDG autostart entry in a private directory (and GLib launching
# it), system information from fixture trees, and the logind notices against
# python-dbusmock's logind template on a private bus that each test starts.
find_package(GTest REQUIRED)
include(GoogleTest)

# Its own main(): QtDBus needs a QCoreApplication.
add_executable(hovrin_system_platform_tests
    system/LinuxSystemInfoTest.cpp
    system/LogindMock.cpp
    system/LogindSleepNotifierTest.cpp
    system/SystemPython.cpp
    system/XdgAutostartLoginItemTest.cpp
    stem/PrivateSessionBus.cpp
)
target_link_libraries(hovrin_system_platform_tests PRIVATE hovrin_system_linux hovrin_qt_loop
                                                           GTest::gtest)
target_compile_definitions(hovrin_system_platform_tests PRIVATE QT_NO_KEYWORDS
    HOVRIN_SYSTEM_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/system/fixtures")
hovrin_warnings(hovrin_system_platform_tests)
# Each test starts its own bus and directories, so they may run in parallel.
gtest_discover_tests(hovrin_system_platform_tests PROPERTIES
    LABELS platform TIMEOUT 60 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
