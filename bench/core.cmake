# Benchmark data generator (no core dependency) and the core micro-benchmarks.
add_library(glossmith_benchdata STATIC DataGenerator.cpp)
target_include_directories(glossmith_benchdata PUBLIC ${PROJECT_SOURCE_DIR})
glossmith_warnings(glossmith_benchdata)

add_executable(glossmith_gen GenerateData.cpp)
target_link_libraries(glossmith_gen PRIVATE glossmith_benchdata)
glossmith_warnings(glossmith_gen)

find_package(benchmark QUIET)
if(benchmark_FOUND)
  # A benchmark program and its smoke run on small data (the benchmarks work, the timings
  # mean nothing). The smoke runs keep their data in the build tree, leaving nothing in /tmp.
  function(glossmith_add_core_bench name source)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARGN} glossmith_benchdata benchmark::benchmark)
    glossmith_warnings(${name})
    if(GLOSSMITH_TESTS)
      string(REGEX REPLACE "^glossmith_(.*)_bench$" "bench_\\1_smoke" test ${name})
      add_test(NAME ${test} COMMAND ${name} --small --benchmark_min_time=0.01)
      set_tests_properties(${test} PROPERTIES LABELS bench TIMEOUT 300
                           ENVIRONMENT BENCH_DATA=${CMAKE_CURRENT_BINARY_DIR}/bench-data)
    endif()
  endfunction()

  glossmith_add_core_bench(glossmith_core_bench CoreBenchmarks.cpp glossmith_ini)
  # The grid's table without a window: a find step and the undo of a sort over 1M rows.
  glossmith_add_core_bench(glossmith_table_bench TableBenchmarks.cpp glossmith_table)
  # Writing a dictionary in each format, beside the CSV save.
  glossmith_add_core_bench(glossmith_write_bench WriteBenchmarks.cpp glossmith_dictionary)
  # Suggestions: the index of 1M generated rows and 10,000 keys of a new version against it.
  glossmith_add_core_bench(glossmith_suggest_bench SuggestBenchmarks.cpp glossmith_suggest)
  # Each exchange format's read against the CSV's, on the same generated rows.
  glossmith_add_core_bench(glossmith_read_bench ReadBenchmarks.cpp glossmith_dictionary)
else()
  message(STATUS "Google Benchmark not found: no core benchmarks")
endif()
