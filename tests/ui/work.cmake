# A translator's work in the window: every text a cell can hold is shown and kept, and nothing
# is replaced or thrown away without a question.
glossmith_add_test(work_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WxTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DialogTestSupport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/WindowTestSupport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DictionaryGridTextsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/UnsavedWorkTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ProgramUnderTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/QuietRunTest.cpp
  LIBS glossmith_ui glossmith_testfiles glossmith_guiwaits
  LABELS gui)
target_include_directories(work_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(work_tests PRIVATE GLOSSMITH_BINARY="$<TARGET_FILE:glossmith>" GLOSSMITH_GUI_TESTS="work tests")
add_dependencies(work_tests glossmith)
