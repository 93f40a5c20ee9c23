# Shared libraries loaded by the dynamic-library tests, built into a folder of
# their own (not the program folder), named the way the program names modules.
set(VARNEX_PLATFORM_FIXTURE_DIR ${CMAKE_BINARY_DIR}/tests/platform-fixtures)
add_library(varnex_fixture_library MODULE ${CMAKE_CURRENT_SOURCE_DIR}/platform/fixtures/FixtureLibrary.cpp)
add_library(varnex_fixture_broken MODULE ${CMAKE_CURRENT_SOURCE_DIR}/platform/fixtures/BrokenLibrary.cpp)
varnex_named_module(varnex_fixture_library FixtureLibrary)
varnex_named_module(varnex_fixture_broken BrokenLibrary)
foreach(fixture varnex_fixture_library varnex_fixture_broken)
  set_target_properties(${fixture} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${VARNEX_PLATFORM_FIXTURE_DIR})
  # Unresolved symbols are the point of the broken one.
  target_link_options(${fixture} PRIVATE -Wl,--allow-shlib-undefined -Wl,-z,undefs)
endforeach()
if(TARGET platform_DynamicLibraryTest)
  add_dependencies(platform_DynamicLibraryTest varnex_fixture_library varnex_fixture_broken)
  target_compile_definitions(platform_DynamicLibraryTest PRIVATE
    VARNEX_PLATFORM_FIXTURE_DIR="${VARNEX_PLATFORM_FIXTURE_DIR}")
endif()
