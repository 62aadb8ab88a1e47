# The running application's launch time, memory and CPU use under a private Xvfb.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HOVRIN_BENCH_X11 REQUIRED IMPORTED_TARGET x11 xtst)
add_executable(hovrin_bench_app
    AppFootprint.cpp
    ProcessMeter.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/x11/XvfbServer.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/stem/PrivateSessionBus.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/ScratchDirectory.cpp
)
target_include_directories(hovrin_bench_app PRIVATE ${PROJECT_SOURCE_DIR}/tests
                                                   ${PROJECT_SOURCE_DIR}/tests/platform/x11
                                                   ${PROJECT_SOURCE_DIR}/tests/platform/stem)
target_compile_definitions(hovrin_bench_app PRIVATE
    HOVRIN_APP_PATH="$<TARGET_FILE:hovrin>"
    HOVRIN_DEMO_TRACE="${PROJECT_SOURCE_DIR}/share/demo-trace.csv")
target_link_libraries(hovrin_bench_app PRIVATE PkgConfig::HOVRIN_BENCH_X11)
add_dependencies(hovrin_bench_app hovrin)
hovrin_warnings(hovrin_bench_app)

# Every phase, a few seconds each: the panel must show and the hot key must turn tracking off.
if(HOVRIN_BUILD_TESTS)
    add_test(NAME bench_app_smoke COMMAND hovrin_bench_app --quick)
    set_tests_properties(bench_app_smoke PROPERTIES LABELS bench TIMEOUT 120)
endif()

# The guided tour's frame time, CPU and memory in the running application, and what is left
# once it is closed.
add_executable(hovrin_bench_tour
    TourFootprint.cpp
    ProcessMeter.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/x11/XvfbServer.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/stem/PrivateSessionBus.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/ScratchDirectory.cpp
)
target_include_directories(hovrin_bench_tour PRIVATE ${PROJECT_SOURCE_DIR}/tests
                                                    ${PROJECT_SOURCE_DIR}/tests/platform/x11
                                                    ${PROJECT_SOURCE_DIR}/tests/platform/stem)
target_compile_definitions(hovrin_bench_tour PRIVATE HOVRIN_APP_PATH="$<TARGET_FILE:hovrin>")
target_link_libraries(hovrin_bench_tour PRIVATE PkgConfig::HOVRIN_BENCH_X11)
add_dependencies(hovrin_bench_tour hovrin)
hovrin_warnings(hovrin_bench_tour)

# A few seconds each phase: the tour must render, close on Escape and then render nothing.
if(HOVRIN_BUILD_TESTS)
    add_test(NAME bench_tour_smoke COMMAND hovrin_bench_tour --quick)
    set_tests_properties(bench_tour_smoke PROPERTIES LABELS bench TIMEOUT 120)
endif()
