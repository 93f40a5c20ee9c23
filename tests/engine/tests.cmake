# The fit tests read their reference values (scipy/numpy results and the
# certified NIST data sets) from JSON fixtures under tests/data/.
find_package(nlohmann_json 3 REQUIRED)
foreach(t ${VARNEX_FOLDER_TESTS})
  if(t MATCHES "^engine_fits_")
    target_link_libraries(${t} PRIVATE nlohmann_json::nlohmann_json)
  endif()
endforeach()
