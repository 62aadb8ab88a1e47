# Input events, displays, EventSynthesizer and ScreenGeometry. Paths are relative to app/.

# The ports, the simulated backends and the two services: no X11, usable by every test.
add_library(hovrin_input STATIC
    Platform/sim/RecordingInputEvents.cpp
    Platform/sim/ScriptedDisplays.cpp
    Services/EventSynthesizer.cpp
    Services/ScreenGeometry.cpp
)
target_link_libraries(hovrin_input PUBLIC hovrin_platform_base hovrin_core)
hovrin_warnings(hovrin_input)
target_compile_options(hovrin_input PRIVATE -Wconversion -Wsign-conversion)

# The X11 backends: XTest, XInput2 raw key events, RandR monitors.
add_library(hovrin_x11 STATIC
    Platform/linux/x11/WheelStepAccumulator.cpp
    Platform/linux/x11/X11Backends.cpp
    Platform/linux/x11/X11Displays.cpp
    Platform/linux/x11/X11EventListener.cpp
    Platform/linux/x11/X11InputEvents.cpp
    Platform/linux/x11/X11KeyShortcuts.cpp
    Platform/linux/x11/XTestKeyboardFilter.cpp
)
find_package(Threads REQUIRED)
target_link_libraries(hovrin_x11 PUBLIC hovrin_input PRIVATE PkgConfig::X11 Threads::Threads)
hovrin_warnings(hovrin_x11)
target_compile_options(hovrin_x11 PRIVATE -Wconversion -Wsign-conversion)
