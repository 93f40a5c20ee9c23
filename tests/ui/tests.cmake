# The GUI tests link the user-interface library and run on Qt's offscreen
# platform (set for every test by the folder loop).
foreach(t ${VARNEX_FOLDER_TESTS})
  target_link_libraries(${t} PRIVATE VarnexPCui)
endforeach()
