# Audio keep-alive and output routing. Paths are relative to app/.
# hovrin_audio: the ports, the simulated backends and the services (no libpulse).
add_library(hovrin_audio STATIC
    Platform/sim/SimulatedAudioEngine.cpp
    Platform/sim/SimulatedAudioHardware.cpp
    Services/AudioKeepAlive.cpp
    Services/AudioRouter.cpp
)
target_link_libraries(hovrin_audio PUBLIC hovrin_platform_base hovrin_core)
hovrin_warnings(hovrin_audio)
target_compile_options(hovrin_audio PRIVATE -Wconversion -Wsign-conversion)

# hovrin_audio_linux: the libpulse backend (PulseAudio or PipeWire's pulse server).
add_library(hovrin_audio_linux STATIC
    Platform/linux/audio/PulseAudioEngine.cpp
    Platform/linux/audio/PulseAudioHardware.cpp
    Platform/linux/audio/PulseConnection.cpp
)
target_link_libraries(hovrin_audio_linux PUBLIC hovrin_audio PRIVATE PkgConfig::PULSE)
hovrin_warnings(hovrin_audio_linux)
target_compile_options(hovrin_audio_linux PRIVATE -Wconversion -Wsign-conversion)
