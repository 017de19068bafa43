# Benchmark data generator (no core dependency) and the core micro-benchmarks.
add_library(glossmith_benchdata STATIC DataGenerator.cpp)
target_include_directories(glossmith_benchdata PUBLIC ${PROJECT_SOURCE_DIR})
glossmith_warnings(glossmith_benchdata)

add_executable(glossmith_gen GenerateData.cpp)
target_link_libraries(glossmith_gen PRIVATE glossmith_benchdata)
glossmith_warnings(glossmith_gen)

find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(glossmith_core_bench CoreBenchmarks.cpp)
  target_link_libraries(glossmith_core_bench PRIVATE glossmith_ini glossmith_benchdata benchmark::benchmark)
  glossmith_warnings(glossmith_core_bench)
  if(GLOSSMITH_TESTS)
    # Smoke run on small data: the benchmarks work, the timings mean nothing. The smoke runs
    # keep their data in the build tree, leaving nothing in /tmp.
    add_test(NAME bench_core_smoke COMMAND glossmith_core_bench --small --benchmark_min_time=0.01)
    set_tests_properties(bench_core_smoke PROPERTIES LABELS bench TIMEOUT 300
                         ENVIRONMENT BENCH_DATA=${CMAKE_CURRENT_BINARY_DIR}/bench-data)
  endif()
  # The grid's table without a window: a find step and the undo of a sort over 1M rows.
  add_executable(glossmith_table_bench TableBenchmarks.cpp)
  target_link_libraries(glossmith_table_bench PRIVATE glossmith_table glossmith_benchdata benchmark::benchmark)
  glossmith_warnings(glossmith_table_bench)
  if(GLOSSMITH_TESTS)
    add_test(NAME bench_table_smoke COMMAND glossmith_table_bench --small --benchmark_min_time=0.01)
    set_tests_properties(bench_table_smoke PROPERTIES LABELS bench TIMEOUT 300
                         ENVIRONMENT BENCH_DATA=${CMAKE_CURRENT_BINARY_DIR}/bench-data)
  endif()
  # Writing a dictionary in each format, beside the CSV save.
  add_executable(glossmith_write_bench WriteBenchmarks.cpp)
  target_link_libraries(glossmith_write_bench PRIVATE glossmith_dictionary glossmith_benchdata benchmark::benchmark)
  glossmith_warnings(glossmith_write_bench)
  if(GLOSSMITH_TESTS)
    add_test(NAME bench_write_smoke COMMAND glossmith_write_bench --small --benchmark_min_time=0.01)
    set_tests_properties(bench_write_smoke PROPERTIES LABELS bench TIMEOUT 300)
  endif()
  # Suggestions: the index of 1M generated rows and 10,000 keys of a new version against it.
  add_executable(glossmith_suggest_bench SuggestBenchmarks.cpp)
  target_link_libraries(glossmith_suggest_bench PRIVATE glossmith_suggest glossmith_benchdata benchmark::benchmark)
  glossmith_warnings(glossmith_suggest_bench)
  if(GLOSSMITH_TESTS)
    add_test(NAME bench_suggest_smoke COMMAND glossmith_suggest_bench --small --benchmark_min_time=0.01)
    set_tests_properties(bench_suggest_smoke PROPERTIES LABELS bench TIMEOUT 300)
  endif()
  # Each exchange format's read against the CSV's, on the same generated rows.
  add_executable(glossmith_read_bench ReadBenchmarks.cpp)
  target_link_libraries(glossmith_read_bench PRIVATE glossmith_dictionary glossmith_benchdata benchmark::benchmark)
  glossmith_warnings(glossmith_read_bench)
  if(GLOSSMITH_TESTS)
    add_test(NAME bench_read_smoke COMMAND glossmith_read_bench --small --benchmark_min_time=0.01)
    set_tests_properties(bench_read_smoke PROPERTIES LABELS bench TIMEOUT 300)
  endif()
else()
  message(STATUS "Google Benchmark not found: no core benchmarks")
endif()
