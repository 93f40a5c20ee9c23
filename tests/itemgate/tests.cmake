# The library's tests load the built library from the program folder.
foreach(t ${VARNEX_FOLDER_TESTS})
  add_dependencies(${t} Itemgate)
endforeach()
