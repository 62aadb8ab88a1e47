# The telemetry service against a recording transport and crash client.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_app_telemetry_test
    telemetry/TelemetryServiceTest.cpp
    controller/ControllerRig.cpp
    controller/LifecycleRig.cpp
)
target_include_directories(hovrin_app_telemetry_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/controller)
target_link_libraries(hovrin_app_telemetry_test PRIVATE hovrin_telemetry hovrin_controller
                      hovrin_test_fixture hovrin_test_process GTest::gtest_main)
hovrin_warnings(hovrin_app_telemetry_test)
gtest_discover_tests(hovrin_app_telemetry_test PROPERTIES LABELS app)
