# HotKey, HotKeyManager and the XGrabKey backend. Paths are relative to app/.

# The port, the simulated backend and the service: no X11, usable by every test.
add_library(hovrin_hotkeys STATIC
    Platform/sim/SimulatedHotKeyEventManager.cpp
    Services/HotKey.cpp
    Services/HotKeyManager.cpp
)
target_link_libraries(hovrin_hotkeys PUBLIC hovrin_platform_base)
hovrin_warnings(hovrin_hotkeys)
target_compile_options(hovrin_hotkeys PRIVATE -Wconversion -Wsign-conversion)

# Passive key grabs on the X root window, with a listener thread of their own.
add_library(hovrin_hotkeys_x11 STATIC
    Platform/linux/hotkeys/X11HotKeyEventManager.cpp
    Platform/linux/hotkeys/X11HotKeyMapping.cpp
)
find_package(Threads REQUIRED)
target_link_libraries(hovrin_hotkeys_x11 PUBLIC hovrin_hotkeys PRIVATE PkgConfig::X11 Threads::Threads)
hovrin_warnings(hovrin_hotkeys_x11)
target_compile_options(hovrin_hotkeys_x11 PRIVATE -Wconversion -Wsign-conversion)
