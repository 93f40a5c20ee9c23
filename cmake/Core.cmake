# app/ and engine/ call each other, so they form one Qt-free static library.
file(GLOB_RECURSE VARNEX_CORE_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/engine/*.cpp)
if(VARNEX_CORE_SOURCES)
  add_library(varnexpc_core STATIC ${VARNEX_CORE_SOURCES})
  target_include_directories(varnexpc_core PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/app
                             ${CMAKE_SOURCE_DIR}/engine)
  target_link_libraries(varnexpc_core PUBLIC VarnexUtilities Threads::Threads ${CMAKE_DL_LIBS})
endif()
