// Writing a loaded dictionary in each of its formats, the CSV save first as the yardstick:
// one iteration writes every row to a file (atomically, with the fsync the dictionary gets).
// Beside them what making an output durable costs: the same bytes through AtomicOutputFile
// (fsync of the file before its rename and of the folder after it, as every output gets)
// against a plain write and close that leaves the data to the page cache.
//   glossmith_write_bench [--small] [benchmark flags]
// The data is generated into a private folder under $BENCH_DATA (default /tmp/glossmith-bench)
// and removed at the end; --small uses 10,000 rows instead of 1,000,000.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "bench/BenchProgram.h"
#include "bench/DataGenerator.h"
#include "dictionary/TranslationDictionary.h"
#include "formats/FormatNames.h"
#include "text/AtomicOutputFile.h"
#include "text/Text.h"

namespace {

void BenchSave(benchmark::State& state, const TranslationDictionary* dictionary, DictionaryFormat format,
               const std::string& path)
{
    for (auto _ : state)
        dictionary->SaveFile(DecodeUtf8Lossless(path), format, u"de");
    state.SetItemsProcessed(std::int64_t(state.iterations()) * dictionary->GetCount());
    state.counters["bytes"] = double(std::filesystem::file_size(path));
}

void BenchAtomicOutput(benchmark::State& state, const std::string& path)
{
    const std::string bytes(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        AtomicOutputFile out(DecodeUtf8Lossless(path));
        out.Write(bytes.data(), bytes.size());
        out.Commit();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}

void BenchPlainWrite(benchmark::State& state, const std::string& path)
{
    const std::string bytes(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::close(fd) != 0)
            state.SkipWithError("plain write failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}

// Writes the data into `folder`, registers the benchmarks over it and runs them.
void RunOnData(const std::string& folder, const BenchFlags& flags)
{
    const bool small = flags.small;
    const std::uint64_t rows = small ? 10'000 : 1'000'000;
    WriteDictionaryFile(folder + "dict.csv", rows);
    const TranslationDictionary dictionary(DecodeUtf8Lossless(folder + "dict.csv"));
    struct Output {
        DictionaryFormat format;
        const char* extension;
    };
    for (const Output output : {Output{DictionaryFormat::Csv, "csv"}, Output{DictionaryFormat::Po, "po"},
                                Output{DictionaryFormat::Xliff, "xlf"}, Output{DictionaryFormat::Tmx, "tmx"},
                                Output{DictionaryFormat::Tbx, "tbx"}}) {
        const std::string name =
            std::string("SaveDictionary/") + FormatName(output.format) + "/" + std::to_string(rows);
        benchmark::RegisterBenchmark(name.c_str(), BenchSave, &dictionary, output.format,
                                     folder + "out." + output.extension)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    const std::int64_t large = small ? (1 << 20) : (64 << 20);
    benchmark::RegisterBenchmark("Output/AtomicDurable", BenchAtomicOutput, folder + "atomic.out")
        ->Arg(4096)
        ->Arg(large)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Output/PlainWrite", BenchPlainWrite, folder + "plain.out")
        ->Arg(4096)
        ->Arg(large)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
}

} // namespace

int main(int argc, char** argv)
{
    return RunBenchProgram("glossmith_write_bench", "write", argc, argv, false, RunOnData);
}
