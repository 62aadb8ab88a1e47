# Main loop, logging, preferences and bounded file reading. Paths are relative to app/.
add_library(hovrin_platform_base STATIC
    Platform/PreferencesStore.cpp
    Platform/SnapshotDirectory.cpp
    Platform/linux/base/BoundedFile.cpp
    Platform/linux/base/InstanceLock.cpp
    Platform/linux/base/JournalLogSink.cpp
    Platform/linux/base/JsonFilePreferences.cpp
    Platform/linux/base/PrivateDirectories.cpp
    Platform/linux/base/StderrLogSink.cpp
    Platform/sim/CapturingLogSink.cpp
    Platform/sim/ManualMainLoop.cpp
    Platform/sim/MemoryPreferences.cpp
    Platform/Diagnostics.cpp
)
target_link_libraries(hovrin_platform_base PUBLIC hovrin_core nlohmann_json::nlohmann_json
                                           PRIVATE PkgConfig::SYSTEMD)
hovrin_warnings(hovrin_platform_base)

add_library(hovrin_qt_loop STATIC Platform/linux/base/DesktopSystemSettings.cpp Platform/linux/base/QtMainLoop.cpp)
target_link_libraries(hovrin_qt_loop PUBLIC hovrin_platform_base Qt6::Core)
target_compile_definitions(hovrin_qt_loop PRIVATE QT_NO_KEYWORDS)
hovrin_warnings(hovrin_qt_loop)
