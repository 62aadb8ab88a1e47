# Symbol icons: the application's symbol names drawn as SVGs of our own, tinted when rendered.
# Paths are relative to app/.
find_package(Qt6 6.4 REQUIRED COMPONENTS Svg)

# The plain generated source rather than a resource object library, so the drawings travel
# inside hovrin_symbols wherever it is linked; SymbolIcon.cpp registers them by name.
qt_add_resources(HOVRIN_SYMBOL_RESOURCES Views/Symbols/icons/icons.qrc)

add_library(hovrin_symbols STATIC Views/Symbols/SymbolIcon.cpp ${HOVRIN_SYMBOL_RESOURCES})
target_link_libraries(hovrin_symbols PUBLIC Qt6::Gui hovrin_platform_base PRIVATE Qt6::Svg)
target_compile_definitions(hovrin_symbols PRIVATE QT_NO_KEYWORDS)
hovrin_warnings(hovrin_symbols)
