# The web build's data (tools/webdata): the desktop data folder (build/data, made by the desktop
# build) split into a small first load and packs fetched when first needed, into the site's
# packs/ folder:
#   packs/core.data + core.js   what the title, the menus and the Latin, Cyrillic and Greek texts
#                               need, with packs/manifest.json inside it (Emscripten's file packager)
#   packs/<name>.data           one per language's font (CJK cut to the characters of our texts),
#                               one per lesson's clips (both wheel sides), the driving sounds
#   packs/manifest.json         every pack's files, size and SHA-256, and what needs which
# Read only under Emscripten's toolchain (cmake/Web.cmake includes it).

# The game fetches packs through the browser (emscripten_fetch).
add_link_options(-sFETCH=1)

set(DS_WEB_DESKTOP_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "The desktop build whose data folder is packed")
set(DS_WEB_SITE "${CMAKE_BINARY_DIR}/../site" CACHE PATH "The site folder; packs go into its packs/")
set(DS_WEB_DATA "${DS_WEB_DESKTOP_BUILD}/data")
find_program(DS_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_program(DS_PYTHON3 NAMES python3)
set(ds_webpacks ${CMAKE_SOURCE_DIR}/tools/webdata/webpacks.py)
set(ds_webfonts ${CMAKE_BINARY_DIR}/webfonts)
get_filename_component(ds_emscripten_root "${CMAKE_C_COMPILER}" DIRECTORY)
find_file(DS_FILE_PACKAGER file_packager.py
  PATHS ${ds_emscripten_root}/tools ${ds_emscripten_root}/../share/emscripten/tools /usr/share/emscripten/tools
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

# The desktop data, made (or brought up to date) by the desktop build first: the clips are filmed
# by the desktop program. The listing changes only when a file of the data folder does.
set(ds_webdata_listing ${CMAKE_BINARY_DIR}/webdata/desktop-data.list)
if(NOT DEFINED ENV{WEB_JOBS})
  set(ds_webdata_jobs 6)
else()
  set(ds_webdata_jobs $ENV{WEB_JOBS})
endif()
add_custom_target(webdata_desktop_data
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DDESKTOP=${DS_WEB_DESKTOP_BUILD}
          -DLISTING=${ds_webdata_listing} -DPYTHON=${DS_PYTHON3} -DJOBS=${ds_webdata_jobs}
          -P ${CMAKE_SOURCE_DIR}/tools/webdata/DesktopData.cmake
  BYPRODUCTS ${ds_webdata_listing}
  COMMENT "Bringing the desktop data folder up to date for the web build"
  VERBATIM)
file(GLOB ds_webdata_glossary CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/glossary/*.json)
set(ds_webdata_inputs ${ds_webdata_listing})

add_custom_command(OUTPUT ${ds_webfonts}/fonts.stamp
  COMMAND ${DS_PYTHON3} ${ds_webpacks} fonts --source ${CMAKE_SOURCE_DIR} --data ${DS_WEB_DATA} --out ${ds_webfonts}
  COMMAND ${DS_PYTHON3} ${ds_webpacks} check --source ${CMAKE_SOURCE_DIR} --data ${DS_WEB_DATA} --fonts ${ds_webfonts}
  COMMAND ${CMAKE_COMMAND} -E touch ${ds_webfonts}/fonts.stamp
  DEPENDS ${ds_webpacks} ${CMAKE_SOURCE_DIR}/tools/webdata/packs.json ${CMAKE_SOURCE_DIR}/game/Main/LanguageTable.h
          ${ds_webdata_inputs} ${ds_webdata_glossary}
  COMMENT "Cutting the web build's CJK fonts to the characters of our texts"
  VERBATIM)
add_custom_command(OUTPUT ${DS_WEB_SITE}/packs/manifest.json ${DS_WEB_SITE}/packs/core.data ${DS_WEB_SITE}/packs/core.js
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
          ${DS_PYTHON3} ${ds_webpacks} packs --source ${CMAKE_SOURCE_DIR} --data ${DS_WEB_DATA}
          --fonts ${ds_webfonts} --site ${DS_WEB_SITE} --work ${CMAKE_BINARY_DIR}/webdata
          --file-packager ${DS_FILE_PACKAGER}
  DEPENDS ${ds_webfonts}/fonts.stamp ${ds_webpacks} ${CMAKE_SOURCE_DIR}/tools/webdata/packs.json ${ds_webdata_inputs}
  COMMENT "Packing the web build's data: the first load and the packs fetched later"
  VERBATIM)
add_custom_target(webdata ALL DEPENDS ${DS_WEB_SITE}/packs/manifest.json)
add_dependencies(webdata webdata_desktop_data)

# A small program that fetches packs in a browser as the game does; tools/webdata/fetchcheck/run.sh
# runs it in headless Chromium against good, damaged and missing packs.
add_executable(pack_fetch_check ${CMAKE_SOURCE_DIR}/tools/webdata/fetchcheck/PackFetchCheck.cpp)
target_link_libraries(pack_fetch_check PRIVATE ds_warnings engine_platform)
