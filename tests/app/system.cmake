# The simulated login item, sleep notices and system information.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_system_app_tests system/SystemSimTest.cpp)
target_link_libraries(hovrin_system_app_tests PRIVATE hovrin_system GTest::gtest_main)
hovrin_warnings(hovrin_system_app_tests)
gtest_discover_tests(hovrin_system_app_tests PROPERTIES LABELS app)
