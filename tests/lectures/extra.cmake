# The lecture checks run the filming tool's timeline and the ffmpeg tool's loudness meter.
find_program(DS_FFMPEG ffmpeg REQUIRED)
add_dependencies(${name} make_lecture_clips)
target_compile_definitions(${name} PRIVATE DS_CLIP_TOOL="$<TARGET_FILE:make_lecture_clips>"
  DS_FFMPEG="${DS_FFMPEG}" DS_LECTURE_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/lectures/fixtures")
