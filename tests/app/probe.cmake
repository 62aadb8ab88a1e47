# ClickableProbe and its serial queue against fake element trees, a scripted cursor and the
# manual loop.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_app_probe_test
    probe/ClickableProbeTest.cpp
    probe/SerialQueueTest.cpp
)
target_link_libraries(hovrin_app_probe_test PRIVATE hovrin_probe GTest::gtest_main)
hovrin_warnings(hovrin_app_probe_test)
gtest_discover_tests(hovrin_app_probe_test PROPERTIES LABELS app)
