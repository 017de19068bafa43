#pragma once
// Helpers shared by the fuzz targets: a scratch folder in memory where possible, whole-file
// reads and writes, and a check that stops the run with a readable message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Stops the process (a finding for libFuzzer, a failure for the replay run) unless cond.
#define FUZZ_CHECK(cond, what) ((cond) ? (void)0 : FuzzFail(__FILE__, __LINE__, #cond, what))

[[noreturn]] void FuzzFail(const char* file, int line, const char* cond, std::string_view what);

/// A private folder for the target's files ("/dev/shm/glossmith-fuzz-<pid>" when /dev/shm
/// exists), made once and removed at exit; ends with '/'.
const std::string& ScratchFolder();
void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size);
std::string ReadWholeFile(const std::string& path);
/// The path as the core takes it.
std::u16string U16(const std::string& path);
/// Where two byte strings first differ, with the bytes around it in hex, for messages.
std::string Difference(std::string_view expected, std::string_view actual);
/// A readable form of a text for messages (UTF-8, lossless).
std::string Show(std::u16string_view text);

/// The ways the work may be split that a target compares: one thread with the usual blocks,
/// and several threads with blocks of a few units, so that short inputs make many blocks.
struct WorkSplit {
    const char* threads; // GLOSSMITH_THREADS
    std::size_t blockUnits;
    const char* name;
};
inline constexpr WorkSplit kWorkSplits[] = {{"1", 0, "one thread"}, {"3", 3, "three threads, blocks of 3 units"}};
/// Sets GLOSSMITH_THREADS and the block size for the work that follows.
void UseWorkSplit(const WorkSplit& split);
