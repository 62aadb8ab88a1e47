# The Linux motion sources for real: UDP on 127.0.0.1 with a sender in the test, trace files
# written by the test, and the HOVRIN_MOTION_SOURCE factory. The clock is the manual loop's.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_motion_platform_tests
    motion/MotionSourceFactoryTest.cpp
    motion/ReplayMotionSourceTest.cpp
    motion/UdpMotionSourceTest.cpp
)
target_link_libraries(hovrin_motion_platform_tests PRIVATE hovrin_motion_linux hovrin_test_process
                                                           GTest::gtest_main)
hovrin_warnings(hovrin_motion_platform_tests)
gtest_discover_tests(hovrin_motion_platform_tests PROPERTIES LABELS platform)
