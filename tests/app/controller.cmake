# The tracking controller against simulated backends and a manually driven clock.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_app_controller_test
    controller/ControllerRig.cpp
    controller/DevicesTest.cpp
    controller/DispatchTest.cpp
    controller/DragTest.cpp
    controller/DwellTest.cpp
    controller/FrameLoopTest.cpp
    controller/GestureRewindTest.cpp
    controller/HotKeyTest.cpp
    controller/ImpossibleMotionTest.cpp
    controller/LifecycleRig.cpp
    controller/LifecycleTest.cpp
    controller/LocaleTest.cpp
    controller/MotionRoadTest.cpp
    controller/ScrollTest.cpp
    controller/SettingsRangeTest.cpp
    controller/SleepingFramesTest.cpp
    controller/TrackingTest.cpp
)
target_link_libraries(hovrin_app_controller_test PRIVATE hovrin_controller hovrin_test_fixture
                                                         GTest::gtest_main)
hovrin_warnings(hovrin_app_controller_test)
gtest_discover_tests(hovrin_app_controller_test PROPERTIES LABELS app)

# The real binary under a private Xvfb: a held drag is dropped when the process is signalled.
if(TARGET hovrin)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(HOVRIN_CONTROLLER_E2E_X11 REQUIRED IMPORTED_TARGET x11 xtst)
    add_executable(hovrin_app_controller_e2e_test
        controller/TerminationReleaseTest.cpp
        ${PROJECT_SOURCE_DIR}/tests/platform/x11/XvfbServer.cpp
    )
    # The Xvfb launcher of the platform tests.
    target_include_directories(hovrin_app_controller_e2e_test PRIVATE
                               ${PROJECT_SOURCE_DIR}/tests/platform/x11)
    target_compile_definitions(hovrin_app_controller_e2e_test PRIVATE
                               HOVRIN_APP_PATH="$<TARGET_FILE:hovrin>")
    target_link_libraries(hovrin_app_controller_e2e_test PRIVATE PkgConfig::HOVRIN_CONTROLLER_E2E_X11
                                                                 hovrin_test_process
                                                                 GTest::gtest_main)
    add_dependencies(hovrin_app_controller_e2e_test hovrin)
    hovrin_warnings(hovrin_app_controller_e2e_test)
    gtest_discover_tests(hovrin_app_controller_e2e_test PROPERTIES
        LABELS platform TIMEOUT 60 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endif()

# The update controller against a scripted release source and installer.
add_executable(hovrin_app_update_controller_test updates/UpdateControllerTest.cpp)
target_link_libraries(hovrin_app_update_controller_test PRIVATE hovrin_controller GTest::gtest_main)
target_include_directories(hovrin_app_update_controller_test PRIVATE ${PROJECT_SOURCE_DIR}/tests)
hovrin_warnings(hovrin_app_update_controller_test)
gtest_discover_tests(hovrin_app_update_controller_test PROPERTIES LABELS app)
