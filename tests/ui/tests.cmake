# The GUI tests link the user-interface library and run on Qt's offscreen
# platform (set for every test by the folder loop).
foreach(t ${VARNEX_FOLDER_TESTS})
  target_link_libraries(${t} PRIVATE VarnexPCui)
  # A test may declare a Qt object of its own (a recorder with slots).
  set_target_properties(${t} PROPERTIES AUTOMOC ON)
endforeach()
# The reference pages are checked where the program finds them.
if(TARGET VarnexHelp AND TARGET ui_frame_HelpAndAboutTest)
  add_dependencies(ui_frame_HelpAndAboutTest VarnexHelp)
endif()

# The picture of the main window, taken under Xvfb into the build folder
# (build/screenshots/main-window.png) for a person to look at.
add_executable(ui_MainWindowScreenshot ${CMAKE_CURRENT_SOURCE_DIR}/ui/MainWindowScreenshot.cpp)
set_target_properties(ui_MainWindowScreenshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(ui_MainWindowScreenshot PRIVATE VarnexPCui varnex_test_support)
find_program(VARNEX_XVFB_RUN xvfb-run)
if(VARNEX_XVFB_RUN)
  add_test(NAME ui.MainWindowScreenshot
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/take_screenshot.sh $<TARGET_FILE:ui_MainWindowScreenshot>
                   ${CMAKE_BINARY_DIR}/screenshots/main-window.png $<$<TARGET_EXISTS:VarnexPC>:$<TARGET_FILE:VarnexPC>>)
  set_tests_properties(ui.MainWindowScreenshot PROPERTIES LABELS ui TIMEOUT 120 RESOURCE_LOCK varnex_program_instances
                      ENVIRONMENT_MODIFICATION "VARNEX_INSTANCE_COUNT=set:1")
endif()

# The spectrum view after the demonstration's replay (build/screenshots/
# demo-1d.png, demo-2d.png, demo-overview.png).
add_executable(ui_DemoScreenshots ${CMAKE_CURRENT_SOURCE_DIR}/ui/DemoScreenshots.cpp)
set_target_properties(ui_DemoScreenshots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(ui_DemoScreenshots PRIVATE VarnexPCui varnex_test_support)
if(VARNEX_XVFB_RUN AND TARGET VarnexPC)
  add_test(NAME ui.DemoScreenshots
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/take_demo_screenshots.sh $<TARGET_FILE:ui_DemoScreenshots>
                   $<TARGET_FILE:VarnexPC> ${CMAKE_SOURCE_DIR}/examples/demo ${CMAKE_BINARY_DIR}/screenshots)
  set_tests_properties(ui.DemoScreenshots PROPERTIES LABELS ui TIMEOUT 180 RESOURCE_LOCK varnex_program_instances
                      ENVIRONMENT_MODIFICATION "VARNEX_INSTANCE_COUNT=set:1")
endif()

# Each list window over the demonstration's document (build/screenshots/
# list-spectra.png, list-conditions.png, ...) and over the tests' document
# that holds every kind of object (list-fixture-spectra.png, ...).
add_executable(ui_ListScreenshots ${CMAKE_CURRENT_SOURCE_DIR}/ui/ListScreenshots.cpp)
set_target_properties(ui_ListScreenshots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(ui_ListScreenshots PRIVATE VarnexPCui varnex_test_support)
if(VARNEX_XVFB_RUN AND TARGET VarnexPC)
  add_test(NAME ui.ListScreenshots
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/take_list_screenshots.sh $<TARGET_FILE:ui_ListScreenshots>
                   $<TARGET_FILE:VarnexPC> ${CMAKE_SOURCE_DIR}/examples/demo ${CMAKE_BINARY_DIR}/screenshots)
  set_tests_properties(ui.ListScreenshots PROPERTIES LABELS ui TIMEOUT 600 RESOURCE_LOCK varnex_program_instances
                      ENVIRONMENT_MODIFICATION "VARNEX_INSTANCE_COUNT=set:1")
endif()

# The list-mode file dialogs load the shell item library from the program
# folder; their tests and pictures need it built.
if(TARGET Itemgate)
  foreach(t ${VARNEX_FOLDER_TESTS})
    add_dependencies(${t} Itemgate)
  endforeach()
endif()

# The list-mode file dialogs with their preview and the CAMAC window
# (build/screenshots/lmf-dialog.png, lmf-dialog-classic.png, lmf-dialog-camac.png).
add_executable(ui_FileDialogScreenshots ${CMAKE_CURRENT_SOURCE_DIR}/ui/FileDialogScreenshots.cpp)
set_target_properties(ui_FileDialogScreenshots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(ui_FileDialogScreenshots PRIVATE VarnexPCui varnex_test_support)
if(TARGET Itemgate)
  add_dependencies(ui_FileDialogScreenshots Itemgate)
endif()
if(VARNEX_XVFB_RUN)
  add_test(NAME ui.FileDialogScreenshots
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/take_screenshot.sh $<TARGET_FILE:ui_FileDialogScreenshots>
                   ${CMAKE_BINARY_DIR}/screenshots/lmf-dialog.png)
  set_tests_properties(ui.FileDialogScreenshots PROPERTIES LABELS ui TIMEOUT 120)
endif()

# The pictures of the dialogs (build/screenshots/dialogs/*.png).
add_executable(ui_DialogScreenshots ${CMAKE_CURRENT_SOURCE_DIR}/ui/DialogScreenshots.cpp)
set_target_properties(ui_DialogScreenshots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(ui_DialogScreenshots PRIVATE VarnexPCui varnex_test_support)
if(VARNEX_XVFB_RUN)
  add_test(NAME ui.DialogScreenshots
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/take_dialog_screenshots.sh $<TARGET_FILE:ui_DialogScreenshots>
                   ${CMAKE_BINARY_DIR}/screenshots/dialogs)
  set_tests_properties(ui.DialogScreenshots PROPERTIES LABELS ui TIMEOUT 120)
endif()

# The first window on a 1600 x 1000 screen, a 2D picture's info box, the
# reference page of one command and the About box (build/screenshots/).
add_executable(ui_WindowScreenshots ${CMAKE_CURRENT_SOURCE_DIR}/ui/WindowScreenshots.cpp)
set_target_properties(ui_WindowScreenshots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(ui_WindowScreenshots PRIVATE VarnexPCui varnex_test_support)
if(VARNEX_XVFB_RUN AND TARGET VarnexPC)
  add_test(NAME ui.WindowScreenshots
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/take_window_screenshots.sh $<TARGET_FILE:ui_WindowScreenshots>
                   $<TARGET_FILE:VarnexPC> ${CMAKE_SOURCE_DIR}/examples/demo ${CMAKE_BINARY_DIR}/screenshots)
  set_tests_properties(ui.WindowScreenshots PROPERTIES LABELS ui TIMEOUT 240 RESOURCE_LOCK varnex_program_instances
                      ENVIRONMENT_MODIFICATION "VARNEX_INSTANCE_COUNT=set:1")
endif()

# The decimal symbol and delimiter dialog (build/screenshots/delimiter-dialog.png).
add_executable(ui_DelimiterDialogScreenshot ${CMAKE_CURRENT_SOURCE_DIR}/ui/DelimiterDialogScreenshot.cpp)
set_target_properties(ui_DelimiterDialogScreenshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(ui_DelimiterDialogScreenshot PRIVATE VarnexPCui)
if(VARNEX_XVFB_RUN)
  add_test(NAME ui.DelimiterDialogScreenshot
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/take_screenshot.sh $<TARGET_FILE:ui_DelimiterDialogScreenshot>
                   ${CMAKE_BINARY_DIR}/screenshots/delimiter-dialog.png)
  set_tests_properties(ui.DelimiterDialogScreenshot PROPERTIES LABELS ui TIMEOUT 120)
endif()

# The pages of the new-acquisition wizard (build/screenshots/wizard/*.png).
add_executable(ui_WizardScreenshots ${CMAKE_CURRENT_SOURCE_DIR}/ui/WizardScreenshots.cpp)
set_target_properties(ui_WizardScreenshots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(ui_WizardScreenshots PRIVATE VarnexPCui varnex_test_support)
if(VARNEX_XVFB_RUN)
  add_test(NAME ui.WizardScreenshots
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/take_wizard_screenshots.sh $<TARGET_FILE:ui_WizardScreenshots>
                   ${CMAKE_BINARY_DIR}/screenshots/wizard)
  set_tests_properties(ui.WizardScreenshots PROPERTIES LABELS ui TIMEOUT 120)
endif()

# The run windows' tests replay a file through the shipped modules.
if(TARGET ui_runs_RunWindowsTest)
  add_dependencies(ui_runs_RunWindowsTest varnex_shipped_modules)
endif()

# The run windows: status windows, rate meter, termination and progress
# windows (build/screenshots/run-*.png).
add_executable(ui_RunWindowScreenshots ${CMAKE_CURRENT_SOURCE_DIR}/ui/RunWindowScreenshots.cpp)
set_target_properties(ui_RunWindowScreenshots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(ui_RunWindowScreenshots PRIVATE VarnexPCui varnex_test_support)
if(VARNEX_XVFB_RUN)
  add_test(NAME ui.RunWindowScreenshots
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/take_run_window_screenshots.sh $<TARGET_FILE:ui_RunWindowScreenshots>
                   ${CMAKE_BINARY_DIR}/screenshots)
  set_tests_properties(ui.RunWindowScreenshots PROPERTIES LABELS ui TIMEOUT 120)
endif()

# Printing, the graphic copies, the cursor objects and the trackers
# (build/screenshots/markers-1d.png, markers-2d.png, page-print.pdf and its
# PNG, copy-print.png, copy-screen.png, tracking-crosshair.png, tracking-rphi.png).
add_executable(ui_PrintScreenshots ${CMAKE_CURRENT_SOURCE_DIR}/ui/PrintScreenshots.cpp)
set_target_properties(ui_PrintScreenshots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(ui_PrintScreenshots PRIVATE VarnexPCui varnex_test_support)
if(VARNEX_XVFB_RUN)
  add_test(NAME ui.PrintScreenshots
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/take_print_screenshots.sh $<TARGET_FILE:ui_PrintScreenshots>
                   ${CMAKE_BINARY_DIR}/screenshots)
  set_tests_properties(ui.PrintScreenshots PROPERTIES LABELS ui TIMEOUT 120)
endif()

# The splash window with its texts (build/screenshots/splash.png).
add_executable(ui_SplashScreenshot ${CMAKE_CURRENT_SOURCE_DIR}/ui/SplashScreenshot.cpp)
set_target_properties(ui_SplashScreenshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(ui_SplashScreenshot PRIVATE VarnexPCui varnex_test_support)
if(VARNEX_XVFB_RUN)
  add_test(NAME ui.SplashScreenshot
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/take_screenshot.sh $<TARGET_FILE:ui_SplashScreenshot>
                   ${CMAKE_BINARY_DIR}/screenshots/splash.png)
  set_tests_properties(ui.SplashScreenshot PROPERTIES LABELS ui TIMEOUT 120)
endif()

# The main window during the replay of a recorded file, with the run panes
# of the status bar showing (build/screenshots/run-panes.png).
add_executable(ui_RunPanesScreenshot ${CMAKE_CURRENT_SOURCE_DIR}/ui/RunPanesScreenshot.cpp)
set_target_properties(ui_RunPanesScreenshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(ui_RunPanesScreenshot PRIVATE VarnexPCui varnex_test_support)
if(VARNEX_XVFB_RUN)
  add_test(NAME ui.RunPanesScreenshot
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/take_screenshot.sh $<TARGET_FILE:ui_RunPanesScreenshot>
                   ${CMAKE_BINARY_DIR}/screenshots/run-panes.png)
  set_tests_properties(ui.RunPanesScreenshot PROPERTIES LABELS ui TIMEOUT 240 RESOURCE_LOCK varnex_program_instances)
endif()
