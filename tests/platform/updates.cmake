# The updater's installer, release checker and HTTPS fetches against real files, the release
# tool and a local HTTPS server with a certificate only the test trusts.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_updates_platform_tests
    updates/HttpsFetchTest.cpp
    updates/PosixFileReaderTest.cpp
    updates/TestHttpsServer.cpp
    updates/TestRelease.cpp
    updates/TransportFailureTest.cpp
    updates/UpdateCheckerTest.cpp
    updates/UpdateInstallerTest.cpp
)
target_link_libraries(hovrin_updates_platform_tests PRIVATE hovrin_updates hovrin_updates_linux hovrin_qt_loop
                                                            hovrin_test_process hovrin_test_qt_main
                                                            PkgConfig::LIBARCHIVE)
target_include_directories(hovrin_updates_platform_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/updates)
target_compile_definitions(hovrin_updates_platform_tests PRIVATE QT_NO_KEYWORDS
    HOVRIN_RELEASE_TOOL="$<TARGET_FILE:hovrin-release>"
    HOVRIN_HTTPS_SERVER_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/updates/https_server.py")
add_dependencies(hovrin_updates_platform_tests hovrin-release)
hovrin_warnings(hovrin_updates_platform_tests)
gtest_discover_tests(hovrin_updates_platform_tests PROPERTIES LABELS platform)
