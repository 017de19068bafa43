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
    # Smoke run on small data: the benchmarks work, the timings mean nothing.
    add_test(NAME bench_core_smoke COMMAND glossmith_core_bench --small --benchmark_min_time=0.01)
    set_tests_properties(bench_core_smoke PROPERTIES LABELS bench TIMEOUT 300)
  endif()
else()
  message(STATUS "Google Benchmark not found: no core benchmarks")
endif()
