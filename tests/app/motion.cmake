# HeadphoneMotionService against the simulated manager, the manual loop and a capturing log.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_motion_app_tests motion/HeadphoneMotionServiceTest.cpp)
target_link_libraries(hovrin_motion_app_tests PRIVATE hovrin_motion GTest::gtest_main)
hovrin_warnings(hovrin_motion_app_tests)
gtest_discover_tests(hovrin_motion_app_tests PROPERTIES LABELS app)
