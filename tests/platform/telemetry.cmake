# The HTTPS transport against a loopback capture server, and crash reports from a real crash of
# a child process to the next start.
find_package(GTest REQUIRED)
include(GoogleTest)

# Debug info and frame pointers whatever the build type: the test symbolises its frames.
add_executable(hovrin_crash_child telemetry/CrashChild.cpp)
target_compile_options(hovrin_crash_child PRIVATE -g -O0 -fno-omit-frame-pointer)
target_link_libraries(hovrin_crash_child PRIVATE hovrin_telemetry_linux Qt6::Core ${CMAKE_DL_LIBS})
hovrin_warnings(hovrin_crash_child)

add_executable(hovrin_platform_telemetry_test
    telemetry/CrashReportingTest.cpp
    telemetry/QtNetworkTransportTest.cpp
)
target_compile_definitions(hovrin_platform_telemetry_test PRIVATE
                           HOVRIN_CRASH_CHILD_PATH="$<TARGET_FILE:hovrin_crash_child>")
target_link_libraries(hovrin_platform_telemetry_test PRIVATE hovrin_telemetry_linux
                      hovrin_test_capture hovrin_test_process hovrin_test_qt_main GTest::gtest
                      ${CMAKE_DL_LIBS})
add_dependencies(hovrin_platform_telemetry_test hovrin_crash_child)
hovrin_warnings(hovrin_platform_telemetry_test)
gtest_discover_tests(hovrin_platform_telemetry_test PROPERTIES
    LABELS platform TIMEOUT 60 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
