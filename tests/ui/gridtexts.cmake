# Grid tests of the texts a cell can hold and of the grid's state after whole-grid changes.
glossmith_add_test(grid_text_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WxTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DialogTestSupport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/WindowTestSupport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DictionaryGridTextsTest.cpp
  LIBS glossmith_ui glossmith_testfiles
  LABELS gui)
target_include_directories(grid_text_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(grid_text_tests PRIVATE GLOSSMITH_GUI_TESTS="grid text tests")
