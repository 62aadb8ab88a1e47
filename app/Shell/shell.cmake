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
)
set_target_properties(hovrin_shell PROPERTIES AUTOMOC ON)

set(hovrin_shell_qml
    Views/Form/ActionPicker.qml
    Views/Tour/ConnectStep.qml
    Views/Settings/DevicesView.qml
    Views/Settings/DiagnosticsSection.qml
    Views/Menu/Divider.qml
    Views/Tour/DoneStep.qml
    Views/Tour/Earbuds3D.qml
    Views/Tour/FlatEarbuds.qml
    Views/Form/FormButton.qml
    Views/Form/FormCaption.qml
    Views/Form/FormPane.qml
    Views/Form/FormSection.qml
    Views/Form/FormStyle.qml
    Views/Form/FormToggle.qml
    Views/Settings/GeneralView.qml
    Views/Settings/GestureSettingsView.qml
    Views/Settings/HeadVisualizer.qml
    Views/Form/LabeledSlider.qml
    Views/Settings/MainWindow.qml
    Views/Settings/MainWindowView.qml
    Views/Menu/MenuContentView.qml
    Views/Menu/MenuPanel.qml
    Views/Tour/PermissionsStep.qml
    Views/Tour/PlayArea.qml
    Views/Settings/PointerSettingsView.qml
    Views/Form/PressButton.qml
    Views/Form/ProminentButton.qml
    Views/Tour/ProgressDots.qml
    Views/Settings/SetupView.qml
    Views/Form/SmallButton.qml
    Views/Form/StatusBadge.qml
    Views/Tour/SpringMotion.qml
    Views/Tour/StepHeader.qml
    Views/Tour/SuccessBadge.qml
    Views/Symbols/SymbolImage.qml
    Views/Form/TaviloIdentity.qml
    Views/Settings/TelemetrySettingsSection.qml
    Views/Tour/TourStage.qml
    Views/Tour/TourStyle.qml
    Views/Tour/TourView.qml
    Views/Tour/TourWindow.qml
    Views/Tour/TrackingHint.qml
    Views/Tour/TryItStep.qml
    Views/Update/UpdateWindow.qml
    Views/Menu/WarningCallout.qml
    Views/Tour/WelcomeStep.qml
)
# The files sit at the module's top, not under their Views/ rooms.
foreach(file IN LISTS hovrin_shell_qml)
    get_filename_component(name ${file} NAME)
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${name})
endforeach()
set_source_files_properties(Views/Form/FormStyle.qml Views/Tour/TourStyle.qml PROPERTIES
                            QT_QML_SINGLETON_TYPE TRUE)

qt_add_qml_module(hovrin_shell
    URI Hovrin.Views
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/qml/Hovrin/Views
    QML_FILES ${hovrin_shell_qml}
    SOURCES
        Views/Form/ActionChoice.cpp
        Views/Form/ActionChoice.h
        Views/Form/ControlAccessible.cpp
        Views/Form/ControlAccessible.h
        Views/Menu/DeviceRow.cpp
        Views/Menu/DeviceRow.h
        Views/Tour/EarbudsScene.cpp
        Views/Tour/EarbudsScene.h
        Views/Form/FormLogic.cpp
        Views/Form/FormLogic.h
        Views/Form/HeadReadout.cpp
        Views/Form/HeadReadout.h
        Views/Menu/MenuModel.cpp
        Views/Menu/MenuModel.h
        Views/Menu/MenuPanelPlacement.cpp
        Views/Menu/MenuPanelPlacement.h
        Views/Tour/NotificationCenter.cpp
        Views/Tour/NotificationCenter.h
        Views/Settings/PairingModel.cpp
        Views/Settings/PairingModel.h
        Views/Tour/PointerTarget.cpp
        Views/Tour/PointerTarget.h
        Views/Tour/PracticeSession.cpp
        Views/Tour/PracticeSession.h
        Views/Tour/PrimitiveGeometry.cpp
        Views/Tour/PrimitiveGeometry.h
        Views/Tour/PrimitiveMesh.cpp
        Views/Tour/PrimitiveMesh.h
        Views/Settings/SettingsWindowModel.cpp
        Views/Settings/SettingsWindowModel.h
        Views/Symbols/SymbolImageProvider.cpp
        Views/Symbols/SymbolImageProvider.h
        Views/Form/TaviloMark.h
        Views/Form/TaviloMarkItem.cpp
        Views/Form/TaviloMarkItem.h
        Views/Settings/TelemetrySingleton.h
        Views/Tour/TourModel.cpp
        Views/Tour/TourModel.h
        Views/Tour/TourStep.cpp
        Views/Tour/TourStep.h
        Views/Form/ValueFormat.cpp
        Views/Form/ValueFormat.h
)

# The 3D stage's light probe, prefiltered here rather than on the first frame, where Mesa's
# software rasteriser spends seconds of every core on it. Qt's baker renders, so it needs a
# display: a private Xvfb of its own, whatever the build's desktop.
find_package(Qt6 6.4 REQUIRED COMPONENTS Quick3DTools)
find_program(HOVRIN_XVFB_RUN xvfb-run REQUIRED)
set(hovrin_probe_dir ${CMAKE_CURRENT_BINARY_DIR}/studio-probe)
add_custom_command(
    OUTPUT ${hovrin_probe_dir}/studio.hdr
    COMMAND ${CMAKE_COMMAND} -E make_directory ${hovrin_probe_dir}
    COMMAND make-studio-probe ${hovrin_probe_dir}/studio.hdr
    DEPENDS make-studio-probe
    VERBATIM)
add_custom_command(
    OUTPUT ${hovrin_probe_dir}/studio.ktx
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb
            ${HOVRIN_XVFB_RUN} -a $<TARGET_FILE:Qt6::balsam> --no-plugins -o ${hovrin_probe_dir}
            ${hovrin_probe_dir}/studio.hdr
    DEPENDS ${hovrin_probe_dir}/studio.hdr $<TARGET_FILE:Qt6::balsam>
    VERBATIM)
set_source_files_properties(${hovrin_probe_dir}/studio.ktx PROPERTIES QT_RESOURCE_ALIAS studio.ktx)
qt_add_resources(hovrin_shell studio_probe
    PREFIX /qt/qml/Hovrin/Views
    FILES ${hovrin_probe_dir}/studio.ktx)

# The QML compiler's C++ shadows its own lambda parameters; our warnings stay on for the rest.
get_target_property(hovrin_shell_sources hovrin_shell SOURCES)
list(FILTER hovrin_shell_sources INCLUDE REGEX "/\\.rcc/qmlcache/")
set_source_files_properties(${hovrin_shell_sources} PROPERTIES COMPILE_OPTIONS -Wno-shadow)

# The generated type registration includes the headers by their bare names.
foreach(room Form Menu Settings Symbols Tour Update)
    target_include_directories(hovrin_shell PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Views/${room})
endforeach()

# HovrinApp.cpp imports the module's static plugin, which links the module back.
target_link_libraries(hovrin_shell PUBLIC hovrin_controller hovrin_system_linux hovrin_telemetry_linux hovrin_symbols
                                          Qt6::Widgets Qt6::Quick Qt6::Qml Qt6::QuickControls2
                                          Qt6::Quick3D hovrin_shellplugin)
# The accessibility of our items builds on Qt Quick's own item interface, which only its
# private headers declare (package qt6-declarative-private-dev; Qt 6.4's, as Debian ships it).
target_link_libraries(hovrin_shell PUBLIC Qt6::QuickPrivate)
target_compile_definitions(hovrin_shell PUBLIC QT_NO_KEYWORDS)
hovrin_warnings(hovrin_shell)
