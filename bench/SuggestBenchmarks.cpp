// Benchmarks of the suggestions: building the index of a generated dictionary's rows, and
// the queries of a new version's keys against it on 1, 2 and all threads. The counter
// index/file is the index's memory over the dictionary file's size.
//   glossmith_suggest_bench [--small] [benchmark flags]
// The data is generated into a private folder under $BENCH_DATA (default /tmp/glossmith-bench)
// and removed at the end; --small uses small data, for a quick smoke run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchProgram.h"
#include "bench/DataGenerator.h"
#include "dictionary/TranslationDictionary.h"
#include "suggest/SuggestionIndex.h"
#include "suggest/SuggestionSource.h"
#include "text/Text.h"
#include "text/WorkerThreads.h"

namespace {

SuggestionIndex IndexOf(const TranslationDictionary& dictionary, unsigned threads)
{
    const auto text = [&](bool english) {
        return [&dictionary, english](std::size_t row) {
            std::u16string_view e, t;
            dictionary.GetTexts(static_cast<int>(row), e, t);
            return english ? e : t;
        };
    };
    return SuggestionIndex(static_cast<std::size_t>(dictionary.GetCount()), text(true), text(false), threads);
}

void BenchBuild(benchmark::State& state, const TranslationDictionary* dictionary, std::uintmax_t fileBytes)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        const SuggestionIndex index = IndexOf(*dictionary, WorkerThreadCount());
        bytes = index.MemoryBytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["index/file"] = static_cast<double>(bytes) / static_cast<double>(fileBytes);
    state.SetItemsProcessed(state.iterations() * dictionary->GetCount());
}

void BenchQueries(benchmark::State& state, const SuggestionIndex* index, const std::vector<std::u16string>* keys)
{
    const unsigned threads = static_cast<unsigned>(state.range(0));
    std::atomic<std::size_t> found{0};
    for (auto _ : state) {
        std::atomic<std::size_t> next{0};
        ParallelFor(threads, threads, [&](std::size_t, std::size_t) {
            for (std::size_t key = next++; key < keys->size(); key = next++)
                found += index->Query((*keys)[key]).size();
        });
    }
    state.counters["suggestions"] = static_cast<double>(found.load()) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys->size()));
}

// The window's question: one key against the grid's rows and a memory file's, each key
// alone on one thread, as the suggestions pane asks when the current row changes.
void BenchPaneQuery(benchmark::State& state, const std::vector<std::shared_ptr<const SuggestionSource>>* sources,
                    const std::vector<std::u16string>* keys)
{
    std::size_t key = 0, found = 0;
    for (auto _ : state) {
        found += SuggestFromSources((*keys)[key], *sources, {{std::uint32_t(key)}}).size();
        key = (key + 1) % keys->size();
    }
    state.counters["suggestions"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

std::shared_ptr<const SuggestionSource> SourceOf(const TranslationDictionary& dictionary, std::u16string origin)
{
    DictionaryStore store;
    for (int row = 0; row < dictionary.GetCount(); ++row) {
        std::u16string_view english, translated;
        dictionary.GetTexts(row, english, translated);
        store.Append(english, translated, u"", u"");
    }
    return std::make_shared<const SuggestionSource>(std::move(origin), std::move(store), WorkerThreadCount());
}

// Writes the data into `folder`, registers the benchmarks over it and runs them.
void RunOnData(const std::string& folder, const BenchFlags& flags)
{
    const bool small = flags.small;
    const std::uint64_t rows = small ? 5000 : 1'000'000;
    const std::uint64_t keyCount = small ? 50 : 10'000;
    const std::string path = folder + "dict.csv";
    WriteDictionaryFile(path, rows);
    const TranslationDictionary dictionary(DecodeUtf8Lossless(path));
    std::vector<std::u16string> keys;
    for (std::uint64_t i = 0; i < keyCount; ++i)
        keys.push_back(NewVersionKey(i, rows));
    const SuggestionIndex index = IndexOf(dictionary, WorkerThreadCount());
    const std::string size = '/' + std::to_string(rows);
    benchmark::RegisterBenchmark(("BuildIndex" + size).c_str(), BenchBuild, &dictionary,
                                 std::filesystem::file_size(path))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Query" + std::to_string(keyCount) + "Keys" + size).c_str(), BenchQueries, &index,
                                 &keys)
        ->Arg(1)
        ->Arg(2)
        ->Arg(WorkerThreadCount())
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // The pane at rows + rows: the grid's rows and a memory file as large.
    const std::string memoryPath = folder + "memory.csv";
    WriteDictionaryFile(memoryPath, rows);
    const std::vector<std::shared_ptr<const SuggestionSource>> sources{
        SourceOf(dictionary, u""), SourceOf(TranslationDictionary(DecodeUtf8Lossless(memoryPath)), u"memory.csv")};
    benchmark::RegisterBenchmark(("PaneQuery" + size + "+" + std::to_string(rows)).c_str(), BenchPaneQuery, &sources,
                                 &keys)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
}

} // namespace

int main(int argc, char** argv)
{
    return RunBenchProgram("glossmith_suggest_bench", "suggest", argc, argv, false, RunOnData);
}
