# The tracking controller: published state, the road of a motion sample, the frame loop,
# trigger dispatch and the actions. Paths are relative to app/.
add_library(hovrin_controller STATIC
    AppController.cpp
    AppController.h
    AppControllerActions.cpp
    AppControllerFrame.cpp
    AppControllerMotion.cpp
    AppServices.h
    ClickProbe.h
    LiveReadout.h
    Overlays.h
    Platform/AccessibilityTrust.h
    Platform/sim/SimulatedAccessibilityTrust.h
    PointerActionSymbol.cpp
    RecentPoints.h
    ScrollAccumulator.cpp
    TrackingMode.h
    TriggerEvent.h
)
set_target_properties(hovrin_controller PROPERTIES AUTOMOC ON)
target_link_libraries(hovrin_controller PUBLIC hovrin_input hovrin_motion hovrin_hotkeys
                                               hovrin_bluetooth hovrin_platform_base hovrin_core
                                               Qt6::Core)
target_compile_definitions(hovrin_controller PUBLIC QT_NO_KEYWORDS)
hovrin_warnings(hovrin_controller)
