# The self-updater's release feed, downloads and installation. Paths are relative to app/.
find_package(Qt6 6.4 REQUIRED COMPONENTS Network)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET GLOBAL libarchive)

add_library(hovrin_updates STATIC
    Platform/ApplicationFolders.h
    Platform/FileManager.h
    Platform/FileReader.h
    Platform/ProcessLauncher.h
    Services/ArchiveExtraction.cpp
    Services/ArchiveExtraction.h
    Services/HttpsFetch.cpp
    Services/HttpsFetch.h
    Services/TransportFailure.cpp
    Services/TransportFailure.h
    Services/ReleaseSource.h
    Services/UpdateChecker.cpp
    Services/UpdateChecker.h
    Services/UpdateInstallation.h
    Services/UpdateInstaller.cpp
    Services/UpdateInstaller.h
)
target_link_libraries(hovrin_updates PUBLIC hovrin_bundle hovrin_platform_base hovrin_core
                                            Qt6::Core Qt6::Network
                                     PRIVATE PkgConfig::LIBARCHIVE)
target_compile_definitions(hovrin_updates PUBLIC QT_NO_KEYWORDS)
hovrin_warnings(hovrin_updates)
