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

# The command reference (help/) beside the program, where F1, Help Topics
# and HELP open it.
file(GLOB VARNEX_HELP_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/help/*.html)
set(VARNEX_HELP_STAMP ${CMAKE_BINARY_DIR}/bin/help/.installed)
add_custom_command(OUTPUT ${VARNEX_HELP_STAMP}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/help
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VARNEX_HELP_PAGES} ${CMAKE_BINARY_DIR}/bin/help/
                   COMMAND ${CMAKE_COMMAND} -E touch ${VARNEX_HELP_STAMP}
                   DEPENDS ${VARNEX_HELP_PAGES}
                   COMMENT "Installing the command reference into bin/help")
add_custom_target(VarnexHelp ALL DEPENDS ${VARNEX_HELP_STAMP})
add_dependencies(VarnexPC VarnexHelp)
