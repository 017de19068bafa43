// Micro-benchmarks of the core: loading a dictionary file, LookupMenuText (a hit on the first
// attempt, a hit on the fourth, misses) and TranslateIniFile.
//   glossmith_core_bench [--small] [benchmark flags]
// The data is generated into a private folder under $BENCH_DATA (default /tmp/glossmith-bench)
// and removed at the end; --small uses small files, for a quick smoke run.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchProgram.h"
#include "bench/DataGenerator.h"
#include "dictionary/TranslationDictionary.h"
#include "ini/IniTranslator.h"
#include "text/Text.h"

namespace {

std::u16string U16(const std::string& path)
{
    return DecodeUtf8Lossless(path);
}

// The lists grow in pairs: attempt1 and miss get one key each per sampled row, attempt4 and
// missAllAttempts only when the English text also has no "&" and no backslash. The second pair can
// therefore be shorter, or even empty.
struct Keys {
    std::vector<std::u16string> attempt1, attempt4, miss, missAllAttempts;
};

// Keys made from the rows as loaded, so each kind finds (or misses) exactly as named.
Keys MakeKeys(const TranslationDictionary& dictionary)
{
    Keys keys;
    const int count = dictionary.GetCount();
    // The step spreads the sample over the whole dictionary instead of taking its first rows:
    // 10000 rows give a step of 10 and 1000 rows visited, 100000 give 98 and 1021. The + 1 keeps
    // the step above zero for fewer than 1024 rows.
    for (int i = 0, step = count / 1024 + 1; i < count && keys.attempt1.size() < 1024; i += step) {
        std::u16string english, translated, level, description;
        dictionary.GetEntry(i, english, translated, level, description);
        if (translated.empty())
            continue;
        keys.attempt1.push_back(english);
        keys.miss.push_back(english + u" Zq");
        // An "&" or backslash already in the text would mix with the ones added here. The "\\t" is
        // a backslash and the letter t, not a tab: "Open" becomes "&Open\t Alt+F4" as a hit and
        // "&Open Zq\tCtrl+Q\t Alt+F4" as a miss.
        if (english.find_first_of(u"&\\") == std::u16string::npos) {
            std::u16string key(1, u'&');
            key.append(english);
            keys.attempt4.push_back(key + u"\\t Alt+F4");
            keys.missAllAttempts.push_back(key + u" Zq\\tCtrl+Q\\t Alt+F4");
        }
    }
    return keys;
}

void BenchLoad(benchmark::State& state, const std::string& path)
{
    int rows = 0;
    for (auto _ : state) {
        // The dictionary is a local of the loop body, so the measured time covers destroying it as
        // well as loading it.
        const TranslationDictionary dictionary(U16(path));
        rows = dictionary.GetCount();
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

enum class Recoding { Utf8WithMark, Utf8WithoutMark, Windows1252 };

// The rows of a UTF-16 LE dictionary file in another encoding: the loads of files without a
// mark against the same text with one (the look ahead that tells UTF-8 from Windows-1252 is
// the difference).
void WriteRecoded(const std::string& from, const std::string& to, Recoding recoding)
{
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in)
        throw std::runtime_error(from + ": " + std::strerror(errno));
    std::string bytes;
    char chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        bytes.append(chunk, got);
    std::fclose(in);
    std::u16string text;
    // Starts at 2 to leave out the byte-order mark, then joins two bytes at a time, low byte
    // first: 41 00 gives U+0041. The casts to unsigned char keep a byte such as E9 from being
    // sign-extended into the high half.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             static_cast<unsigned char>(bytes[i + 1]) << 8));
    std::string out = recoding == Recoding::Utf8WithMark ? "\xEF\xBB\xBF" : "";
    if (recoding == Recoding::Windows1252) {
        // The first row gets a byte that is no UTF-8, as a real 8-bit file's first accent is.
        out += "\"Caf\xE9\",\"Kaffee\",,\"\"\r\n";
        // From A0 to FF a Windows-1252 byte equals the code point, so U+00E9 is written as E9.
        // Everything else past ASCII turns into "?", including U+0080 to U+009F, where the two
        // differ.
        for (const char16_t c : text)
            out += c < 0x80 || (c >= 0xA0 && c < 0x100) ? static_cast<char>(c) : '?';
    } else {
        AppendUtf8(out, text);
    }
    std::FILE* file = std::fopen(to.c_str(), "wb");
    // fclose belongs to the check because buffered bytes may be written only then, and a full disk
    // would show up there.
    if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0)
        throw std::runtime_error(to + ": write failed");
}

void BenchLookup(benchmark::State& state, const TranslationDictionary* dictionary,
                 const std::vector<std::u16string>* keys, bool expectFound)
{
    // Without this return, the loop would index an empty vector.
    if (keys->empty()) {
        state.SkipWithError("no keys of this kind");
        return;
    }
    std::size_t i = 0;
    std::u16string translated;
    for (auto _ : state) {
        translated.clear();
        const bool found = dictionary->LookupMenuText((*keys)[i], translated);
        if (found != expectFound) {
            // SkipWithError does not leave the loop by itself, so the break is needed. A wrong
            // result ends the benchmark rather than timing a different kind of lookup.
            state.SkipWithError("a key was not looked up as its kind says");
            break;
        }
        benchmark::DoNotOptimize(translated.data());
        if (++i == keys->size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BenchTranslate(benchmark::State& state, const std::string& ini, const std::string& dictionary)
{
    for (auto _ : state) {
        const std::u16string output = TranslateIniFile(U16(ini), U16(dictionary));
        benchmark::DoNotOptimize(output.data());
    }
    // Throughput counts the INI's bytes alone, although the time includes the work on the
    // dictionary, which is passed as a path in each iteration.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(ini)));
}

// Writes the data into `folder`, registers the benchmarks over it and runs them.
void RunOnData(const std::string& folder, const BenchFlags& flags)
{
    const bool small = flags.small;
    const std::vector<std::uint64_t> sizes =
        small ? std::vector<std::uint64_t>{1000, 10000} : std::vector<std::uint64_t>{10000, 100000};
    // File names are appended to the folder directly, so it has to end with a separator.
    const std::string ini = folder + "menu.ini";
    for (std::uint64_t rows : sizes)
        WriteDictionaryFile(folder + "dict" + std::to_string(rows) + ".csv", rows);
    WriteIniFile(ini, small ? 200'000 : 10'000'000, sizes.back());

    // The lookup benchmarks keep pointers to this dictionary and to the vectors in keys, so both
    // must outlive the run at the end of this function.
    const TranslationDictionary lookupDictionary(U16(folder + "dict" + std::to_string(sizes.back()) + ".csv"));
    const Keys keys = MakeKeys(lookupDictionary);

    for (std::uint64_t rows : sizes) {
        const std::string path = folder + "dict" + std::to_string(rows) + ".csv";
        // RegisterBenchmark keeps its own copy of path, which goes out of scope with each pass of
        // the loop.
        benchmark::RegisterBenchmark(("LoadDictionary/" + std::to_string(rows)).c_str(), BenchLoad, path)
            ->Unit(benchmark::kMillisecond);
    }
    const std::string largest = folder + "dict" + std::to_string(sizes.back()) + ".csv";
    for (const auto& [name, recoding] :
         {std::pair{"Utf8WithMark", Recoding::Utf8WithMark}, std::pair{"Utf8WithoutMark", Recoding::Utf8WithoutMark},
          std::pair{"Windows1252", Recoding::Windows1252}}) {
        const std::string path = folder + name + ".csv";
        // The recoded file is written here, before anything runs, so its cost is in no
        // measurement.
        WriteRecoded(largest, path, recoding);
        benchmark::RegisterBenchmark(
            ("LoadDictionary/" + std::string(name) + "/" + std::to_string(sizes.back())).c_str(), BenchLoad, path)
            ->Unit(benchmark::kMillisecond);
    }
    std::string rows = std::to_string(sizes.back());
    rows.insert(0, 1, '/');
    benchmark::RegisterBenchmark(("LookupMenuText/HitAttempt1" + rows).c_str(), BenchLookup, &lookupDictionary,
                                 &keys.attempt1, true);
    benchmark::RegisterBenchmark(("LookupMenuText/HitAttempt4" + rows).c_str(), BenchLookup, &lookupDictionary,
                                 &keys.attempt4, true);
    benchmark::RegisterBenchmark(("LookupMenuText/Miss" + rows).c_str(), BenchLookup, &lookupDictionary, &keys.miss,
                                 false);
    benchmark::RegisterBenchmark(("LookupMenuText/MissAllAttempts" + rows).c_str(), BenchLookup, &lookupDictionary,
                                 &keys.missAllAttempts, false);
    // The same INI is translated with each dictionary, so the results differ by dictionary size
    // alone.
    for (std::uint64_t dictRows : sizes) {
        const std::string path = folder + "dict" + std::to_string(dictRows) + ".csv";
        benchmark::RegisterBenchmark(("TranslateIniFile/dict" + std::to_string(dictRows)).c_str(), BenchTranslate, ini,
                                     path)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
}

} // namespace

int main(int argc, char** argv)
{
    // The false refuses --keep, so the folder is not left behind on request.
    return RunBenchProgram("glossmith_core_bench", "micro", argc, argv, false, RunOnData);
}
