# Grid benchmarks: a million-row dictionary into the grid, and sorting it (needs a display).
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(glossmith_grid_bench ${CMAKE_CURRENT_LIST_DIR}/GridBenchmarks.cpp)
  target_link_libraries(glossmith_grid_bench PRIVATE glossmith_grid glossmith_dictionary glossmith_benchdata
                        benchmark::benchmark)
  glossmith_warnings(glossmith_grid_bench)
  if(GLOSSMITH_TESTS)
    # Smoke run on small data under the tests' display: the benchmarks work, the timings mean nothing.
    add_test(NAME bench_grid_smoke COMMAND glossmith_grid_bench --small --benchmark_min_time=0.01)
    set_tests_properties(bench_grid_smoke PROPERTIES LABELS "bench;gui" TIMEOUT 300
                         ENVIRONMENT BENCH_DATA=${CMAKE_CURRENT_BINARY_DIR}/bench-data)
  endif()
endif()
