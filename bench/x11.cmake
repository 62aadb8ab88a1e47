# Pointer moves through the XTest backend against a private Xvfb.
add_executable(hovrin_bench_x11
    X11MoveBench.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/x11/XvfbServer.cpp
)
# The Xvfb launcher of the platform tests.
target_include_directories(hovrin_bench_x11 PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/x11)
target_link_libraries(hovrin_bench_x11 PRIVATE hovrin_x11 benchmark::benchmark)
hovrin_warnings(hovrin_bench_x11)

# Every batch must end where its last move went.
hovrin_bench_smoke(bench_x11_smoke hovrin_bench_x11)
