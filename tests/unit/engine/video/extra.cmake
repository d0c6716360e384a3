# The small clip the player's tests decode: 2 s at 30 fps, 160x64, each picture's grey level
# telling its frame number (16 + 3 n in luma), over a 440 Hz tone. Made by the build, cached.
find_program(DS_FFMPEG ffmpeg REQUIRED)
set(ds_video_testdata ${CMAKE_BINARY_DIR}/testdata/video)
set(ds_small_clip ${ds_video_testdata}/small.mp4)
add_custom_command(OUTPUT ${ds_small_clip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ds_video_testdata}
  COMMAND ${DS_FFMPEG} -v error -y -f lavfi
          -i "color=c=black:s=160x64:r=30:d=2,format=yuv420p,geq=lum='16+N*3':cb=128:cr=128"
          -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=2"
          -c:v libx264 -preset ultrafast -g 15 -pix_fmt yuv420p -c:a aac -b:a 64k -shortest ${ds_small_clip}
  DEPENDS ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Making the video player's test clip")

# The same pictures as an MPEG-TS stream, the kind of file a playlist lists.
set(ds_small_ts ${ds_video_testdata}/small.ts)
add_custom_command(OUTPUT ${ds_small_ts}
  COMMAND ${DS_FFMPEG} -v error -y -i ${ds_small_clip} -c copy -f mpegts ${ds_small_ts}
  DEPENDS ${ds_small_clip} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Making the video player's test stream")

# Pictures a few pixels wide (2x2, 4x4, 8x8), and one of 18x16, just above the smallest size a
# clip may have and no multiple of the converter's block: its left half white, its right black.
set(ds_narrow_clips)
foreach(size 2x2 4x4 8x8)
  set(out ${ds_video_testdata}/narrow_${size}.mp4)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ds_video_testdata}
    COMMAND ${DS_FFMPEG} -v error -y -f lavfi -i "color=c=gray:s=${size}:r=30:d=0.5"
            -c:v libx264 -preset ultrafast -pix_fmt yuv420p ${out}
    DEPENDS ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Making the video player's ${size} test clip")
  list(APPEND ds_narrow_clips ${out})
endforeach()
set(ds_split_clip ${ds_video_testdata}/split_18x16.mp4)
add_custom_command(OUTPUT ${ds_split_clip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ds_video_testdata}
  COMMAND ${DS_FFMPEG} -v error -y -f lavfi
          -i "color=c=black:s=18x16:r=30:d=0.5,format=yuv420p,geq=lum='16+219*(1-floor(X/9))':cb=128:cr=128"
          -c:v libx264 -preset ultrafast -qp 0 -pix_fmt yuv420p ${ds_split_clip}
  DEPENDS ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Making the video player's 18x16 test clip")

add_custom_target(test_clip_small DEPENDS ${ds_small_clip} ${ds_small_ts} ${ds_narrow_clips} ${ds_split_clip})
add_dependencies(${name} test_clip_small)
target_compile_definitions(${name} PRIVATE DS_SMALL_CLIP="${ds_small_clip}" DS_SMALL_TS="${ds_small_ts}"
  DS_VIDEO_TESTDATA="${ds_video_testdata}")

# The narrow clips once more under valgrind: the converter's assembly writes where no compiler
# instrumentation sees it, so only a checker of every store catches a write past the picture.
# Only reads and writes outside memory count: FFmpeg's SIMD code reads undefined padding by design.
find_program(DS_VALGRIND valgrind)
if(DS_VALGRIND AND NOT DS_SANITIZE)
  add_test(NAME video_narrow_clips_valgrind
    COMMAND ${DS_VALGRIND} --quiet --error-exitcode=99 --leak-check=no --undef-value-errors=no
            $<TARGET_FILE:${name}> --gtest_filter=NarrowClip.*)
  set_tests_properties(video_narrow_clips_valgrind PROPERTIES TIMEOUT 600
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
elseif(NOT DS_SANITIZE)
  message(WARNING "valgrind not found (scripts/setup installs it): the narrow-clip check under it is off")
endif()
