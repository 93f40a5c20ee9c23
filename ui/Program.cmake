# The program VarnexPC, built into the program folder with the libraries and
# modules. The window form joins when the main window's library (VarnexPCui,
# with OpenMainWindow in ui/frame/MainWindow.h) exists; without it the
# program runs headless only and links no Qt.
add_executable(VarnexPC ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(VarnexPC PRIVATE varnexpc_core)
if(TARGET VarnexPCui)
  target_link_libraries(VarnexPC PRIVATE VarnexPCui)
  target_compile_definitions(VarnexPC PRIVATE VARNEX_HAVE_MAIN_WINDOW=1)
endif()
# The list-mode file dialog loads the shell item library from the program
# folder.
if(TARGET Itemgate)
  add_dependencies(VarnexPC Itemgate)
endif()
