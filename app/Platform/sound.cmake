# The desktop's event sounds through libcanberra (hovrin_sound_linux). Paths are relative to app/.
pkg_check_modules(CANBERRA REQUIRED IMPORTED_TARGET libcanberra)

add_library(hovrin_sound_linux STATIC Platform/linux/sound/CanberraSystemSound.cpp)
target_link_libraries(hovrin_sound_linux PUBLIC hovrin_platform_base PRIVATE PkgConfig::CANBERRA)
hovrin_warnings(hovrin_sound_linux)
