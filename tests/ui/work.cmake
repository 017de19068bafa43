# A translator's work in the window: every text a cell can hold is shown and kept, and nothing
# is replaced or thrown away without a question.
glossmith_add_gui_test(work_tests PROGRAM
  NAME "work tests"
  LIBS glossmith_ui glossmith_testfiles
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DictionaryGridTextsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/UnsavedWorkTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/QuietRunTest.cpp)
