# The program's own tests run the built program.
if(TARGET VarnexPC AND TARGET app_application_ProgramRunTest)
  add_dependencies(app_application_ProgramRunTest VarnexPC)
endif()
