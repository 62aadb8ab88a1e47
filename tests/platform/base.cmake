# The real main loop, log sinks and preferences file.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_base_platform_tests
    base/InstanceLockTest.cpp
    base/JsonFilePreferencesTest.cpp
    base/LogSinkTest.cpp
)
target_link_libraries(hovrin_base_platform_tests PRIVATE hovrin_platform_base hovrin_test_process
                                                         GTest::gtest_main)
hovrin_warnings(hovrin_base_platform_tests)
gtest_discover_tests(hovrin_base_platform_tests PROPERTIES LABELS platform)

# The loop needs a QCoreApplication, which hovrin_test_qt_main makes.
add_executable(hovrin_qt_loop_tests base/DesktopSystemSettingsTest.cpp base/QtMainLoopTest.cpp)
target_link_libraries(hovrin_qt_loop_tests PRIVATE hovrin_qt_loop hovrin_test_process
                                                   hovrin_test_qt_main)
target_compile_definitions(hovrin_qt_loop_tests PRIVATE QT_NO_KEYWORDS)
hovrin_warnings(hovrin_qt_loop_tests)
gtest_discover_tests(hovrin_qt_loop_tests PROPERTIES LABELS platform)
