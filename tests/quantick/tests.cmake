foreach(t ${VARNEX_FOLDER_TESTS})
  target_link_libraries(${t} PRIVATE Quantick)
endforeach()
