glossmith_add_test(glossmith_command_line_tests
  SOURCES CommandLineTest.cpp
  LIBS glossmith_batch
  LABELS core)

glossmith_add_test(glossmith_batch_tests
  SOURCES BatchBinaryTest.cpp ConvertBinaryTest.cpp
  LIBS glossmith_batch glossmith_testfiles
  LABELS batch)
add_dependencies(glossmith_batch_tests glossmith)
target_compile_definitions(glossmith_batch_tests PRIVATE
  GLOSSMITH_BINARY="$<TARGET_FILE:glossmith>"
  GLOSSMITH_VERSION="${PROJECT_VERSION}"
  GLOSSMITH_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
if(GLOSSMITH_GUI)
  target_compile_definitions(glossmith_batch_tests PRIVATE GLOSSMITH_TEST_WITH_GUI)
endif()

glossmith_add_test(glossmith_check_tests
  SOURCES CheckBinaryTest.cpp
  LIBS glossmith_batch glossmith_testfiles
  LABELS batch)
add_dependencies(glossmith_check_tests glossmith)
target_compile_definitions(glossmith_check_tests PRIVATE
  GLOSSMITH_BINARY="$<TARGET_FILE:glossmith>"
  GLOSSMITH_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
