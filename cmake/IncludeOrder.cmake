# The one-way include order of the source folders:
#
#   platform/, utilities/  <-  engine/records/  <-  engine/  <-  app/  <-  ui/
#
# A folder may include its own layer and the layers to its left; a lower layer
# reaches a higher one only through an interface it owns (the engine's hosts).
# Only ui/ and platform/qt/ include Qt headers, and no product code includes
# the tests. Every project header is included by its path from the
# repository root, so the check reads the path of each quoted include.
#
# Used at configure time through varnex_check_include_order(), and as a script
# by the check's own test:
#   cmake -DVARNEX_CHECK_ROOT=<tree> -P cmake/IncludeOrder.cmake

# The layer of a file, by its path below the root; "" for files not checked.
function(varnex_include_layer rel out)
  set(layer "")
  foreach(prefix platform/qt/ ui/ app/ engine/records/ engine/ utilities/ platform/)
    string(FIND "${rel}" "${prefix}" pos)
    if(pos EQUAL 0)
      set(layer ${prefix})
      break()
    endif()
  endforeach()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# The folders that a layer may include from.
function(varnex_include_allowed layer out)
  set(base platform/ utilities/)
  if(layer STREQUAL "platform/" OR layer STREQUAL "utilities/")
    set(allowed ${base})
  elseif(layer STREQUAL "engine/records/")
    set(allowed ${base} engine/records/)
  elseif(layer STREQUAL "engine/")
    set(allowed ${base} engine/)
  elseif(layer STREQUAL "app/")
    set(allowed ${base} engine/ app/)
  else()  # ui/, platform/qt/
    set(allowed ${base} engine/ app/ ui/ platform/qt/)
  endif()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

# Checks every source below root; a violation fails with one line per include.
function(varnex_check_include_order_in root)
  file(GLOB_RECURSE sources ${root}/platform/*.h ${root}/platform/*.cpp
       ${root}/utilities/*.h ${root}/utilities/*.cpp ${root}/engine/*.h ${root}/engine/*.cpp
       ${root}/app/*.h ${root}/app/*.cpp ${root}/ui/*.h ${root}/ui/*.cpp)
  set(problems "")
  set(layered platform/ utilities/ engine/ app/ ui/ tests/)
  foreach(src ${sources})
    file(RELATIVE_PATH rel ${root} ${src})
    varnex_include_layer("${rel}" layer)
    if(layer STREQUAL "")
      continue()
    endif()
    varnex_include_allowed(${layer} allowed)
    file(STRINGS ${src} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(target "${CMAKE_MATCH_1}")
        set(checked FALSE)
        foreach(p ${layered})
          string(FIND "${target}" "${p}" pos)
          if(pos EQUAL 0)
            set(checked TRUE)
          endif()
        endforeach()
        if(NOT checked)
          continue()
        endif()
        set(ok FALSE)
        foreach(p ${allowed})
          string(FIND "${target}" "${p}" pos)
          if(pos EQUAL 0)
            set(ok TRUE)
          endif()
        endforeach()
        # The portable platform layer never reaches its Qt half.
        if(NOT layer STREQUAL "platform/qt/" AND NOT layer STREQUAL "ui/")
          string(FIND "${target}" "platform/qt/" qpos)
          if(qpos EQUAL 0)
            set(ok FALSE)
          endif()
        endif()
        if(NOT ok)
          string(APPEND problems "  ${rel} includes \"${target}\"\n")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]+(/[A-Za-z]+)?)>")
        if(NOT layer STREQUAL "ui/" AND NOT layer STREQUAL "platform/qt/")
          string(APPEND problems "  ${rel} includes the Qt header <${CMAKE_MATCH_1}>\n")
        endif()
      endif()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "Include order broken (records <- engine <- app <- ui; Qt only in ui/ and platform/qt/):\n${problems}")
  endif()
endfunction()

function(varnex_check_include_order)
  varnex_check_include_order_in(${CMAKE_SOURCE_DIR})
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED VARNEX_CHECK_ROOT)
  get_filename_component(check_root "${VARNEX_CHECK_ROOT}" ABSOLUTE)
  varnex_check_include_order_in(${check_root})
  message(STATUS "Include order holds in ${VARNEX_CHECK_ROOT}")
endif()
