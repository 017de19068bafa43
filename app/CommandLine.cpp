#include "app/CommandLine.h"

#include "text/Text.h"

#include <optional>

namespace {

bool IsBlank(std::u16string_view argument)
{
    return TrimView(argument).empty();
}

/// A positional path: "-" and a blank argument both stand for an empty one.
std::u16string PathArgument(const std::vector<std::u16string>& arguments, std::size_t index)
{
    if (index >= arguments.size())
        return {};
    const std::u16string& argument = arguments[index];
    if (argument == u"-" || IsBlank(argument))
        return {};
    return argument;
}

/// Nothing but blank arguments from index on.
bool OnlyBlankFrom(const std::vector<std::u16string>& arguments, std::size_t index)
{
    for (std::size_t i = index; i < arguments.size(); ++i)
        if (!IsBlank(arguments[i]))
            return false;
    return true;
}

/// A score of 1 to 100 in decimal digits only; anything else is nothing.
std::optional<int> MinimumArgument(std::u16string_view argument)
{
    if (argument.empty() || argument.size() > 3)
        return std::nullopt;
    int value = 0;
    for (const char16_t c : argument) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    if (value < 1 || value > 100)
        return std::nullopt;
    return value;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    std::vector<std::u16string> arguments;
    arguments.reserve(args.size());
    for (const std::string& arg : args)
        arguments.push_back(DecodeUtf8Lossless(arg));

    CommandLine result;
    if (OnlyBlankFrom(arguments, 0))
        return result; // Interactive

    // Options count only as the exact first argument; anything else there is a path.
    const std::u16string& first = arguments[0];
    if (first == u"--help" || first == u"-h" || first == u"--version") {
        if (!OnlyBlankFrom(arguments, 1)) {
            result.mode = CommandLine::Mode::UsageError;
            return result;
        }
        result.mode = first == u"--version" ? CommandLine::Mode::Version : CommandLine::Mode::Help;
        return result;
    }
    if (first == u"--harvest") {
        // The path is used as given: no quote clean-up, no trimming; later arguments are ignored.
        const std::u16string path = PathArgument(arguments, 1);
        if (path.empty()) {
            result.mode = CommandLine::Mode::UsageError;
            return result;
        }
        result.mode = CommandLine::Mode::Harvest;
        result.iniPath = arguments[1];
        return result;
    }

    if (first == u"--check") {
        // --check DICTIONARY [INI] [IGNORED]: without INI the dictionary is checked alone.
        result.dictionaryPath = PathArgument(arguments, 1);
        if (result.dictionaryPath.empty()) {
            result.mode = CommandLine::Mode::UsageError;
            return result;
        }
        result.mode = CommandLine::Mode::Check;
        result.iniPath = PathArgument(arguments, 2);
        return result;
    }

    if (first == u"--convert") {
        // --convert INPUT OUTPUT [LANGUAGE]: nothing may follow.
        result.dictionaryPath = PathArgument(arguments, 1);
        result.outputPath = PathArgument(arguments, 2);
        result.language = PathArgument(arguments, 3);
        if (result.dictionaryPath.empty() || result.outputPath.empty() || !OnlyBlankFrom(arguments, 4)) {
            result = CommandLine{};
            result.mode = CommandLine::Mode::UsageError;
            return result;
        }
        result.mode = CommandLine::Mode::Convert;
        return result;
    }

    if (first == u"--suggest") {
        // --suggest INI DICTIONARY [MINIMUM] [IGNORED]
        result.iniPath = PathArgument(arguments, 1);
        result.dictionaryPath = PathArgument(arguments, 2);
        if (arguments.size() > 3) {
            const std::optional<int> minimum = MinimumArgument(arguments[3]);
            if (minimum)
                result.minimum = *minimum;
            else
                result.iniPath.clear();
        }
        if (result.iniPath.empty() || result.dictionaryPath.empty()) {
            result = CommandLine{};
            result.mode = CommandLine::Mode::UsageError;
            return result;
        }
        result.mode = CommandLine::Mode::Suggest;
        return result;
    }

    // --report and --missing take the translation's arguments after them.
    std::size_t firstPath = 0;
    CommandLine::Mode mode = CommandLine::Mode::Translate;
    if (first == u"--report" || first == u"--missing") {
        firstPath = 1;
        mode = first == u"--report" ? CommandLine::Mode::Report : CommandLine::Mode::Missing;
    }
    result.iniPath = PathArgument(arguments, firstPath);
    result.dictionaryPath = PathArgument(arguments, firstPath + 1);
    result.mode = (result.iniPath.empty() || result.dictionaryPath.empty()) ? CommandLine::Mode::UsageError : mode;
    if (result.mode == CommandLine::Mode::UsageError) {
        result.iniPath.clear();
        result.dictionaryPath.clear();
    }
    return result;
}
