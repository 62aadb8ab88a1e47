# AudioKeepAlive and AudioRouter against the simulated engine and hardware.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(hovrin_audio_app_tests
    audio/AudioKeepAliveTest.cpp
    audio/AudioRouterTest.cpp
)
target_link_libraries(hovrin_audio_app_tests PRIVATE hovrin_audio GTest::gtest_main)
hovrin_warnings(hovrin_audio_app_tests)
gtest_discover_tests(hovrin_audio_app_tests PROPERTIES LABELS app)
