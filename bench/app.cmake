# The running application under a private Xvfb: its launch time, memory and CPU use, how it
# stands a flood of head-motion datagrams, and how long a head turn takes to reach the X server.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HOVRIN_BENCH_X11 REQUIRED IMPORTED_TARGET x11 xtst xi)
find_package(Threads REQUIRED)
add_library(hovrin_bench_app_support STATIC
    AppUnderTest.cpp
    UdpHeadSender.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/x11/XvfbServer.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/stem/PrivateSessionBus.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/ScratchDirectory.cpp
)
target_include_directories(hovrin_bench_app_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
                                                           ${PROJECT_SOURCE_DIR}/tests
                                                           ${PROJECT_SOURCE_DIR}/tests/platform/x11
                                                           ${PROJECT_SOURCE_DIR}/tests/platform/stem)
target_compile_definitions(hovrin_bench_app_support PRIVATE HOVRIN_APP_PATH="$<TARGET_FILE:hovrin>")
target_link_libraries(hovrin_bench_app_support PUBLIC PkgConfig::HOVRIN_BENCH_X11 Threads::Threads)
add_dependencies(hovrin_bench_app_support hovrin)
hovrin_warnings(hovrin_bench_app_support)

add_executable(hovrin_bench_app AppFootprint.cpp)
target_compile_definitions(hovrin_bench_app PRIVATE
    HOVRIN_DEMO_TRACE="${PROJECT_SOURCE_DIR}/share/demo-trace.csv")
target_link_libraries(hovrin_bench_app PRIVATE hovrin_bench_app_support)
hovrin_warnings(hovrin_bench_app)

add_executable(hovrin_bench_flood UdpFlood.cpp)
target_link_libraries(hovrin_bench_flood PRIVATE hovrin_bench_app_support Threads::Threads)
hovrin_warnings(hovrin_bench_flood)

add_executable(hovrin_bench_latency PointerLatency.cpp)
target_link_libraries(hovrin_bench_latency PRIVATE hovrin_bench_app_support)
hovrin_warnings(hovrin_bench_latency)

# Every phase, a few seconds each: the panel must show and the hot key must turn tracking off;
# a short flood must leave the application answering and following the head.
if(HOVRIN_BUILD_TESTS)
    add_test(NAME bench_app_smoke COMMAND hovrin_bench_app --quick)
    set_tests_properties(bench_app_smoke PROPERTIES LABELS bench TIMEOUT 120)
    add_test(NAME bench_flood_smoke COMMAND hovrin_bench_flood --quick)
    set_tests_properties(bench_flood_smoke PROPERTIES LABELS bench TIMEOUT 120)
    # A few turns: every one must reach the pointer. Timings are not compared.
    add_test(NAME bench_latency_smoke COMMAND hovrin_bench_latency --quick)
    set_tests_properties(bench_latency_smoke PROPERTIES LABELS bench TIMEOUT 120)
endif()

# The guided tour's frame time, CPU and memory in the running application, and what is left
# once it is closed.
add_executable(hovrin_bench_tour TourFootprint.cpp)
target_link_libraries(hovrin_bench_tour PRIVATE hovrin_bench_app_support)
hovrin_warnings(hovrin_bench_tour)
if(HOVRIN_BUILD_TESTS)
    # A few seconds each phase: the tour must render, close on Escape and then render nothing.
    add_test(NAME bench_tour_smoke COMMAND hovrin_bench_tour --quick)
    set_tests_properties(bench_tour_smoke PROPERTIES LABELS bench TIMEOUT 120)
endif()
