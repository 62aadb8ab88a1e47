# The tracking controller against simulated backends and a manually driven clock.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_app_controller_test
    controller/ControllerRig.cpp
    controller/DispatchTest.cpp
    controller/DragTest.cpp
    controller/DwellTest.cpp
    controller/FrameLoopTest.cpp
    controller/GestureRewindTest.cpp
    controller/HotKeyTest.cpp
    controller/MotionRoadTest.cpp
    controller/ScrollTest.cpp
    controller/TrackingTest.cpp
)
target_link_libraries(hovrin_app_controller_test PRIVATE hovrin_controller hovrin_test_fixture
                                                         GTest::gtest_main)
hovrin_warnings(hovrin_app_controller_test)
gtest_discover_tests(hovrin_app_controller_test PROPERTIES LABELS app)
