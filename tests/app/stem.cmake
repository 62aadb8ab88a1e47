# StemControlService against the simulated command centre, the recording now-playing centre,
# the manual loop and a capturing log.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_stem_app_tests stem/StemControlServiceTest.cpp)
target_link_libraries(hovrin_stem_app_tests PRIVATE hovrin_stem GTest::gtest_main)
hovrin_warnings(hovrin_stem_app_tests)
gtest_discover_tests(hovrin_stem_app_tests PROPERTIES LABELS app)
