# Makes sure the desktop data folder the web build packs is there and current: configures the
# desktop build when it has never been configured, builds its content (data/ copied, sounds made,
# lecture clips filmed: that needs the desktop program), then writes a listing of the folder that
# changes only when a file of it does, for the packing steps to depend on.
#   cmake -DSOURCE=... -DDESKTOP=<desktop build> -DLISTING=<file> -DPYTHON=... -DJOBS=N -P DesktopData.cmake
# The web build's environment points pkg-config at the WebAssembly libraries; the desktop build
# must not see that.
set(clean_env ${CMAKE_COMMAND} -E env --unset=PKG_CONFIG_LIBDIR --unset=PKG_CONFIG_PATH
    --unset=EM_PKG_CONFIG_PATH --unset=CC --unset=CXX)
if(NOT EXISTS "${DESKTOP}/CMakeCache.txt")
  message(STATUS "web data: configuring the desktop build in ${DESKTOP} for its data")
  execute_process(COMMAND ${clean_env} ${CMAKE_COMMAND} -S ${SOURCE} -B ${DESKTOP} -DCMAKE_BUILD_TYPE=Release
                  RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "web data: the desktop build cannot be configured (${result})")
  endif()
endif()
execute_process(COMMAND ${clean_env} ${CMAKE_COMMAND} --build ${DESKTOP} --target content -j ${JOBS}
                RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "web data: the desktop data cannot be made (${result})")
endif()
execute_process(COMMAND ${PYTHON} ${SOURCE}/tools/webdata/webpacks.py listing --data ${DESKTOP}/data --out ${LISTING}
                RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "web data: ${DESKTOP}/data cannot be listed")
endif()
