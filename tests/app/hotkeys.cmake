# HotKey and HotKeyManager against the simulated event manager and the manual loop.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_app_hotkeys_test hotkeys/HotKeyManagerTest.cpp)
target_link_libraries(hovrin_app_hotkeys_test PRIVATE hovrin_hotkeys GTest::gtest_main)
hovrin_warnings(hovrin_app_hotkeys_test)
gtest_discover_tests(hovrin_app_hotkeys_test PROPERTIES LABELS app)
