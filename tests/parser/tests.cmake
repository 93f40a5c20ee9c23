# The parser tests run against the parser library itself.
foreach(t ${VARNEX_FOLDER_TESTS})
  target_link_libraries(${t} PRIVATE VarnexParser)
endforeach()
