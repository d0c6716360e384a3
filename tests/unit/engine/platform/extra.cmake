# Helper programs of the platform tests. Their sources sit in subfolders, which the test
# program's recursive glob also picks up: take them out of it, since each has its own main().
get_target_property(ds_platform_test_srcs ${name} SOURCES)
list(FILTER ds_platform_test_srcs EXCLUDE REGEX "/unit/engine/platform/prefs_writer/")
set_property(TARGET ${name} PROPERTY SOURCES ${ds_platform_test_srcs})

# prefs_writer FILE N: the process the kill test starts and kills mid-write.
add_executable(prefs_writer ${CMAKE_CURRENT_SOURCE_DIR}/unit/engine/platform/prefs_writer/main.cpp)
target_link_libraries(prefs_writer PRIVATE ds_warnings engine_platform)
add_dependencies(${name} prefs_writer)
target_compile_definitions(${name} PRIVATE PREFS_WRITER="$<TARGET_FILE:prefs_writer>")
