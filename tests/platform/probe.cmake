# The probe's Linux backends: the vocabulary table, the X11 window and cursor lookups under a
# private Xvfb, AT-SPI without a bus, and one smoke test against a real accessible Qt window
# on a private session bus with its own accessibility bus.
find_package(GTest REQUIRED)
include(GoogleTest)
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)

add_executable(hovrin_platform_probe_test
    probe/AtspiWithoutBusTest.cpp
    probe/ProbeVocabularyTest.cpp
    probe/X11ProbeBackendsTest.cpp
    x11/XvfbServer.cpp
)
# The tests build their own windows and cursors (Xlib, XFixes) and name AT-SPI roles.
target_link_libraries(hovrin_platform_probe_test PRIVATE hovrin_probe_linux PkgConfig::X11
                                                      PkgConfig::ATSPI hovrin_test_process
                                                      GTest::gtest_main)
hovrin_warnings(hovrin_platform_probe_test)
gtest_discover_tests(hovrin_platform_probe_test PROPERTIES
    LABELS platform TIMEOUT 60 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")

# The window the smoke test probes, in a process of its own (elements of the probing process
# itself are deliberately left to the cursor).
add_executable(hovrin_probe_target_window probe/ProbeTargetWindow.cpp)
target_link_libraries(hovrin_probe_target_window PRIVATE Qt6::Widgets)
target_compile_definitions(hovrin_probe_target_window PRIVATE QT_NO_KEYWORDS)
hovrin_warnings(hovrin_probe_target_window)

# The accessibility bus of a private session bus, for every test that reads windows as a
# screen reader does.
add_library(hovrin_test_accessibility_bus STATIC probe/AccessibilityBus.cpp)
target_include_directories(hovrin_test_accessibility_bus PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/probe)
target_link_libraries(hovrin_test_accessibility_bus PUBLIC hovrin_test_process
                                                    PRIVATE PkgConfig::ATSPI)
hovrin_warnings(hovrin_test_accessibility_bus)

add_executable(hovrin_platform_atspi_test
    probe/AtspiProbeTest.cpp
    stem/PrivateSessionBus.cpp
    x11/XvfbServer.cpp
)
target_link_libraries(hovrin_platform_atspi_test PRIVATE hovrin_probe_linux PkgConfig::ATSPI
                                                      hovrin_test_accessibility_bus
                                                      hovrin_test_process GTest::gtest_main)
target_compile_definitions(hovrin_platform_atspi_test PRIVATE
    HOVRIN_PROBE_TARGET_PATH="$<TARGET_FILE:hovrin_probe_target_window>"
    HOVRIN_ATSPI_BUS_LAUNCHER="${HOVRIN_ATSPI_BUS_LAUNCHER}")
add_dependencies(hovrin_platform_atspi_test hovrin_probe_target_window)
hovrin_warnings(hovrin_platform_atspi_test)
gtest_discover_tests(hovrin_platform_atspi_test PROPERTIES
    LABELS platform TIMEOUT 120 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
