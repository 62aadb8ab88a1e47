# The MPRIS player with StemControlService on a private session bus that each test starts,
# driven over the bus from a second connection.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_stem_platform_tests
    stem/MprisPlayerTest.cpp
    stem/PrivateSessionBus.cpp
)
# The player and the loop need a QCoreApplication, which hovrin_test_qt_main makes.
set_target_properties(hovrin_stem_platform_tests PROPERTIES AUTOMOC ON)
target_link_libraries(hovrin_stem_platform_tests PRIVATE hovrin_stem_linux hovrin_qt_loop
                                                         hovrin_test_process hovrin_test_qt_main)
target_compile_definitions(hovrin_stem_platform_tests PRIVATE QT_NO_KEYWORDS)
hovrin_warnings(hovrin_stem_platform_tests)
# Each test starts its own bus, so they may run in parallel.
gtest_discover_tests(hovrin_stem_platform_tests PROPERTIES
    LABELS platform TIMEOUT 60 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
