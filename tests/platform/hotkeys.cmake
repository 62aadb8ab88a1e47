# The XGrabKey backend: its server-free mapping, then the real thing under a private Xvfb.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_platform_hotkeys_logic_test hotkeys/X11HotKeyMappingTest.cpp)
target_link_libraries(hovrin_platform_hotkeys_logic_test PRIVATE hovrin_hotkeys_x11
                                                              GTest::gtest_main)
hovrin_warnings(hovrin_platform_hotkeys_logic_test)
gtest_discover_tests(hovrin_platform_hotkeys_logic_test PROPERTIES LABELS platform)

# The X11 developer's Xvfb helper, shared rather than copied.
add_executable(hovrin_platform_hotkeys_test
    hotkeys/X11HotKeysTest.cpp
    x11/XvfbServer.cpp
)
target_include_directories(hovrin_platform_hotkeys_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/x11)
target_link_libraries(hovrin_platform_hotkeys_test PRIVATE hovrin_hotkeys_x11 PkgConfig::X11
                                                        hovrin_test_process GTest::gtest_main)
hovrin_warnings(hovrin_platform_hotkeys_test)
# Each test starts its own server, so they may run in parallel.
gtest_discover_tests(hovrin_platform_hotkeys_test PROPERTIES
    LABELS platform TIMEOUT 60 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
