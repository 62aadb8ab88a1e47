# The toast, the dwell ring and the click ripple: Qt Widgets panels. Paths are relative to app/.

# The panels' X11 window properties go through Qt's own xcb connection.
pkg_check_modules(HOVRIN_OVERLAY_XCB REQUIRED IMPORTED_TARGET xcb)

add_library(hovrin_overlay STATIC
    Overlay/CursorOverlayController.cpp
    Overlay/CursorOverlayWindow.cpp
    Overlay/HUDController.cpp
    Overlay/OverlayGeometry.cpp
    Overlay/OverlayWindow.cpp
    Overlay/ToastWindow.cpp
    Overlay/X11OverlaySupport.cpp
)
set_target_properties(hovrin_overlay PROPERTIES AUTOMOC ON)
target_link_libraries(hovrin_overlay PUBLIC Qt6::Widgets hovrin_input hovrin_symbols hovrin_core
                                     PRIVATE PkgConfig::HOVRIN_OVERLAY_XCB)
target_compile_definitions(hovrin_overlay PRIVATE QT_NO_KEYWORDS)
hovrin_warnings(hovrin_overlay)
