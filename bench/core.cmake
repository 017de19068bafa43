# Benchmark data generator (no core dependency) and the core micro-benchmarks.
add_library(glossmith_benchdata STATIC DataGenerator.cpp)
target_include_directories(glossmith_benchdata PUBLIC ${PROJECT_SOURCE_DIR})
glossmith_warnings(glossmith_benchdata)

add_executable(glossmith_gen GenerateData.cpp)
target_link_libraries(glossmith_gen PRIVATE glossmith_benchdata)
glossmith_warnings(glossmith_gen)
