# The application bundle's information keys, in a folder and as the build installs them.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_bundle_platform_tests bundle/InfoJsonBundleTest.cpp)
target_link_libraries(hovrin_bundle_platform_tests PRIVATE hovrin_bundle hovrin_test_process
                                                           GTest::gtest_main)
target_compile_definitions(hovrin_bundle_platform_tests PRIVATE
    HOVRIN_EXPECTED_IDENTIFIER="${HOVRIN_BUNDLE_IDENTIFIER}"
    HOVRIN_EXPECTED_VERSION="${HOVRIN_BUNDLE_VERSION}"
    HOVRIN_CMAKE_COMMAND="${CMAKE_COMMAND}"
    HOVRIN_BUILD_DIR="${PROJECT_BINARY_DIR}")
# The install test installs the application, so it needs it built.
add_dependencies(hovrin_bundle_platform_tests hovrin)
hovrin_warnings(hovrin_bundle_platform_tests)
gtest_discover_tests(hovrin_bundle_platform_tests PROPERTIES LABELS platform)
