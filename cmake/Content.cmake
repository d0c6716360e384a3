# Assembles build/data: a copy of data/ plus what tools/ generate (sounds, clips). Generated files
# are cached in the build tree and remade only when their sources change.
set(DS_DATA_DIR ${CMAKE_BINARY_DIR}/data)
file(GLOB_RECURSE ds_data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set(ds_data_stamp ${CMAKE_BINARY_DIR}/data.stamp)
add_custom_command(OUTPUT ${ds_data_stamp}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data ${DS_DATA_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${ds_data_stamp}
  DEPENDS ${ds_data_files}
  COMMENT "Copying data/")
set(ds_content_outputs ${ds_data_stamp})

# Sounds: tools/sounds/make_sounds.sh OUTDIR writes OUTDIR/*.wav.
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/sounds/make_sounds.sh)
  file(GLOB ds_sound_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/sounds/*)
  set(ds_sound_stamp ${CMAKE_BINARY_DIR}/sounds.stamp)
  add_custom_command(OUTPUT ${ds_sound_stamp}
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/sounds/make_sounds.sh ${DS_DATA_DIR}/audio
    COMMAND ${CMAKE_COMMAND} -E touch ${ds_sound_stamp}
    DEPENDS ${ds_sound_srcs} ${ds_data_stamp}
    COMMENT "Generating sounds")
  list(APPEND ds_content_outputs ${ds_sound_stamp})
endif()

add_custom_target(content_base DEPENDS ${ds_content_outputs})

# Lecture clips: tools/lectureclips films each lesson from its storyboard (data/storyboards/), the
# driving scene offscreen with the storyboard's actions done on the real controls, and encodes it
# with the ffmpeg tool into DATA/video/<lecture id>.mp4 for the wheel on the left and
# DATA/video/right/<lecture id>.mp4 for the wheel on the right. The same run writes the clips'
# subtitle timing and box files (DATA/Subtitle/Box/...): they are made from the drive they time,
# never kept beside it in data/, so the two cannot drift. A lesson is filmed again when its
# storyboard, its course, its subtitle texts, the sprites, the sound generator, the autopilot or
# the filming tool's own source change; not on every change of the game library, which would
# cost every build minutes (so the tool is named by a generator expression: a target-level
# dependency only).
find_program(DS_FFMPEG ffmpeg REQUIRED)
add_executable(make_lecture_clips ${CMAKE_SOURCE_DIR}/tools/lectureclips/LectureClipMaker.cpp
  ${CMAKE_SOURCE_DIR}/tools/lectureclips/Storyboard.cpp ${CMAKE_SOURCE_DIR}/tools/lectureclips/StoryboardDriver.cpp)
target_link_libraries(make_lecture_clips PRIVATE ds_warnings app_lib)
target_include_directories(make_lecture_clips PRIVATE ${CMAKE_SOURCE_DIR})
file(GLOB ds_clip_tool_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/lectureclips/*)
file(GLOB ds_clip_sprites CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/sprites/*)
# The autopilot plans with the car's own laws, which live beside the car and the game state.
file(GLOB ds_clip_autopilot CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/StageGame/Autopilot/*
     ${CMAKE_SOURCE_DIR}/game/StageGame/CarMotion/CarModel.* ${CMAKE_SOURCE_DIR}/game/StageGame/CarMotion/CarGeometry.h
     ${CMAKE_SOURCE_DIR}/game/GameManager/SpeedLaw.*)
set(ds_clip_outputs)
foreach(lesson "1_1:2" "1_2:3" "2_1:1" "2_2:1" "2_3:1" "2_4:1" "3_1:3" "3_2:2" "3_3:3" "3_4:1" "3_5:3" "3_6:3")
  string(REPLACE ":" ";" parts ${lesson})
  list(GET parts 0 stage)
  list(GET parts 1 count)
  set(outs)
  set(texts)
  foreach(i RANGE 1 ${count})
    set(id ${stage}_${i})
    list(APPEND outs ${DS_DATA_DIR}/video/${id}.mp4 ${DS_DATA_DIR}/video/right/${id}.mp4)
    foreach(column time_start time_end anchor_x_min anchor_y_min anchor_x_max anchor_y_max)
      list(APPEND outs ${DS_DATA_DIR}/Subtitle/Box/Box_${id}/box_${id}_${column}.txt)
    endforeach()
    file(GLOB t CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/Subtitle/Cotents/Contents_${id}/*)
    list(APPEND texts ${t})
  endforeach()
  set(film $<TARGET_FILE:make_lecture_clips> --data ${DS_DATA_DIR} --stage ${stage} --ffmpeg ${DS_FFMPEG})
  add_custom_command(OUTPUT ${outs}
    # In a sanitizer build the system libraries' own leaks at exit must not fail the build.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${film} --side left
            --out ${DS_DATA_DIR}/video --subtitles ${DS_DATA_DIR}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${film} --side right
            --out ${DS_DATA_DIR}/video/right
    DEPENDS ${ds_clip_tool_srcs} ${CMAKE_SOURCE_DIR}/data/storyboards/${stage}.json
            ${CMAKE_SOURCE_DIR}/data/courses/${stage}.json ${texts} ${ds_clip_sprites}
            ${ds_sound_srcs} ${ds_clip_autopilot}
    COMMENT "Filming the lecture clips of lesson ${stage}")
  list(APPEND ds_clip_outputs ${outs})
endforeach()
add_custom_target(lecture_clips DEPENDS ${ds_clip_outputs})
add_dependencies(lecture_clips content_base make_lecture_clips)

add_custom_target(content ALL)
add_dependencies(content content_base lecture_clips)
