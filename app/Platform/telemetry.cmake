# Usage analytics and crash reports: TelemetryService with its ports (hovrin_telemetry) and the
# QtNetwork transport and our own crash client (hovrin_telemetry_linux). Paths are relative to
# app/.
find_package(Qt6 6.4 REQUIRED COMPONENTS Network)

add_library(hovrin_telemetry STATIC
    Platform/CrashReporter.h
    Platform/HttpTransport.h
    Platform/sim/RecordingHttpTransport.cpp
    Platform/sim/RecordingHttpTransport.h
    Services/TelemetryService.cpp
    Services/TelemetryService.h
)
set_target_properties(hovrin_telemetry PROPERTIES AUTOMOC ON)
target_link_libraries(hovrin_telemetry PUBLIC hovrin_bundle hovrin_platform_base hovrin_core Qt6::Core)
target_compile_definitions(hovrin_telemetry PUBLIC QT_NO_KEYWORDS)
hovrin_warnings(hovrin_telemetry)

pkg_check_modules(UNWIND REQUIRED IMPORTED_TARGET libunwind)
add_library(hovrin_telemetry_linux STATIC
    Platform/linux/telemetry/CrashReportFolder.cpp
    Platform/linux/telemetry/CrashReportFolder.h
    Platform/linux/telemetry/CrashSignalHandler.cpp
    Platform/linux/telemetry/CrashSignalHandler.h
    Platform/linux/telemetry/LoadedImages.cpp
    Platform/linux/telemetry/LoadedImages.h
    Platform/linux/telemetry/NativeCrashReporter.cpp
    Platform/linux/telemetry/NativeCrashReporter.h
    Platform/linux/telemetry/QtNetworkTransport.cpp
    Platform/linux/telemetry/QtNetworkTransport.h
)
target_link_libraries(hovrin_telemetry_linux PUBLIC hovrin_telemetry Qt6::Network
                                             PRIVATE PkgConfig::UNWIND ${CMAKE_DL_LIBS})
hovrin_warnings(hovrin_telemetry_linux)
