# The telemetry service against a recording transport and crash client.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_app_telemetry_test telemetry/TelemetryServiceTest.cpp
                                         ${PROJECT_SOURCE_DIR}/app/Controller/UsageEvents.cpp)
target_link_libraries(hovrin_app_telemetry_test PRIVATE hovrin_telemetry hovrin_test_process
                                                        GTest::gtest_main)
hovrin_warnings(hovrin_app_telemetry_test)
gtest_discover_tests(hovrin_app_telemetry_test PROPERTIES LABELS app)
