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

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::optional<BenchFlags> flags = ParseBenchFlags("glossmith_read_bench", argc, argv, true);
    if (!flags)
        return 2;
    const bool small = flags->small, keep = flags->keep;
    const std::string folder = MakeBenchFolder("glossmith_read_bench", "read");
    if (folder.empty())
        return 1;
    const std::uint64_t rows = small ? 10'000 : 1'000'000;
    int status = 0;
    try {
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
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glossmith_read_bench: %s\n", e.what());
        status = 1;
    }
    benchmark::Shutdown();
    if (keep) {
        std::fprintf(stderr, "glossmith_read_bench: the files are in %s\n", folder.c_str());
        return status;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
