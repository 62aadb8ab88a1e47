# ClickableProbe. Paths are relative to app/.

# The ports, the simulated backends and the service: no platform library, usable by every test.
add_library(hovrin_probe STATIC
    Platform/SerialQueue.cpp
    Platform/sim/ScriptedCursor.cpp
    Platform/sim/ScriptedOwnWindows.cpp
    Platform/sim/SimulatedAccessibility.cpp
    Platform/sim/SimulatedElement.cpp
    Services/ClickableProbe.cpp
)
find_package(Threads REQUIRED)
target_link_libraries(hovrin_probe PUBLIC hovrin_platform_base hovrin_core Threads::Threads)
hovrin_warnings(hovrin_probe)
target_compile_options(hovrin_probe PRIVATE -Wconversion -Wsign-conversion)

# The backends: AT-SPI2 for other applications' elements, the X server for which window is on
# top (XCB, whose errors come back with the reply instead of through Xlib's one process-wide
# handler) and XFixes for the cursor. libatspi's headers stay in these .cpp files; its objects
# are GObjects, whose references the backend drops itself (atspi-2 does not list gobject-2.0).
pkg_check_modules(HOVRIN_PROBE_XCB REQUIRED IMPORTED_TARGET GLOBAL xcb)
pkg_check_modules(HOVRIN_PROBE_GOBJECT REQUIRED IMPORTED_TARGET GLOBAL gobject-2.0)
add_library(hovrin_probe_linux STATIC
    Platform/linux/probe/AtspiAccessibility.cpp
    Platform/linux/probe/ProbeVocabulary.cpp
    Platform/linux/probe/X11OwnWindows.cpp
    Platform/linux/probe/X11WindowLookup.cpp
    Platform/linux/probe/XFixesCursor.cpp
)
target_link_libraries(hovrin_probe_linux PUBLIC hovrin_probe
                                         PRIVATE PkgConfig::ATSPI PkgConfig::X11
                                                 PkgConfig::HOVRIN_PROBE_XCB
                                                 PkgConfig::HOVRIN_PROBE_GOBJECT)
hovrin_warnings(hovrin_probe_linux)
target_compile_options(hovrin_probe_linux PRIVATE -Wconversion -Wsign-conversion)
