# The installer's private memory with a small and a large release archive.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core)
add_executable(hovrin_bench_update
    UpdateFootprint.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/updates/TestRelease.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/ScratchDirectory.cpp
)
target_include_directories(hovrin_bench_update PRIVATE ${PROJECT_SOURCE_DIR}/tests
                                                       ${PROJECT_SOURCE_DIR}/tests/platform/updates)
target_compile_definitions(hovrin_bench_update PRIVATE QT_NO_KEYWORDS
    HOVRIN_RELEASE_TOOL="$<TARGET_FILE:hovrin-release>")
target_link_libraries(hovrin_bench_update PRIVATE hovrin_updates hovrin_updates_linux
                                                  hovrin_qt_loop PkgConfig::LIBARCHIVE)
add_dependencies(hovrin_bench_update hovrin-release)
hovrin_warnings(hovrin_bench_update)
if(HOVRIN_BUILD_TESTS)
    # Smaller archives, the same goal: the larger one must not cost more private memory.
    add_test(NAME bench_update_smoke COMMAND hovrin_bench_update --quick)
    set_tests_properties(bench_update_smoke PROPERTIES LABELS bench TIMEOUT 120)
endif()
