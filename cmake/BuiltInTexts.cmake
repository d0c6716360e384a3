# The English game texts are also built into the program, as the last fallback when the data
# folder's English file is damaged or missing: one source of the texts, data/Texts, read at build
# time.
set(ds_builtin_texts_in ${CMAKE_SOURCE_DIR}/data/Texts/texts_english.txt)
set(ds_builtin_texts_cpp ${CMAKE_BINARY_DIR}/generated/BuiltInEnglishTexts.cpp)
add_custom_command(OUTPUT ${ds_builtin_texts_cpp}
  COMMAND ${CMAKE_COMMAND} -DIN=${ds_builtin_texts_in} -DOUT=${ds_builtin_texts_cpp}
          -DNAME=BuiltInEnglishTexts -P ${CMAKE_SOURCE_DIR}/cmake/EmbedText.cmake
  DEPENDS ${ds_builtin_texts_in} ${CMAKE_SOURCE_DIR}/cmake/EmbedText.cmake
  COMMENT "Building the English game texts into the program")
target_sources(game PRIVATE ${ds_builtin_texts_cpp})
