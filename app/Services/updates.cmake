# The self-updater's release feed, downloads and installation. Paths are relative to app/.
option(HOVRIN_UPDATE_FEED "Check the release feed for updates" OFF)
set(HOVRIN_UPDATE_REST_HOST "api.github.com" CACHE STRING "Host of the release feed's REST interface")
set(HOVRIN_UPDATE_WEB_HOST "github.com" CACHE STRING "Host of the repository's web pages")
set(HOVRIN_UPDATE_OWNER "tavilo" CACHE STRING "Account that owns the release repository")
foreach(host IN ITEMS HOVRIN_UPDATE_REST_HOST HOVRIN_UPDATE_WEB_HOST HOVRIN_UPDATE_OWNER)
    if(NOT "${${host}}" MATCHES "^[A-Za-z0-9.-]+$")
        message(FATAL_ERROR "${host} may hold only letters, digits, dots and hyphens")
    endif()
endforeach()
if(HOVRIN_UPDATE_FEED)
    set(HOVRIN_UPDATE_FEED_VALUE true)
else()
    set(HOVRIN_UPDATE_FEED_VALUE false)
endif()
configure_file(Services/updates/UpdateBuildSettings.h.in
               ${HOVRIN_GENERATED_DIR}/UpdateBuildSettings.h @ONLY)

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
    Services/ReleaseSource.h
    Services/UpdateChecker.cpp
    Services/UpdateChecker.h
    Services/UpdateInstallation.h
    Services/UpdateInstaller.cpp
    Services/UpdateInstaller.h
)
target_include_directories(hovrin_updates PRIVATE ${HOVRIN_GENERATED_DIR})
target_link_libraries(hovrin_updates PUBLIC hovrin_bundle hovrin_platform_base hovrin_core
                                            Qt6::Core Qt6::Network
                                     PRIVATE PkgConfig::LIBARCHIVE)
target_compile_definitions(hovrin_updates PUBLIC QT_NO_KEYWORDS)
hovrin_warnings(hovrin_updates)
