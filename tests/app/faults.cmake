# Faults injected into runs of the real binary (and of a dictionary save in a child process).
glossmith_add_test(glossmith_faults_tests
  SOURCES FaultsTest.cpp
  LIBS glossmith_dictionary glossmith_testfiles
  LABELS faults
)
add_dependencies(glossmith_faults_tests glossmith)
target_compile_definitions(glossmith_faults_tests PRIVATE GLOSSMITH_BINARY="$<TARGET_FILE:glossmith>")
