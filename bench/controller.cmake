# The tracking controller's frame and sample paths against simulated backends.
add_executable(hovrin_bench_controller
    AllocationMeter.cpp
    ControllerFrameBench.cpp
)
target_link_libraries(hovrin_bench_controller PRIVATE hovrin_controller benchmark::benchmark_main)
hovrin_warnings(hovrin_bench_controller)

# Slow looking around must only move the pointer.
hovrin_bench_smoke(bench_controller_smoke hovrin_bench_controller)
