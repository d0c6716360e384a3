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

add_custom_target(content ALL DEPENDS ${ds_content_outputs})
