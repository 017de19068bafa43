# The translation checks in a real grid window; the painted colours are read from the X server.
find_package(X11 REQUIRED)
glossmith_add_gui_test(grid_checks_tests WINDOW
  NAME "grid checks tests"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GridChecksTest.cpp
  LIBS glossmith_ui glossmith_testfiles X11::X11)
target_compile_definitions(grid_checks_tests PRIVATE GLOSSMITH_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
