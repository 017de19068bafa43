#pragma once
// Deterministic benchmark data: dictionary files and QUORL INI files with realistic menu
// texts. The same arguments always give the same bytes, on every machine.
#include <cstdint>
#include <optional>
#include <string>

/// English Text of generated row `row` (before the variations a dictionary file adds).
std::u16string GeneratedEnglish(std::uint64_t row);

/// Writes a UTF-16 LE dictionary file with mark and `rows` distinct English Texts, plus a
/// duplicate differing only in case after every 100th row (the loader rejects those).
/// Throws std::runtime_error on a write failure.
void WriteDictionaryFile(const std::string& path, std::uint64_t rows);

/// Writes a UTF-16 LE QUORL INI file (with mark) of at least `bytes` bytes whose keys are
/// drawn from the first `keyRows` generated rows: hits, hits through the '&' and "\tCtrl" /
/// "\t " fallbacks, and misses, among section headers, comments and blank lines.
void WriteIniFile(const std::string& path, std::uint64_t bytes, std::uint64_t keyRows);

/// Key `index` of a new product version's menu: one of the first `keyRows` generated rows
/// changed as versions change them (an ellipsis, a word or a shortcut added, a letter lost or
/// changed), so that most have no exact row but close ones.
std::u16string NewVersionKey(std::uint64_t index, std::uint64_t keyRows);

/// Writes a UTF-16 LE QUORL INI file (with mark) of `keys` entries, key i NewVersionKey(i).
void WriteNewVersionIniFile(const std::string& path, std::uint64_t keys, std::uint64_t keyRows);

/// A new private folder for a benchmark's data, "<kind>-XXXXXX" under $BENCH_DATA (default
/// /tmp/glossmith-bench), its path ending in '/'; "" after "<program>: mkdtemp: <reason>" on
/// stderr when it cannot be made. The caller removes it.
std::string MakeBenchFolder(const char* program, const char* kind);

/// The flags a benchmark program takes besides Google Benchmark's own (which
/// benchmark::Initialize has taken out of argv already).
struct BenchFlags {
    bool small = false; ///< --small: small data, for a quick smoke run
    bool keep = false;  ///< --keep: the data folder is kept (only where allowKeep)
};

/// The flags of argv; nothing after "<program>: unknown argument <arg>" on stderr.
std::optional<BenchFlags> ParseBenchFlags(const char* program, int argc, char** argv, bool allowKeep = false);
