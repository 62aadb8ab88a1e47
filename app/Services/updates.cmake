# The self-updater's release feed, downloads and installation. Paths are relative to app/.
find_package(Qt6 6.4 REQUIRED COMPONENTS Network)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET GLOBAL libarchive)

# The application folder's manifest and safe unpacking, shared with the release tool (no Qt).
add_library(hovrin_update_files STATIC
    Services/ArchiveExtraction.cpp
    Services/ArchiveExtraction.h
    Services/BundleSignature.cpp
    Services/BundleSignature.h
)
target_link_libraries(hovrin_update_files PUBLIC hovrin_bundle hovrin_core
                                          PRIVATE PkgConfig::LIBARCHIVE PkgConfig::SODIUM)
hovrin_warnings(hovrin_update_files)

add_library(hovrin_updates STATIC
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
target_link_libraries(hovrin_updates PUBLIC hovrin_update_files hovrin_bundle hovrin_platform_base
                                            hovrin_core Qt6::Core Qt6::Network)
target_compile_definitions(hovrin_updates PUBLIC QT_NO_KEYWORDS)
hovrin_warnings(hovrin_updates)
