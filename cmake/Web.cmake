# The browser build's libraries: built for WebAssembly by scripts/web-deps into a prefix
# (KH_WEB_PREFIX). They are found there only, and linked by file path: emscripten reads
# a bare -lSDL2 or -lSDL2_mixer as one of its own (downloaded) ports.
if(NOT KH_WEB_PREFIX OR NOT EXISTS ${KH_WEB_PREFIX}/lib)
  message(FATAL_ERROR "KH_WEB_PREFIX must name the prefix scripts/web-deps built")
endif()
list(PREPEND CMAKE_PREFIX_PATH ${KH_WEB_PREFIX})
list(APPEND CMAKE_FIND_ROOT_PATH ${KH_WEB_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} ${KH_WEB_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# Header-only: the system's copy serves both builds, from a folder of its own (the
# system include folder would bring the desktop's C library headers along).
if(NOT TARGET nlohmann_json::nlohmann_json)
  file(COPY /usr/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/web-include)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/web-include)
  set(nlohmann_json_DIR /usr/share/cmake/nlohmann_json)
endif()

if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 STATIC IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES
    IMPORTED_LOCATION ${KH_WEB_PREFIX}/lib/libSDL2.a
    INTERFACE_INCLUDE_DIRECTORIES ${KH_WEB_PREFIX}/include/SDL2)
endif()
set(SDL2_DIR ${KH_WEB_PREFIX}/lib/cmake/SDL2)

# C++ exceptions are part of the game's error handling; emscripten leaves them off.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
