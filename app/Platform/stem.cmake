# Stem presses: the remote command and now-playing ports, their simulated backends and
# StemControlService, then the MPRIS2 player that stands for both on Linux. Paths are relative
# to app/.
add_library(hovrin_stem STATIC
    Platform/NowPlayingInfoCenter.h
    Platform/RemoteCommandCenter.h
    Platform/RemoteCommandTable.cpp
    Platform/sim/RecordingNowPlayingInfoCenter.cpp
    Platform/sim/SimulatedRemoteCommandCenter.cpp
    Services/StemControlService.cpp
)
target_link_libraries(hovrin_stem PUBLIC hovrin_platform_base hovrin_core)
hovrin_warnings(hovrin_stem)

add_library(hovrin_stem_linux STATIC
    Platform/linux/stem/MprisPlayer.cpp
    Platform/linux/stem/MprisPlayerAdaptor.cpp
    Platform/linux/stem/MprisRootAdaptor.cpp
)
set_target_properties(hovrin_stem_linux PROPERTIES AUTOMOC ON)
target_link_libraries(hovrin_stem_linux PUBLIC hovrin_stem Qt6::DBus)
target_compile_definitions(hovrin_stem_linux PRIVATE QT_NO_KEYWORDS)
hovrin_warnings(hovrin_stem_linux)
