# The event-sound backend (libcanberra) against a PulseAudio of the test's own.
add_executable(hovrin_sound_platform_tests
    sound/CanberraSystemSoundTest.cpp
    audio/PulseServer.cpp
)
target_include_directories(hovrin_sound_platform_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(hovrin_sound_platform_tests PRIVATE hovrin_sound_linux hovrin_test_process
                                                          GTest::gtest_main)
hovrin_warnings(hovrin_sound_platform_tests)
gtest_discover_tests(hovrin_sound_platform_tests PROPERTIES LABELS platform)
