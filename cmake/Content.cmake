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

# Lecture clips: tools/lectureclips films each lesson's drive (the driving scene with the
# autopilot, offscreen) and encodes it with the ffmpeg tool into DATA/video/<lecture id>.mp4.
# A lesson is filmed again when its course, its subtitle timing, the sprites, the sound
# generator, the autopilot or the filming tool's own source change; not on every change of the
# game library, which would cost every build minutes (so the tool is named by a generator
# expression: a target-level dependency only).
find_program(DS_FFMPEG ffmpeg REQUIRED)
add_executable(make_lecture_clips ${CMAKE_SOURCE_DIR}/tools/lectureclips/LectureClipMaker.cpp)
target_link_libraries(make_lecture_clips PRIVATE ds_warnings app_lib)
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
  set(timing)
  foreach(i RANGE 1 ${count})
    list(APPEND outs ${DS_DATA_DIR}/video/${stage}_${i}.mp4)
    file(GLOB t CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/Subtitle/Box/Box_${stage}_${i}/*)
    list(APPEND timing ${t})
  endforeach()
  add_custom_command(OUTPUT ${outs}
    # In a sanitizer build the system libraries' own leaks at exit must not fail the build.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:make_lecture_clips>
            --data ${DS_DATA_DIR} --out ${DS_DATA_DIR}/video --stage ${stage} --ffmpeg ${DS_FFMPEG}
    DEPENDS ${ds_clip_tool_srcs} ${CMAKE_SOURCE_DIR}/data/courses/${stage}.json ${timing} ${ds_clip_sprites}
            ${ds_sound_srcs} ${ds_clip_autopilot}
    COMMENT "Filming the lecture clips of lesson ${stage}")
  list(APPEND ds_clip_outputs ${outs})
endforeach()
add_custom_target(lecture_clips DEPENDS ${ds_clip_outputs})
add_dependencies(lecture_clips content_base make_lecture_clips)

add_custom_target(content ALL)
add_dependencies(content content_base lecture_clips)
