// glossmith_gen: writes the benchmark data, always the same bytes for the same arguments.
//   glossmith_gen dictionary ROWS PATH
//   glossmith_gen ini BYTES KEY_ROWS PATH
//   glossmith_gen new-version KEYS KEY_ROWS PATH
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "bench/DataGenerator.h"

namespace {

int Usage()
{
    std::fputs(
        "usage: glossmith_gen dictionary ROWS PATH\n"
        "       glossmith_gen ini BYTES KEY_ROWS PATH\n"
        "       glossmith_gen new-version KEYS KEY_ROWS PATH\n",
        stderr);
    return 2;
}

bool ParseCount(const char* text, std::uint64_t& value)
{
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char** argv)
{
    try {
        std::string what = argc > 1 ? argv[1] : "";
        std::uint64_t a = 0, b = 0;
        if (what == "dictionary" && argc == 4 && ParseCount(argv[2], a)) {
            WriteDictionaryFile(argv[3], a);
            return 0;
        }
        if (what == "ini" && argc == 5 && ParseCount(argv[2], a) && ParseCount(argv[3], b) && b > 0) {
            WriteIniFile(argv[4], a, b);
            return 0;
        }
        if (what == "new-version" && argc == 5 && ParseCount(argv[2], a) && ParseCount(argv[3], b) && b > 0) {
            WriteNewVersionIniFile(argv[4], a, b);
            return 0;
        }
        return Usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glossmith_gen: %s\n", e.what());
        return 1;
    }
}
