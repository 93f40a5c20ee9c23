# The Qt device context's tests draw with Qt; the page render test also
# paints spectra with the engine's painters.
foreach(t ${VARNEX_FOLDER_TESTS})
  target_link_libraries(${t} PRIVATE varnex_platform_qt)
  target_compile_definitions(${t} PRIVATE VARNEX_RENDER_DIR="${CMAKE_BINARY_DIR}/renders")
endforeach()
