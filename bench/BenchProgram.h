#pragma once
// The frame every benchmark program over generated files shares: its flags, its private data
// folder, an error while it makes the data, and the folder's removal afterwards.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "bench/DataGenerator.h"

/// Runs `body(folder, flags)` in a new data folder (MakeBenchFolder): it writes the data,
/// registers the benchmarks and runs them (benchmark::RunSpecifiedBenchmarks) while the data
/// they point to lives. Removes the folder afterwards unless --keep (where allowKeep) kept it.
/// Gives main's status: 2 on a bad argument, 1 when the folder or the data cannot be made
/// (after "<program>: <reason>" on stderr), else 0.
inline int RunBenchProgram(const char* program, const char* kind, int argc, char** argv, bool allowKeep,
                           void (*body)(const std::string& folder, const BenchFlags& flags))
{
    benchmark::Initialize(&argc, argv);
    const std::optional<BenchFlags> flags = ParseBenchFlags(program, argc, argv, allowKeep);
    if (!flags)
        return 2;
    const std::string folder = MakeBenchFolder(program, kind);
    if (folder.empty())
        return 1;
    int status = 0;
    try {
        body(folder, *flags);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        status = 1;
    }
    benchmark::Shutdown();
    if (flags->keep) {
        std::fprintf(stderr, "%s: the files are in %s\n", program, folder.c_str());
        return status;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
