glossmith_add_gui_test(grid_tests
  NAME "grid tests"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WxTextTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DictionaryGridTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GuiWaitsTest.cpp
  LIBS glossmith_grid)
# The grid's pieces that need no window (the layout's numbers, the table wxGrid reads): no
# display, so they run with the core tests.
glossmith_add_test(grid_table_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GridTablesTest.cpp
  LIBS glossmith_grid
  LABELS core)
