glossmith_add_test(grid_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WxTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/WxTextTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DictionaryGridTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GuiWaitsTest.cpp
  LIBS glossmith_grid glossmith_guiwaits
  LABELS gui)
target_compile_definitions(grid_tests PRIVATE GLOSSMITH_GUI_TESTS="grid tests")
