# The parser tests run against the parser library itself.
foreach(t ${VARNEX_FOLDER_TESTS})
  target_link_libraries(${t} PRIVATE VarnexParser)
  target_compile_definitions(${t} PRIVATE VARNEX_PARSER_SOURCE_DIR="${CMAKE_SOURCE_DIR}/parser")
endforeach()
