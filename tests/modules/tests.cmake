# Fixture modules of the loader tests: real shared libraries that record their
# calls into one shared log. The tests copy them into temporary folders under
# the names they need.
set(VARNEX_FIXTURE_DIR ${CMAKE_BINARY_DIR}/tests/fixtures)
set(fixture_src ${CMAKE_CURRENT_SOURCE_DIR}/modules/fixtures)

add_library(FixtureLog SHARED ${fixture_src}/FixtureLog.cpp)
target_include_directories(FixtureLog PUBLIC ${fixture_src})
set_target_properties(FixtureLog PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${VARNEX_FIXTURE_DIR})

function(varnex_fixture_module target source)
  add_library(${target} SHARED ${fixture_src}/${source})
  target_link_libraries(${target} PRIVATE FixtureLog varnex_module_headers)
  target_compile_definitions(${target} PRIVATE FIXTURE_NAME="${target}" ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${VARNEX_FIXTURE_DIR}
                        BUILD_RPATH "${VARNEX_FIXTURE_DIR};${CMAKE_BINARY_DIR}/bin")
  list(APPEND VARNEX_FIXTURE_TARGETS ${target})
  set(VARNEX_FIXTURE_TARGETS ${VARNEX_FIXTURE_TARGETS} PARENT_SCOPE)
endfunction()

set(VARNEX_FIXTURE_TARGETS "")
varnex_fixture_module(FixtureDAq FixtureDAq.cpp)
varnex_fixture_module(FixtureDAqSource FixtureDAq.cpp FIXTURE_SOURCE_INFO)
varnex_fixture_module(FixtureDAqRaw FixtureDAq.cpp FIXTURE_RAW)
varnex_fixture_module(FixtureDAqNoInit FixtureDAq.cpp FIXTURE_NO_INITIALIZE)
varnex_fixture_module(FixtureDAn FixtureDAn.cpp)
varnex_fixture_module(FixtureDAnSource FixtureDAn.cpp FIXTURE_SOURCE_INFO)
varnex_fixture_module(FixtureDAnNoInit FixtureDAn.cpp FIXTURE_NO_INITIALIZE)
varnex_fixture_module(FixtureBremid FixtureLibraries.cpp FIXTURE_BREMID)
varnex_fixture_module(FixtureParser FixtureLibraries.cpp FIXTURE_PARSER)
varnex_fixture_module(FixtureParserNoGet FixtureLibraries.cpp FIXTURE_PARSER FIXTURE_NO_GET_PARSER)
varnex_fixture_module(FixturePlain FixtureLibraries.cpp)
# A DAn module that the system keeps loaded after it is freed.
varnex_fixture_module(FixtureDAnResident FixtureDAn.cpp FIXTURE_SOURCE_INFO)
target_link_options(FixtureDAnResident PRIVATE -Wl,-z,nodelete)

foreach(t ${VARNEX_FOLDER_TESTS})
  target_link_libraries(${t} PRIVATE FixtureLog varnex_module_headers)
  target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR}/modules/DAq_Simulator)
  target_sources(${t} PRIVATE ${CMAKE_SOURCE_DIR}/modules/DAq_Simulator/TdcSimulation.cpp)
  target_compile_definitions(${t} PRIVATE VARNEX_FIXTURE_DIR="${VARNEX_FIXTURE_DIR}")
  add_dependencies(${t} ${VARNEX_FIXTURE_TARGETS} varnex_shipped_modules)
endforeach()
# Histext's class is used directly by the shipped-module tests.
foreach(t ${VARNEX_FOLDER_TESTS})
  target_link_libraries(${t} PRIVATE Histext)
endforeach()
# The parser run test drives the parser library's object as a module does.
target_link_libraries(modules_RunParserTest PRIVATE VarnexParser)
