// Reading a dictionary from each exchange format against reading the same rows from CSV.
//   glossmith_read_bench [--small] [--keep] [benchmark flags]
// The rows (1M; --small: 10k) are generated as CSV and written in each format by the
// dictionary's own writer into a private folder under $BENCH_DATA (default
// /tmp/glossmith-bench), removed at the end unless --keep names it on stderr: then
// `/usr/bin/time -v glossmith empty.ini dict.<format>` shows the peak memory of each load.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchProgram.h"
#include "bench/DataGenerator.h"
#include "dictionary/TranslationDictionary.h"
#include "text/Text.h"

namespace {

std::u16string U16(const std::string& path)
{
    return DecodeUtf8Lossless(path);
}

void BenchRead(benchmark::State& state, const std::string& path)
{
    int rows = 0;
    for (auto _ : state) {
        const TranslationDictionary dictionary(U16(path));
        rows = dictionary.GetCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    state.SetItemsProcessed(state.iterations() * rows);
}

struct Format {
    const char* extension;
    DictionaryFormat format;
};

constexpr Format kFormats[] = {
    {"csv", DictionaryFormat::Csv}, {"po", DictionaryFormat::Po},   {"xlf", DictionaryFormat::Xliff},
    {"tmx", DictionaryFormat::Tmx}, {"tbx", DictionaryFormat::Tbx},
};

// Writes the data into `folder`, registers the benchmarks over it and runs them.
void RunOnData(const std::string& folder, const BenchFlags& flags)
{
    const bool small = flags.small;
    const std::uint64_t rows = small ? 10'000 : 1'000'000;
    const std::string csv = folder + "dict.csv";
    WriteDictionaryFile(csv, rows);
    {
        const TranslationDictionary dictionary(U16(csv));
        for (const Format& f : kFormats)
            if (f.format != DictionaryFormat::Csv)
                dictionary.SaveFile(U16(folder + "dict." + f.extension), f.format, u"de");
    }
    std::FILE* empty = std::fopen((folder + "empty.ini").c_str(), "wb");
    if (empty)
        std::fclose(empty);
    for (const Format& f : kFormats)
        benchmark::RegisterBenchmark(("ReadDictionary/" + std::string(f.extension)).c_str(), BenchRead,
                                     folder + "dict." + f.extension)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
}

} // namespace

int main(int argc, char** argv)
{
    return RunBenchProgram("glossmith_read_bench", "read", argc, argv, true, RunOnData);
}
