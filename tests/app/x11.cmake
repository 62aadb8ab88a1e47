# Event synthesis and screen geometry against the simulated backends.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_app_x11_test
    x11/EventSynthesizerTest.cpp
    x11/ScreenGeometryTest.cpp
)
target_link_libraries(hovrin_app_x11_test PRIVATE hovrin_input GTest::gtest_main)
hovrin_warnings(hovrin_app_x11_test)
gtest_discover_tests(hovrin_app_x11_test PROPERTIES LABELS app)
