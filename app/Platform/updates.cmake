# The file work, the reading of downloads and the relaunch helper of the self-updater, on Linux.
# Paths are relative to app/.
add_library(hovrin_updates_linux STATIC
    Platform/FileManager.h
    Platform/FileReader.h
    Platform/ProcessLauncher.h
    Platform/linux/updates/PosixFileManager.cpp
    Platform/linux/updates/PosixFileManager.h
    Platform/linux/updates/PosixFileReader.cpp
    Platform/linux/updates/PosixFileReader.h
    Platform/linux/updates/SpawnProcessLauncher.cpp
    Platform/linux/updates/SpawnProcessLauncher.h
)
target_link_libraries(hovrin_updates_linux PUBLIC hovrin_platform_base)
hovrin_warnings(hovrin_updates_linux)
target_compile_options(hovrin_updates_linux PRIVATE -Wconversion -Wsign-conversion)
