# Pointer moves through the XTest backend against a private Xvfb.
add_executable(hovrin_bench_x11
    X11MoveBench.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/x11/XvfbServer.cpp
)
# The Xvfb launcher of the platform tests.
target_include_directories(hovrin_bench_x11 PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/x11)
target_link_libraries(hovrin_bench_x11 PRIVATE hovrin_x11 benchmark::benchmark)
hovrin_warnings(hovrin_bench_x11)

if(HOVRIN_BUILD_TESTS)
    # Proves the binary runs and every batch ended where its last move went; timings are not
    # compared.
    add_test(NAME bench_x11_smoke COMMAND hovrin_bench_x11 --benchmark_min_time=0.01)
    set_tests_properties(bench_x11_smoke PROPERTIES
        LABELS bench
        FAIL_REGULAR_EXPRESSION "ERROR OCCURRED")
endif()
