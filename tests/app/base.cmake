# Main loop, logging and preferences against the simulated backends.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_base_app_tests
    base/DiagnosticsTest.cpp
    base/ManualMainLoopTest.cpp
    base/PreferencesStoreTest.cpp
)
target_link_libraries(hovrin_base_app_tests PRIVATE hovrin_platform_base GTest::gtest_main)
hovrin_warnings(hovrin_base_app_tests)
gtest_discover_tests(hovrin_base_app_tests PROPERTIES LABELS app)
