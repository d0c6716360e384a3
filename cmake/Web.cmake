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
  # Packs are fetched through the browser (emscripten_fetch).
  -sFETCH=1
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

# The site a static host serves (build-web/site): our page, the program, and the data in packs
# loaded before the program starts. Called once the program's target exists.
set(DS_WEB_SITE_DIR ${CMAKE_BINARY_DIR}/../site CACHE PATH "Where the web build's site is made")
# The data a desktop build made: the lecture clips are filmed by a desktop program.
set(DS_WEB_DATA_DIR ${CMAKE_SOURCE_DIR}/build/data CACHE PATH "The data folder the web build packs")
# Debian's own Python, which has the brotli module (python3-brotli) the site's copies need.
find_program(DS_SITE_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_program(DS_SITE_PYTHON3 NAMES python3 REQUIRED)

function(ds_web_site)
  # The browser's main: the same run as the desktop's, with frames called by the browser.
  set_property(TARGET drivingschool PROPERTY SOURCES ${CMAKE_SOURCE_DIR}/app/web/WebMain.cpp)
  # JavaScript inside EM_ASM names its arguments $0, $1, ...
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/web/WebMain.cpp APPEND PROPERTY COMPILE_OPTIONS
               -Wno-dollar-in-identifier-extension)
  target_link_options(drivingschool PRIVATE "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/player-storage.js"
                      "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page-figures.js")
  # The page's read-only figures for its tests (the last setting of a name is the one that holds).
  target_link_options(drivingschool PRIVATE -sEXPORTED_FUNCTIONS=_main,_htons,_ntohs,_ds_point_of,_ds_video_stats)
  set_property(TARGET drivingschool APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/player-storage.js
               ${CMAKE_SOURCE_DIR}/web/page-figures.js)

  get_filename_component(site ${DS_WEB_SITE_DIR} ABSOLUTE)
  set(stamp ${CMAKE_BINARY_DIR}/site.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html $<TARGET_FILE_DIR:drivingschool>/drivingschool.js
            $<TARGET_FILE_DIR:drivingschool>/drivingschool.wasm $<TARGET_FILE_DIR:drivingschool>/drivingschool.worker.js ${site}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS drivingschool ${CMAKE_SOURCE_DIR}/web/index.html
    COMMENT "Copying the web page and program into ${site}")

  # The data packs: packs/core.js and packs/core.data, the first load, and the packs listed in
  # packs/manifest.json, fetched when first needed (cmake/WebData.cmake). DS_WEB_WHOLE_DATA packs
  # the whole data folder as one core pack instead, for looking into a fault of the split.
  option(DS_WEB_WHOLE_DATA "Pack the whole data folder into the first load" OFF)
  if(DS_WEB_WHOLE_DATA)
    ds_web_whole_data_pack(${site})
  else()
    include(${CMAKE_SOURCE_DIR}/cmake/WebData.cmake)
    add_custom_target(web_packs)
    add_dependencies(web_packs webdata)
  endif()

  # A static host sends brotli or gzip copies to browsers that take them; so does
  # scripts/serve-web.
  # Run on every build: it looks at each file's time and compresses only what changed.
  add_custom_target(web_site ALL
    COMMAND ${DS_SITE_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/webdata/precompress.py ${site}
    DEPENDS ${stamp}
    COMMENT "Compressing the site's changed files")
  add_dependencies(web_site web_packs)
endfunction()

# The whole data folder as one pack, with the fonts and the Thai word-break dictionary at the
# paths a Debian system has them (where the engine looks for them).
function(ds_web_whole_data_pack site)
  set(packager /usr/share/emscripten/tools/file_packager.py)
  set(fonts NotoSans-Regular.ttf NotoSansArabic-Regular.ttf NotoNaskhArabic-Regular.ttf
            NotoSansHebrew-Regular.ttf NotoSansDevanagari-Regular.ttf NotoSansBengali-Regular.ttf
            NotoSansThai-Regular.ttf)
  set(files)
  set(deps ${DS_WEB_DATA_DIR}/services.json)
  foreach(f ${fonts})
    list(APPEND files /usr/share/fonts/truetype/noto/${f}@/usr/share/fonts/truetype/noto/${f})
    list(APPEND deps /usr/share/fonts/truetype/noto/${f})
  endforeach()
  list(APPEND files /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc@/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
                    /usr/share/libthai/thbrk.tri@/usr/share/libthai/thbrk.tri)
  list(APPEND deps /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc /usr/share/libthai/thbrk.tri)
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${DS_WEB_DATA_DIR}/*)
  add_custom_command(OUTPUT ${site}/packs/core.data ${site}/packs/core.js
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/packs
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs python3 ${packager} ${site}/packs/core.data
            --preload ${DS_WEB_DATA_DIR}@/data ${files} --js-output=${site}/packs/core.js --no-node
    DEPENDS ${deps} ${data_files}
    COMMENT "Packing the data folder, fonts and dictionary into packs/core")
  add_custom_target(web_packs DEPENDS ${site}/packs/core.data ${site}/packs/core.js)
endfunction()
