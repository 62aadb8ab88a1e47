# The tracking controller: published state, the road of a motion sample, the frame loop,
# trigger dispatch and the actions. Paths are relative to app/.
add_library(hovrin_controller STATIC
    Controller/AppController.cpp
    Controller/AppController.h
    Controller/AppControllerActions.cpp
    Controller/AppControllerDevices.cpp
    Controller/AppControllerFrame.cpp
    Controller/AppControllerMotion.cpp
    Controller/AppServices.h
    Controller/ApplicationWindows.h
    Controller/ClickProbe.h
    Controller/DiagnosticsSnapshot.cpp
    Controller/DiagnosticsSnapshot.h
    Controller/HowTo.cpp
    Controller/HowTo.h
    Controller/LiveReadout.h
    Controller/Overlays.h
    Platform/AccessibilityTrust.h
    Platform/sim/SimulatedAccessibilityTrust.h
    Controller/PointerActionSymbol.cpp
    Controller/PointerActionSymbol.h
    Controller/RecentPoints.h
    Controller/ScrollAccumulator.cpp
    Controller/ScrollAccumulator.h
    Controller/SettingsRangeReport.cpp
    Controller/SettingsRangeReport.h
    Controller/SettingsStore.cpp
    Controller/SettingsStore.h
    Controller/TrackingMode.h
    Controller/TriggerEvent.h
    Controller/UpdateControl.h
    Controller/UpdateController.cpp
    Controller/UpdateController.h
    Services/ReleaseSource.h
    Services/UpdateInstallation.h
    Controller/UsageEvents.cpp
    Controller/UsageEvents.h
)
set_target_properties(hovrin_controller PROPERTIES AUTOMOC ON)
target_link_libraries(hovrin_controller PUBLIC hovrin_input hovrin_motion hovrin_hotkeys
                                               hovrin_bluetooth hovrin_stem hovrin_audio
                                               hovrin_system hovrin_bundle hovrin_platform_base hovrin_core
                                               Qt6::Core)
target_compile_definitions(hovrin_controller PUBLIC QT_NO_KEYWORDS)
hovrin_warnings(hovrin_controller)
target_compile_options(hovrin_controller PRIVATE -Wconversion -Wsign-conversion)

# The controller on a Linux desktop: the factory that opens the real backends.
add_library(hovrin_controller_linux STATIC Shell/AppServicesLinux.cpp Shell/DesktopSession.cpp
                                           Shell/UpdatesLinux.cpp)
# Widgets is public: whoever uses it needs a QApplication for the overlays.
target_link_libraries(hovrin_controller_linux PUBLIC hovrin_controller Qt6::Widgets
                                              PRIVATE hovrin_x11 hovrin_motion_linux
                                                      hovrin_system_linux hovrin_audio_linux
                                                      hovrin_bluetooth_linux hovrin_stem_linux
                                                      hovrin_qt_loop Qt6::DBus Qt6::Gui
                                                      hovrin_hotkeys_x11 hovrin_probe_linux
                                                      hovrin_overlay hovrin_updates hovrin_updates_linux)
hovrin_warnings(hovrin_controller_linux)
target_compile_options(hovrin_controller_linux PRIVATE -Wconversion -Wsign-conversion)
