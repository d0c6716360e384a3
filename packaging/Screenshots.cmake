# Takes the package's screenshots with the game itself, headless on the simulated clock:
#   cmake -DGAME=program -DDATA=data-folder -DOUT=folder -DSIZE=WxH -P Screenshots.cmake
# Each run gets a fresh preference file of a player past the first-run choices, so that the
# builder's own preferences play no part and the main menu shows itself, not the language choice.
set(work ${OUT}/prefs)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

function(shot name seconds)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  file(WRITE ${work}/prefs.json
    "{\"first_start\": \"false\", \"first_lecture\": \"false\", \"language\": \"english\"}\n")
  math(EXPR until "${seconds} + 1")
  execute_process(COMMAND ${GAME} --headless --fixed-dt 0.0166667 --size ${SIZE} --data ${DATA}
      --prefs ${work}/prefs.json --seconds ${until} --screenshot ${seconds}:${OUT}/${name}.png ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${OUT}/${name}.png)
    message(FATAL_ERROR "the screenshot ${name} failed (status ${rc}):\n${out}")
  endif()
endfunction()

shot(main-menu 2)
shot(lessons 2 --scene SelectStage)
# The third subtitle of lesson 1-1's first clip, over the drive it explains.
shot(lecture 8 --scene PlayVideo --stage 1_1)
# Reversing into a bay between parked cars.
shot(driving 6 --scene PlayCar --stage 2_2 --autopilot)
file(REMOVE_RECURSE ${work})
