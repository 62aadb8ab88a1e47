# The libpulse backend against a PulseAudio of the test's own with two null sinks.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_audio_platform_tests
    audio/PulseAudioBackendTest.cpp
    audio/PulseServer.cpp
)
target_link_libraries(hovrin_audio_platform_tests PRIVATE hovrin_audio_linux hovrin_test_process
                                                          GTest::gtest_main)
hovrin_warnings(hovrin_audio_platform_tests)
gtest_discover_tests(hovrin_audio_platform_tests PROPERTIES LABELS platform)
