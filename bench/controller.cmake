# The tracking controller's frame and sample paths against simulated backends.
add_executable(hovrin_bench_controller
    AllocationMeter.cpp
    ControllerFrameBench.cpp
)
target_link_libraries(hovrin_bench_controller PRIVATE hovrin_controller benchmark::benchmark_main)
hovrin_warnings(hovrin_bench_controller)

if(HOVRIN_BUILD_TESTS)
    # Proves the binary runs and slow looking around only moves the pointer; timings are not
    # compared.
    add_test(NAME bench_controller_smoke COMMAND hovrin_bench_controller --benchmark_min_time=0.01)
    set_tests_properties(bench_controller_smoke PROPERTIES
        LABELS bench
        FAIL_REGULAR_EXPRESSION "ERROR OCCURRED")
endif()
