# The Debian packages the engine is built on, gathered into one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(JPEG REQUIRED)

pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng16)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(THEORA REQUIRED IMPORTED_TARGET theoradec)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(UNIBREAK REQUIRED IMPORTED_TARGET libunibreak)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl)

find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
find_library(TINYXML_LIBRARY tinyxml REQUIRED)

add_library(quarnel_deps INTERFACE)
target_include_directories(quarnel_deps INTERFACE ${TINYXML_INCLUDE_DIR})
# Debian's TinyXML is built with its STL interface.
target_compile_definitions(quarnel_deps INTERFACE TIXML_USE_STL)
target_link_libraries(quarnel_deps INTERFACE
  PkgConfig::LUA PkgConfig::SDL2 PkgConfig::FREETYPE PkgConfig::FONTCONFIG
  PkgConfig::ZLIB PkgConfig::PNG JPEG::JPEG PkgConfig::OGG PkgConfig::THEORA
  PkgConfig::VORBISFILE PkgConfig::UNIBREAK PkgConfig::GL
  ${TINYXML_LIBRARY} Threads::Threads ${CMAKE_DL_LIBS})
