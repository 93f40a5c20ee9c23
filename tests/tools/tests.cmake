# varnex-send is tested against the built program.
if(TARGET tools_VarnexSendTest)
  foreach(program VarnexPC varnex-send)
    if(TARGET ${program})
      add_dependencies(tools_VarnexSendTest ${program})
    endif()
  endforeach()
endif()
