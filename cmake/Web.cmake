# The game for web browsers: the same engine, game and app code, compiled by Emscripten against
# the libraries scripts/web builds from Debian sources into build-web/sysroot. Included by the
# top-level CMakeLists only under Emscripten's toolchain (scripts/web configures build-web/game);
# the desktop build never reads this file.

# The engine decodes video and reads data on worker threads: the program runs with shared memory
# and a pool of web workers, and every library in the sysroot is compiled with -pthread to match.
# The game catches exceptions (damaged JSON, bad numbers in data files), which Emscripten turns
# off unless asked.
add_compile_options(-pthread -fexceptions)

include(CheckIncludeFileCXX)
check_include_file_cxx(coroutine DS_HAVE_STD_COROUTINE)
if(NOT DS_HAVE_STD_COROUTINE)
  include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-compat)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
endif()
add_link_options(-pthread -fexceptions
  # The worker pool is made before main runs, since a browser cannot start a worker while the
  # main thread waits for it.
  -sPTHREAD_POOL_SIZE=4
  -sINITIAL_MEMORY=268435456 -sALLOW_MEMORY_GROWTH=1
  -sMAX_WEBGL_VERSION=2
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  # Emscripten 3.1.6's JavaScript socket calls need htons and ntohs from its libc but do not keep
  # them in the link by themselves.
  -sEXPORTED_FUNCTIONS=_main,_htons,_ntohs
  # SDL's audio and its callbacks call helpers of Emscripten's JavaScript library; their names
  # start with "$", so they come from a file rather than through make and the shell.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.json)

# Emscripten's optimiser runs on node with Debian's acorn module, which a node not from Debian
# does not look for.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# Static libraries name what they need only in pkg-config's private fields.
foreach(dep FFMPEG FRIBIDI THAI)
  set_property(TARGET PkgConfig::${dep} PROPERTY INTERFACE_LINK_LIBRARIES ${${dep}_STATIC_LDFLAGS})
endforeach()

# The sysroot holds static libraries only; their CMake packages name them as "-static" targets.
foreach(pair "SDL2::SDL2;SDL2::SDL2-static" "SDL2_image::SDL2_image;SDL2_image::SDL2_image-static"
             "SDL2_ttf::SDL2_ttf;SDL2_ttf::SDL2_ttf-static")
  list(GET pair 0 name)
  list(GET pair 1 static)
  if(NOT TARGET ${name} AND TARGET ${static})
    add_library(${name} INTERFACE IMPORTED)
    set_property(TARGET ${name} PROPERTY INTERFACE_LINK_LIBRARIES ${static})
  endif()
endforeach()

# The data for the site: a small first load and packs fetched when needed.
include(${CMAKE_SOURCE_DIR}/cmake/WebData.cmake)
