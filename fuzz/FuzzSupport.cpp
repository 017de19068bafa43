/*
 * Helpers of the fuzz targets: they put input bytes into files of a scratch folder private to the
 * process, read results back and stop the run with a message that can be read in a terminal.
 * ScratchFolder makes the folder on its first call and hands out the same string afterwards. The
 * file helpers report a failure through FUZZ_CHECK, so it ends the process instead of giving the
 * target wrong bytes.
 */
#include "fuzz/FuzzSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <unistd.h>

#include "text/Text.h"
#include "text/WorkerThreads.h"

void FuzzFail(const char* file, int line, const char* cond, std::string_view what)
{
    // what goes out with fwrite because a string_view need not end with a zero byte.
    std::fprintf(stderr, "%s:%d: check failed: %s\n  ", file, line, cond);
    std::fwrite(what.data(), 1, what.size(), stderr);
    std::fputc('\n', stderr);
    std::abort();
}

const std::string& ScratchFolder()
{
    // Never destroyed: the removal at exit runs after the destructors of function statics.
    static const std::string* const folder = [] {
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        // libFuzzer ends with _Exit, so the removal at exit does not always run: folders
        // of processes that are gone are removed here.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(base, ignored)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("glossmith-fuzz-", 0) != 0)
                continue;
            // 15 is the length of the prefix "glossmith-fuzz-"; what follows it is the process id.
            const long pid = std::strtol(name.c_str() + 15, nullptr, 10);
            // Signal 0 sends nothing and only asks whether the process exists. Just ESRCH means it
            // is gone: EPERM would mean a live process of another user. strtol gives 0 for a name
            // without a number, and kill would take 0 as the caller's own process group, hence pid
            // > 0.
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(entry.path(), ignored);
        }
        const std::filesystem::path path = base / ("glossmith-fuzz-" + std::to_string(::getpid()));
        // Process ids are reused, so a folder of an ended run may already bear this name.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(*folder, error);
        });
        return new std::string(path.string() + "/");
    }();
    return *folder;
}

void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so a write that fails only then still shows in good().
    out.close();
    FUZZ_CHECK(out.good(), "cannot write " + path);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    FUZZ_CHECK(in.good(), "cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::u16string U16(const std::string& path)
{
    return DecodeUtf8Lossless(path);
}

std::string Show(std::u16string_view text)
{
    // Control characters would garble the message; they are shown as <hex>.
    std::string out;
    std::size_t from = 0;
    // i runs to text.size() inclusive, so that the last run of printable units is flushed too. The
    // text a, U+000A, b gives "a<0a>b".
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] >= 0x20)
            continue;
        out += EncodeUtf8Lossless(text.substr(from, i - from));
        if (i < text.size()) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02x>", static_cast<unsigned>(text[i]));
            out += hex;
        }
        from = i + 1;
    }
    return out;
}

std::string Difference(std::string_view expected, std::string_view actual)
{
    // When one string is the beginning of the other, this ends as the shorter one's size.
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    const auto hex = [at](std::string_view bytes) {
        static const char digits[] = "0123456789abcdef";
        std::string out;
        // Shows up to 16 bytes before the difference and 32 from it on, with '|' before the first
        // differing byte: a difference at 20 shows bytes 4 to 51.
        const std::size_t from = at >= 16 ? at - 16 : 0;
        for (std::size_t i = from; i < bytes.size() && i < at + 32; ++i) {
            if (i == at)
                out += '|';
            const auto b = static_cast<unsigned char>(bytes[i]);
            out += digits[b >> 4];
            out += digits[b & 15];
            out += ' ';
        }
        return out;
    };
    return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size()) +
           ", first difference at byte " + std::to_string(at) + "\n  expected " + hex(expected) + "\n  actual   " +
           hex(actual);
}

void UseWorkSplit(const WorkSplit& split)
{
    ::setenv("GLOSSMITH_THREADS", split.threads, 1);
    // The split stays in force until the next call: the observer run in FuzzIni still works with
    // the last one of kWorkSplits.
    SetLineBlockUnits(split.blockUnits);
}
