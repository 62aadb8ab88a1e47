# The application shell: the application object with its tray item, windows and delegate, and
# the views module (Hovrin.Views: the menu panel, the window scenes, their C++ helpers). Paths
# are relative to app/.
find_package(Qt6 6.4 REQUIRED COMPONENTS Quick Qml QuickControls2 Quick3D)

add_library(hovrin_shell STATIC
    Shell/AppDelegate.cpp
    Shell/AppDelegate.h
    Shell/ClipboardText.h
    Shell/DebugProbe.cpp
    Shell/DebugProbe.h
    Shell/DebugSnapshot.cpp
    Shell/DebugSnapshot.h
    Shell/HovrinApp.cpp
    Shell/HovrinApp.h
    Shell/ProbePoints.cpp
    Shell/ProbePoints.h
    Shell/TelemetryLinux.cpp
    Shell/TelemetryLinux.h
    Shell/TerminationSignals.cpp
    Shell/TerminationSignals.h
)
set_target_properties(hovrin_shell PROPERTIES AUTOMOC ON)

set(hovrin_shell_qml
    Views/ActionPicker.qml
    Views/ConnectStep.qml
    Views/DevicesView.qml
    Views/DiagnosticsSection.qml
    Views/Divider.qml
    Views/DoneStep.qml
    Views/Earbuds3D.qml
    Views/FlatEarbuds.qml
    Views/FormButton.qml
    Views/FormCaption.qml
    Views/FormPane.qml
    Views/FormSection.qml
    Views/FormStyle.qml
    Views/FormToggle.qml
    Views/GeneralView.qml
    Views/GestureSettingsView.qml
    Views/HeadVisualizer.qml
    Views/LabeledSlider.qml
    Views/MainWindow.qml
    Views/MainWindowView.qml
    Views/MenuContentView.qml
    Views/MenuPanel.qml
    Views/PermissionsStep.qml
    Views/PlayArea.qml
    Views/PointerSettingsView.qml
    Views/PressButton.qml
    Views/ProgressDots.qml
    Views/SetupView.qml
    Views/SmallButton.qml
    Views/StatusBadge.qml
    Views/StepHeader.qml
    Views/SuccessBadge.qml
    Views/SymbolImage.qml
    Views/TaviloIdentity.qml
    Views/TelemetrySettingsSection.qml
    Views/TourStage.qml
    Views/TourStyle.qml
    Views/TourView.qml
    Views/TourWindow.qml
    Views/TrackingHint.qml
    Views/TryItStep.qml
    Views/UpdateWindow.qml
    Views/WarningCallout.qml
    Views/WelcomeStep.qml
)
# The files sit at the module's top, not under Views/.
foreach(file IN LISTS hovrin_shell_qml)
    get_filename_component(name ${file} NAME)
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${name})
endforeach()
set_source_files_properties(Views/FormStyle.qml Views/TourStyle.qml PROPERTIES
                            QT_QML_SINGLETON_TYPE TRUE)

qt_add_qml_module(hovrin_shell
    URI Hovrin.Views
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/qml/Hovrin/Views
    QML_FILES ${hovrin_shell_qml}
    SOURCES
        Views/ActionChoice.cpp
        Views/ActionChoice.h
        Views/DeviceRow.cpp
        Views/DeviceRow.h
        Views/EarbudsScene.cpp
        Views/EarbudsScene.h
        Views/FormLogic.cpp
        Views/FormLogic.h
        Views/HeadReadout.cpp
        Views/HeadReadout.h
        Views/MenuModel.cpp
        Views/MenuModel.h
        Views/MenuPanelPlacement.cpp
        Views/MenuPanelPlacement.h
        Views/NotificationCenter.cpp
        Views/NotificationCenter.h
        Views/PairingModel.cpp
        Views/PairingModel.h
        Views/PointerTarget.cpp
        Views/PointerTarget.h
        Views/PracticeSession.cpp
        Views/PracticeSession.h
        Views/PrimitiveGeometry.cpp
        Views/PrimitiveGeometry.h
        Views/PrimitiveMesh.cpp
        Views/PrimitiveMesh.h
        Views/SettingsWindowModel.cpp
        Views/SettingsWindowModel.h
        Views/SymbolImageProvider.cpp
        Views/SymbolImageProvider.h
        Views/TaviloMark.h
        Views/TaviloMarkItem.cpp
        Views/TaviloMarkItem.h
        Views/TelemetrySingleton.h
        Views/TourModel.cpp
        Views/TourModel.h
        Views/TourStep.cpp
        Views/TourStep.h
        Views/ValueFormat.cpp
        Views/ValueFormat.h
)

# The QML compiler's C++ shadows its own lambda parameters; our warnings stay on for the rest.
get_target_property(hovrin_shell_sources hovrin_shell SOURCES)
list(FILTER hovrin_shell_sources INCLUDE REGEX "/\\.rcc/qmlcache/")
set_source_files_properties(${hovrin_shell_sources} PROPERTIES COMPILE_OPTIONS -Wno-shadow)

# The generated type registration includes the headers by their bare names.
target_include_directories(hovrin_shell PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Views)

# HovrinApp.cpp imports the module's static plugin, which links the module back.
target_link_libraries(hovrin_shell PUBLIC hovrin_controller hovrin_telemetry_linux hovrin_symbols
                                          Qt6::Widgets Qt6::Quick Qt6::Qml Qt6::QuickControls2
                                          Qt6::Quick3D hovrin_shellplugin)
target_compile_definitions(hovrin_shell PUBLIC QT_NO_KEYWORDS)
hovrin_warnings(hovrin_shell)
