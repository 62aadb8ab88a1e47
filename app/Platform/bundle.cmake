# The application bundle's information keys: written into the installed Hovrin.app/Info.json and
# compiled in as what a build tree reads. Paths are relative to app/.
set(HOVRIN_BUNDLE_IDENTIFIER "com.tavilo.hovrin" CACHE STRING "CFBundleIdentifier of the application")
set(HOVRIN_BUNDLE_VERSION "${PROJECT_VERSION}" CACHE STRING "CFBundleShortVersionString of the application")
# The telemetry configuration; an empty value leaves its key out, which turns the feature off.
set(HOVRIN_POSTHOG_KEY "" CACHE STRING "TaviloPostHogKey: the analytics project key")
set(HOVRIN_POSTHOG_HOST "" CACHE STRING "TaviloPostHogHost: the analytics ingestion address")
set(HOVRIN_SENTRY_DSN "" CACHE STRING "TaviloSentryDSN: the crash-service address")
# Base64 of the raw 32-byte Ed25519 key whose secret half signs the releases
# (HovrinUpdatePublicKey). Empty: no signature verifies, so nothing is installed automatically.
set(HOVRIN_UPDATE_PUBLIC_KEY "" CACHE STRING "The update public key (44 base64 characters)")
if(NOT HOVRIN_UPDATE_PUBLIC_KEY STREQUAL "" AND NOT HOVRIN_UPDATE_PUBLIC_KEY MATCHES "^[A-Za-z0-9+/]+=*$")
    message(FATAL_ERROR "HOVRIN_UPDATE_PUBLIC_KEY is not base64")
endif()

# The release feed: off by default, so a default build never contacts the network. A host may
# name a port ("host:8443").
option(HOVRIN_UPDATE_FEED "Check the release feed for updates" OFF)
set(HOVRIN_UPDATE_REST_HOST "api.github.com" CACHE STRING "Host of the release feed's REST interface")
set(HOVRIN_UPDATE_WEB_HOST "github.com" CACHE STRING "Host of the repository's web pages")
set(HOVRIN_UPDATE_OWNER "tavilo" CACHE STRING "Account that owns the release repository")
foreach(host IN ITEMS HOVRIN_UPDATE_REST_HOST HOVRIN_UPDATE_WEB_HOST)
    if(NOT "${${host}}" MATCHES "^[A-Za-z0-9.-]+(:[0-9]+)?$")
        message(FATAL_ERROR "${host} may hold only letters, digits, dots and hyphens, and a port")
    endif()
endforeach()
if(NOT "${HOVRIN_UPDATE_OWNER}" MATCHES "^[A-Za-z0-9.-]+$")
    message(FATAL_ERROR "HOVRIN_UPDATE_OWNER may hold only letters, digits, dots and hyphens")
endif()
if(HOVRIN_UPDATE_FEED)
    set(HOVRIN_UPDATE_FEED_TEXT "true")
else()
    set(HOVRIN_UPDATE_FEED_TEXT "")
endif()

function(hovrin_json_text out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\t" "\\t" value "${value}")
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

set(hovrin_bundle_keys
    CFBundleIdentifier HOVRIN_BUNDLE_IDENTIFIER
    CFBundleShortVersionString HOVRIN_BUNDLE_VERSION
    TaviloPostHogKey HOVRIN_POSTHOG_KEY
    TaviloPostHogHost HOVRIN_POSTHOG_HOST
    TaviloSentryDSN HOVRIN_SENTRY_DSN
    HovrinUpdatePublicKey HOVRIN_UPDATE_PUBLIC_KEY
    HovrinUpdateFeed HOVRIN_UPDATE_FEED_TEXT
    HovrinUpdateRestHost HOVRIN_UPDATE_REST_HOST
    HovrinUpdateWebHost HOVRIN_UPDATE_WEB_HOST
    HovrinUpdateOwner HOVRIN_UPDATE_OWNER)
set(HOVRIN_INFO_JSON "{}")
while(hovrin_bundle_keys)
    list(POP_FRONT hovrin_bundle_keys key variable)
    if(NOT "${${variable}}" STREQUAL "")
        hovrin_json_text(text "${${variable}}")
        string(JSON HOVRIN_INFO_JSON SET "${HOVRIN_INFO_JSON}" "${key}" "${text}")
    endif()
endwhile()
if(HOVRIN_INFO_JSON MATCHES "\\)hovrin_info")
    message(FATAL_ERROR "a bundle key holds the text )hovrin_info")
endif()

set(HOVRIN_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
configure_file(Platform/bundle/Info.json.in ${HOVRIN_GENERATED_DIR}/Info.json @ONLY)
configure_file(Platform/bundle/BundleDefaults.h.in ${HOVRIN_GENERATED_DIR}/BundleDefaults.h @ONLY)

# The keys and the code signature (Signature.json) of application folders; the manifest code is
# shared with the release tool (no Qt).
add_library(hovrin_bundle STATIC
    Platform/ApplicationBundle.h
    Platform/ApplicationFolders.h
    Platform/linux/bundle/BundleSignature.cpp
    Platform/linux/bundle/BundleSignature.h
    Platform/linux/bundle/InfoJsonBundle.cpp
    Platform/linux/bundle/InstalledFolders.cpp
    Platform/linux/bundle/InstalledFolders.h
    Platform/sim/ScriptedBundle.h
)
target_include_directories(hovrin_bundle PRIVATE ${HOVRIN_GENERATED_DIR})
target_link_libraries(hovrin_bundle PUBLIC hovrin_platform_base hovrin_core
                                           nlohmann_json::nlohmann_json
                                    PRIVATE PkgConfig::SODIUM)
hovrin_warnings(hovrin_bundle)
target_compile_options(hovrin_bundle PRIVATE -Wconversion -Wsign-conversion)
