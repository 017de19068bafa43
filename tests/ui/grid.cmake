glossmith_add_test(grid_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GridTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/WxTextTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DictionaryGridTest.cpp
  LIBS glossmith_grid
  LABELS gui)
