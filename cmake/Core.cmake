# The Qt-free core: the object records (engine/records/), the engine (engine/)
# and the application (app/). One static library, since the engine reaches the
# application only through interfaces that the application implements; the
# layers' include order is checked by varnex_check_include_order().
file(GLOB_RECURSE VARNEX_CORE_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/engine/*.cpp)
if(VARNEX_CORE_SOURCES)
  add_library(varnexpc_core STATIC ${VARNEX_CORE_SOURCES})
  # Project headers are included by their path from the repository root.
  target_include_directories(varnexpc_core PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(varnexpc_core PUBLIC VarnexUtilities Threads::Threads ${CMAKE_DL_LIBS})
endif()
