# The translation checks in a real grid window; the painted colours are read from the X server.
find_package(X11 REQUIRED)
glossmith_add_test(grid_checks_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WxTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/WindowTestSupport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DialogTestSupport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GridChecksTest.cpp
  LIBS glossmith_ui glossmith_testfiles glossmith_guiwaits X11::X11
  LABELS gui)
target_include_directories(grid_checks_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(grid_checks_tests PRIVATE GLOSSMITH_GUI_TESTS="grid checks tests"
                           GLOSSMITH_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
