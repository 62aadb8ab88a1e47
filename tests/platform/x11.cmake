# The X11 backends: their server-free parts, then the real thing under a private Xvfb.
find_package(GTest REQUIRED)
include(GoogleTest)
# The tests drive the server themselves (a window, a second keyboard); the app's imported
# target is not visible from this directory.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HOVRIN_X11_TEST REQUIRED IMPORTED_TARGET x11 xtst xi)

add_executable(hovrin_platform_x11_logic_test x11/X11BackendLogicTest.cpp)
target_link_libraries(hovrin_platform_x11_logic_test PRIVATE hovrin_x11 PkgConfig::HOVRIN_X11_TEST
                                                          GTest::gtest_main)
hovrin_warnings(hovrin_platform_x11_logic_test)
gtest_discover_tests(hovrin_platform_x11_logic_test PROPERTIES LABELS platform)

add_executable(hovrin_platform_x11_test
    x11/X11BackendsTest.cpp
    x11/XvfbServer.cpp
    ../support/X11WindowsTest.cpp
)
target_link_libraries(hovrin_platform_x11_test PRIVATE hovrin_x11 PkgConfig::HOVRIN_X11_TEST
                                                    hovrin_test_process GTest::gtest_main)
hovrin_warnings(hovrin_platform_x11_test)
# Each test starts its own server, so they may run in parallel.
gtest_discover_tests(hovrin_platform_x11_test PROPERTIES
    LABELS platform TIMEOUT 60 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
