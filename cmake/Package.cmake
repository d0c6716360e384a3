# The installed layout, the version the program shows, and the Debian package that scripts/package
# builds with CPack: the program in /usr/games, its data in /usr/share/games/drivingschool, a
# desktop entry, icons, AppStream metainfo with screenshots the build takes, a manual page and
# the copyright file.
#
# The package's own files (icons rasterised from the SVG, screenshots, the compressed manual and
# changelog) are made by the target `package_files`, which the default build leaves alone: only
# packaging needs rsvg-convert and a run of the game.

# Debian's layout for games, relative to the install prefix. The program finds its data and the
# video library it loads from where it lies (app/Installation.cpp), so that no path of the build
# machine is kept in it.
set(DS_INSTALL_PROGRAM_DIR games)
set(DS_INSTALL_DATA_DIR share/games/drivingschool)
set(DS_INSTALL_MODULE_DIR lib/games/drivingschool)
file(RELATIVE_PATH ds_data_from_program /prefix/${DS_INSTALL_PROGRAM_DIR} /prefix/${DS_INSTALL_DATA_DIR})
file(RELATIVE_PATH ds_libraries_from_program /prefix/${DS_INSTALL_PROGRAM_DIR} /prefix/${DS_INSTALL_MODULE_DIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/Installation.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  DS_VERSION="${PROJECT_VERSION}" DS_DATA_FROM_PROGRAM="${ds_data_from_program}"
  DS_PROGRAM_FOLDER="${DS_INSTALL_PROGRAM_DIR}" DS_LIBRARIES_FROM_PROGRAM="${ds_libraries_from_program}")

# Where the project publishes itself; AppStream wants its screenshots as web addresses. The
# screenshots themselves are in the package (the doc folder) to be put there.
set(DS_HOMEPAGE "https://drivingschool.example/" CACHE STRING "The project's home page")
set(DS_SCREENSHOT_URL "${DS_HOMEPAGE}screenshots/${PROJECT_VERSION}")
set(DS_APP_ID example.drivingschool.DrivingSchool)
set(DS_PROJECT_LICENSE GPL-2.0-or-later)
set(DS_MAINTAINER "Driving School maintainers <maintainers@users.noreply.c-seed-26873c22.example>")

# The release date of the changelog and the metainfo: SOURCE_DATE_EPOCH when set, else the last
# commit's date, so that packaging the same commit twice gives the same files.
set(ds_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(ds_epoch STREQUAL "")
  execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE ds_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE ds_git)
  if(NOT ds_git EQUAL 0)
    set(ds_epoch "")
  endif()
endif()
if(ds_epoch STREQUAL "")
  string(TIMESTAMP DS_RELEASE_DATE "%Y-%m-%d" UTC)
  string(TIMESTAMP DS_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
else()
  set(ds_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${ds_epoch}")
  string(TIMESTAMP DS_RELEASE_DATE "%Y-%m-%d" UTC)
  string(TIMESTAMP DS_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${ds_saved_epoch}")
endif()

set(DS_PACKAGE_DIR ${CMAKE_BINARY_DIR}/packaging)
# The screenshots' size: the game's landscape shape at the width software centres show.
set(DS_SHOT_WIDTH 1600)
set(DS_SHOT_HEIGHT 656)
configure_file(${CMAKE_SOURCE_DIR}/packaging/drivingschool.metainfo.xml.in
  ${DS_PACKAGE_DIR}/${DS_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${DS_PACKAGE_DIR}/changelog @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/drivingschool.6 ${DS_PACKAGE_DIR}/drivingschool.6 @ONLY)

# Icons: the SVG as drawn, and PNGs rasterised from it for the sizes menus ask for.
find_program(DS_RSVG_CONVERT rsvg-convert)
set(ds_icon_svg ${CMAKE_SOURCE_DIR}/packaging/drivingschool.svg)
set(ds_package_outputs)
foreach(size 48 64 128 256 512)
  set(png ${DS_PACKAGE_DIR}/icons/${size}x${size}/apps/drivingschool.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -DRSVG=${DS_RSVG_CONVERT} -DSVG=${ds_icon_svg} -DPNG=${png} -DSIZE=${size}
            -P ${CMAKE_SOURCE_DIR}/packaging/Rasterise.cmake
    DEPENDS ${ds_icon_svg} ${CMAKE_SOURCE_DIR}/packaging/Rasterise.cmake
    COMMENT "Rasterising the icon at ${size} px")
  list(APPEND ds_package_outputs ${png})
endforeach()

# Screenshots for the metainfo, taken by the game itself (headless, simulated clock) with a
# preference file of its own, so that the builder's own preferences play no part.
set(ds_shots ${DS_PACKAGE_DIR}/screenshots)
set(ds_shot_outputs ${ds_shots}/main-menu.png ${ds_shots}/lessons.png ${ds_shots}/lecture.png
  ${ds_shots}/driving.png)
add_custom_command(OUTPUT ${ds_shot_outputs}
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:drivingschool> -DDATA=${DS_DATA_DIR} -DOUT=${ds_shots}
          -DSIZE=${DS_SHOT_WIDTH}x${DS_SHOT_HEIGHT} -P ${CMAKE_SOURCE_DIR}/packaging/Screenshots.cmake
  DEPENDS drivingschool content ${CMAKE_SOURCE_DIR}/packaging/Screenshots.cmake
  COMMENT "Taking the package's screenshots")
list(APPEND ds_package_outputs ${ds_shot_outputs})

# Debian wants the manual and the changelog compressed, without a time stamp in the gzip header.
foreach(doc drivingschool.6 changelog)
  add_custom_command(OUTPUT ${DS_PACKAGE_DIR}/${doc}.gz
    COMMAND gzip -9nf -k ${DS_PACKAGE_DIR}/${doc}
    DEPENDS ${DS_PACKAGE_DIR}/${doc}
    COMMENT "Compressing ${doc}")
  list(APPEND ds_package_outputs ${DS_PACKAGE_DIR}/${doc}.gz)
endforeach()

add_custom_target(package_files DEPENDS ${ds_package_outputs})
add_dependencies(package_files drivingschool content)

# What the package installs. Files get the usual modes whatever the checkout's umask was.
set(ds_file_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(ds_dir_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS drivingschool RUNTIME DESTINATION ${DS_INSTALL_PROGRAM_DIR})
if(TARGET ds_video)
  install(TARGETS ds_video LIBRARY DESTINATION ${DS_INSTALL_MODULE_DIR} PERMISSIONS ${ds_file_mode})
endif()
# A stripped install (the package's) also drops the compiler's notes, as Debian's own tools do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP AND NOT \"${CMAKE_STRIP}\" STREQUAL \"\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DS_INSTALL_PROGRAM_DIR}/drivingschool\"
      COMMAND_ERROR_IS_FATAL ANY)
    if(EXISTS \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DS_INSTALL_MODULE_DIR}/libds_video.so\")
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DS_INSTALL_MODULE_DIR}/libds_video.so\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endif()")
install(DIRECTORY ${DS_DATA_DIR}/ DESTINATION ${DS_INSTALL_DATA_DIR}
  FILE_PERMISSIONS ${ds_file_mode} DIRECTORY_PERMISSIONS ${ds_dir_mode}
  PATTERN "*.md" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/drivingschool.desktop DESTINATION share/applications
  RENAME ${DS_APP_ID}.desktop PERMISSIONS ${ds_file_mode})
install(FILES ${ds_icon_svg} DESTINATION share/icons/hicolor/scalable/apps PERMISSIONS ${ds_file_mode})
install(DIRECTORY ${DS_PACKAGE_DIR}/icons/ DESTINATION share/icons/hicolor
  FILE_PERMISSIONS ${ds_file_mode} DIRECTORY_PERMISSIONS ${ds_dir_mode})
install(FILES ${DS_PACKAGE_DIR}/${DS_APP_ID}.metainfo.xml DESTINATION share/metainfo
  PERMISSIONS ${ds_file_mode})
install(FILES ${DS_PACKAGE_DIR}/drivingschool.6.gz DESTINATION share/man/man6 PERMISSIONS ${ds_file_mode})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides
  RENAME drivingschool PERMISSIONS ${ds_file_mode})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${DS_PACKAGE_DIR}/changelog.gz
  DESTINATION share/doc/drivingschool PERMISSIONS ${ds_file_mode})
install(FILES ${ds_shot_outputs} DESTINATION share/doc/drivingschool/screenshots
  PERMISSIONS ${ds_file_mode})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME drivingschool)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${DS_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "driving-school game: lessons, lectures and parking")
# Each line of the long description becomes one line of the package's Description field.
set(CPACK_PACKAGE_DESCRIPTION [=[A driving-school game seen from above. The player picks one of twelve
lessons or free parking, watches the lesson's short lecture clip with
subtitles, then drives the lesson's course with an on-screen steering wheel,
a P/R/N/D gear lever and two pedals, by touch, mouse, keyboard or game
controller.
.
Menus, lectures and subtitles come in 28 languages, right to left where the
language is.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DS_HOMEPAGE}")
# dpkg-shlibdeps adds the libraries the program links; the fonts are opened by path at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk")
include(CPack)

# Debian's hardening: the program's relocations are resolved and made read-only at start.
target_link_options(drivingschool PRIVATE -Wl,-z,relro -Wl,-z,now)

# Checks that need no package: the version the program shows, and a manual that names every
# option the program takes.
if(DS_BUILD_TESTS)
  add_test(NAME Package.VersionIsTheProjectVersion COMMAND drivingschool --version)
  set_tests_properties(Package.VersionIsTheProjectVersion PROPERTIES
    PASS_REGULAR_EXPRESSION "^drivingschool ${PROJECT_VERSION}\n$")
  add_test(NAME Package.ManualNamesEveryOption
    COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:drivingschool>
            -DMANUAL=${CMAKE_SOURCE_DIR}/packaging/drivingschool.6
            -P ${CMAKE_SOURCE_DIR}/packaging/CheckManual.cmake)
endif()
