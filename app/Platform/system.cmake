# Login item, sleep notices and system information: the ports and their simulated backends,
# then the Linux backends (XDG autostart, logind over the system bus, /sys /proc and
# os-release, and the signals that ask the process to end). Paths are relative to app/.
add_library(hovrin_system STATIC
    Platform/LoginItem.h
    Platform/SleepNotifier.h
    Platform/SystemInfo.cpp
    Platform/sim/ScriptedLoginItem.cpp
    Platform/sim/ScriptedSystemInfo.h
    Platform/sim/SimulatedSleepNotifier.cpp
)
target_link_libraries(hovrin_system PUBLIC hovrin_platform_base)
hovrin_warnings(hovrin_system)
target_compile_options(hovrin_system PRIVATE -Wconversion -Wsign-conversion)

add_library(hovrin_system_linux STATIC
    Platform/linux/system/DesktopEntry.cpp
    Platform/linux/system/LinuxSystemInfo.cpp
    Platform/linux/system/LogindSleepNotifier.cpp
    Platform/linux/system/TerminationSignals.cpp
    Platform/linux/system/TerminationSignals.h
    Platform/linux/system/XdgAutostartLoginItem.cpp
)
set_target_properties(hovrin_system_linux PROPERTIES AUTOMOC ON)
target_link_libraries(hovrin_system_linux PUBLIC hovrin_system Qt6::Core Qt6::DBus)
target_compile_definitions(hovrin_system_linux PUBLIC QT_NO_KEYWORDS)
hovrin_warnings(hovrin_system_linux)
target_compile_options(hovrin_system_linux PRIVATE -Wconversion -Wsign-conversion)
