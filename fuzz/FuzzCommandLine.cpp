// Arbitrary argv (the input split at NUL bytes) through ParseCommandLine, which opens no file.
// The mode follows the documented rules, and paths reach the caller losslessly.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "fuzz/FuzzSupport.h"
#include "text/Text.h"

namespace {

// Judged on the decoded text rather than the bytes, so whatever TrimView strips counts as blank,
// and so does an empty argument.
bool Blank(const std::string& arg)
{
    const std::u16string text = DecodeUtf8Lossless(arg);
    return TrimView(text).empty();
}

// Wider than Blank: "-" also stands for a value not given. A lone "-" is therefore a usage error
// and not Interactive, which needs all arguments to be blank.
bool Empty(const std::string& arg)
{
    return arg == "-" || Blank(arg);
}

// States the parsing rules a second time, as a list of cases tried in order, to hold
// ParseCommandLine against. The order matters: options are matched before the first argument is
// taken as a path.
CommandLine::Mode ExpectedMode(const std::vector<std::string>& args)
{
    using Mode = CommandLine::Mode;
    bool any = false;
    for (const std::string& arg : args)
        any = any || !Blank(arg);
    // Also taken when there are no arguments at all, which is what makes reading args[0] below
    // valid.
    if (!any)
        return Mode::Interactive;
    const std::string& first = args[0];
    // A blank argument counts as none, also after an option that must stand alone.
    bool alone = true;
    for (std::size_t i = 1; i < args.size(); ++i)
        alone = alone && Blank(args[i]);
    if (first == "--help" || first == "-h")
        return alone ? Mode::Help : Mode::UsageError;
    if (first == "--version")
        return alone ? Mode::Version : Mode::UsageError;
    // Just the path after the option is required; further arguments leave the mode as it is, here
    // and for --check.
    if (first == "--harvest")
        return (args.size() < 2 || Empty(args[1])) ? Mode::UsageError : Mode::Harvest;
    if (first == "--check")
        return (args.size() < 2 || Empty(args[1])) ? Mode::UsageError : Mode::Check;
    if (first == "--convert") {
        // Index 3 is the optional language, so the search for surplus arguments starts at 4.
        // "--convert in out de" is Convert; one more "x" makes it a usage error, one more blank
        // argument does not.
        bool nothingAfter = true;
        for (std::size_t i = 4; i < args.size(); ++i)
            nothingAfter = nothingAfter && Blank(args[i]);
        return (args.size() < 3 || Empty(args[1]) || Empty(args[2]) || !nothingAfter) ? Mode::UsageError
                                                                                      : Mode::Convert;
    }
    if (first == "--report" || first == "--missing")
        return (args.size() < 3 || Empty(args[1]) || Empty(args[2]))
                   ? Mode::UsageError
                   : (first == "--report" ? Mode::Report : Mode::Missing);
    // Any other first argument ends up here, even one that looks like an option: "--foo x" is
    // expected to be Translate with "--foo" as the INI path.
    if (Empty(first) || args.size() < 2 || Empty(args[1]))
        return Mode::UsageError;
    return Mode::Translate;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args;
    // Empty input gives no arguments, whereas a single NUL byte gives two empty ones, because the
    // text after the last NUL is always added.
    if (size > 0) {
        const std::string_view bytes(reinterpret_cast<const char*>(data), size);
        std::size_t begin = 0;
        for (;;) {
            const std::size_t nul = bytes.find('\0', begin);
            args.emplace_back(
                bytes.substr(begin, nul == std::string_view::npos ? std::string_view::npos : nul - begin));
            if (nul == std::string_view::npos)
                break;
            begin = nul + 1;
        }
    }
    const CommandLine parsed = ParseCommandLine(args);
    const CommandLine::Mode expected = ExpectedMode(args);
    // Has to come before the switch, which picks its indexes into args by the parsed mode.
    // Agreement with ExpectedMode proves they exist: Report, for one, needs at least three
    // arguments.
    FUZZ_CHECK(parsed.mode == expected,
               "mode " + std::to_string(int(parsed.mode)) + ", expected " + std::to_string(int(expected)));
    switch (parsed.mode) {
    case CommandLine::Mode::Translate:
        // Encoding the path back must give the argument byte for byte, so bytes that are not valid
        // UTF-8 have to survive the decoding too.
        FUZZ_CHECK(EncodeUtf8Lossless(parsed.iniPath) == args[0], "INI path not lossless");
        FUZZ_CHECK(EncodeUtf8Lossless(parsed.dictionaryPath) == args[1], "dictionary path not lossless");
        break;
    case CommandLine::Mode::Report:
    case CommandLine::Mode::Missing:
        FUZZ_CHECK(EncodeUtf8Lossless(parsed.iniPath) == args[1], "INI path not lossless");
        FUZZ_CHECK(EncodeUtf8Lossless(parsed.dictionaryPath) == args[2], "dictionary path not lossless");
        break;
    case CommandLine::Mode::Harvest:
        FUZZ_CHECK(EncodeUtf8Lossless(parsed.iniPath) == args[1], "harvest path not lossless");
        FUZZ_CHECK(parsed.dictionaryPath.empty(), "harvest with a dictionary path");
        break;
    case CommandLine::Mode::Check:
        FUZZ_CHECK(EncodeUtf8Lossless(parsed.dictionaryPath) == args[1], "checked dictionary path not lossless");
        // The INI path is optional here. The whole || expression is the condition of the ?:, so a
        // missing, blank or "-" argument must leave iniPath empty and any other must come back
        // unchanged.
        FUZZ_CHECK(
            args.size() < 3 || Empty(args[2]) ? parsed.iniPath.empty() : EncodeUtf8Lossless(parsed.iniPath) == args[2],
            "checked INI path not lossless");
        break;
    case CommandLine::Mode::Convert:
        FUZZ_CHECK(EncodeUtf8Lossless(parsed.dictionaryPath) == args[1], "converted input path not lossless");
        FUZZ_CHECK(EncodeUtf8Lossless(parsed.outputPath) == args[2], "converted output path not lossless");
        // The language follows the same pattern: "--convert in out -" must leave it empty.
        FUZZ_CHECK(args.size() < 4 || Empty(args[3]) ? parsed.language.empty()
                                                     : EncodeUtf8Lossless(parsed.language) == args[3],
                   "language not lossless");
        break;
    // Interactive, Help, Version and UsageError land here; even a usage error for a half-given
    // command must not carry the paths it did get.
    default:
        FUZZ_CHECK(parsed.iniPath.empty() && parsed.dictionaryPath.empty() && parsed.outputPath.empty() &&
                       parsed.language.empty(),
                   "paths without a file mode");
        break;
    }
    // A usage error says what was wrong, in one line that reaches the terminal as text.
    FUZZ_CHECK((parsed.mode == CommandLine::Mode::UsageError) == !parsed.usageError.empty(),
               "usage error without a reason, or a reason without one");
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // fail the comparison with 0x20.
    for (const char c : parsed.usageError)
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a control character in the usage error");
    // Only arguments that look like options are named as ignored, and only in a run.
    for (const std::u16string& ignored : parsed.ignoredOptions)
        FUZZ_CHECK(ignored.size() > 1 && ignored.front() == u'-', "an ignored argument that is no option");
    FUZZ_CHECK(parsed.ignoredOptions.empty() || parsed.usageError.empty(), "ignored arguments of a usage error");
    // A second parse of the same arguments shows up any state that the first one left behind.
    const CommandLine again = ParseCommandLine(args);
    FUZZ_CHECK(again.mode == parsed.mode && again.iniPath == parsed.iniPath &&
                   again.dictionaryPath == parsed.dictionaryPath && again.outputPath == parsed.outputPath &&
                   again.language == parsed.language,
               "parsing is not deterministic");
    return 0;
}
