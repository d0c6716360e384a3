# Renders the icon's SVG as a square PNG of SIZE pixels: cmake -DRSVG= -DSVG= -DPNG= -DSIZE= -P
if(NOT RSVG)
  message(FATAL_ERROR "rsvg-convert not found (package librsvg2-bin; scripts/setup installs it)")
endif()
get_filename_component(dir ${PNG} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${RSVG} --width ${SIZE} --height ${SIZE} --keep-aspect-ratio
  --output ${PNG} ${SVG} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${PNG})
  message(FATAL_ERROR "rsvg-convert could not render ${SVG} at ${SIZE} px")
endif()
