# A small module with resources, for the source-code information tests.
add_library(utilities_resource_fixture SHARED ${CMAKE_CURRENT_SOURCE_DIR}/utilities/fixtures/ResourceModule.cpp)
set_target_properties(utilities_resource_fixture PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/fixtures
  OUTPUT_NAME "ResourceModule")
if(TARGET utilities_SourceCodeInformationTest)
  add_dependencies(utilities_SourceCodeInformationTest utilities_resource_fixture)
  target_compile_definitions(utilities_SourceCodeInformationTest PRIVATE
    VARNEX_RESOURCE_MODULE="$<TARGET_FILE:utilities_resource_fixture>")
endif()
