# The small clip the player's tests decode: 2 s at 30 fps, 160x64, each picture's grey level
# telling its frame number (16 + 3 n in luma), over a 440 Hz tone. Made by the build, cached.
find_program(DS_FFMPEG ffmpeg REQUIRED)
set(ds_small_clip ${CMAKE_BINARY_DIR}/testdata/video/small.mp4)
add_custom_command(OUTPUT ${ds_small_clip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/testdata/video
  COMMAND ${DS_FFMPEG} -v error -y -f lavfi
          -i "color=c=black:s=160x64:r=30:d=2,format=yuv420p,geq=lum='16+N*3':cb=128:cr=128"
          -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=2"
          -c:v libx264 -preset ultrafast -g 15 -pix_fmt yuv420p -c:a aac -b:a 64k -shortest ${ds_small_clip}
  DEPENDS ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Making the video player's test clip")
add_custom_target(test_clip_small DEPENDS ${ds_small_clip})
add_dependencies(${name} test_clip_small)
target_compile_definitions(${name} PRIVATE DS_SMALL_CLIP="${ds_small_clip}")
