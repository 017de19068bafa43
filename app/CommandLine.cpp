#include "app/CommandLine.h"

#include "text/TerminalText.h"
#include "text/Text.h"

#include <optional>
#include <utility>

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

/// The ignored arguments from index on that look like options.
std::vector<std::u16string> IgnoredOptions(const std::vector<std::u16string>& arguments, std::size_t index)
{
    std::vector<std::u16string> ignored;
    for (std::size_t i = index; i < arguments.size(); ++i)
        if (arguments[i].size() > 1 && arguments[i].front() == u'-')
            ignored.push_back(arguments[i]);
    return ignored;
}

CommandLine UsageError(std::string reason)
{
    CommandLine result;
    result.mode = CommandLine::Mode::UsageError;
    result.usageError = std::move(reason);
    return result;
}

/// "missing INI", "missing DICTIONARY" or both (the names of the two arguments).
std::string MissingPaths(bool first, bool second, const char* firstName = "INI", const char* secondName = "DICTIONARY")
{
    if (first && second)
        return std::string("missing ") + firstName + " and " + secondName;
    return std::string("missing ") + (first ? firstName : secondName);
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
        if (!OnlyBlankFrom(arguments, 1))
            return UsageError(EscapeForTerminal(first) + " takes no argument");
        result.mode = first == u"--version" ? CommandLine::Mode::Version : CommandLine::Mode::Help;
        return result;
    }
    if (first == u"--harvest") {
        // The path is used as given: no quote clean-up, no trimming; later arguments are ignored.
        const std::u16string path = PathArgument(arguments, 1);
        if (path.empty())
            return UsageError(MissingPaths(true, false));
        result.mode = CommandLine::Mode::Harvest;
        result.iniPath = arguments[1];
        result.ignoredOptions = IgnoredOptions(arguments, 2);
        return result;
    }

    if (first == u"--check") {
        // --check DICTIONARY [INI] [IGNORED]: without INI the dictionary is checked alone.
        result.dictionaryPath = PathArgument(arguments, 1);
        if (result.dictionaryPath.empty())
            return UsageError(MissingPaths(false, true));
        result.mode = CommandLine::Mode::Check;
        result.iniPath = PathArgument(arguments, 2);
        result.ignoredOptions = IgnoredOptions(arguments, 3);
        return result;
    }

    if (first == u"--convert") {
        // --convert INPUT OUTPUT [LANGUAGE]: nothing may follow.
        result.dictionaryPath = PathArgument(arguments, 1);
        result.outputPath = PathArgument(arguments, 2);
        result.language = PathArgument(arguments, 3);
        if (result.dictionaryPath.empty() || result.outputPath.empty())
            return UsageError(
                MissingPaths(result.dictionaryPath.empty(), result.outputPath.empty(), "INPUT", "OUTPUT"));
        if (!OnlyBlankFrom(arguments, 4))
            return UsageError("--convert takes INPUT, OUTPUT and LANGUAGE only");
        result.mode = CommandLine::Mode::Convert;
        return result;
    }

    if (first == u"--suggest") {
        // --suggest INI DICTIONARY [MINIMUM] [IGNORED]
        result.iniPath = PathArgument(arguments, 1);
        result.dictionaryPath = PathArgument(arguments, 2);
        if (result.iniPath.empty() || result.dictionaryPath.empty())
            return UsageError(MissingPaths(result.iniPath.empty(), result.dictionaryPath.empty()));
        if (arguments.size() > 3) {
            const std::optional<int> minimum = MinimumArgument(arguments[3]);
            if (!minimum)
                return UsageError("MINIMUM must be a whole number from 1 to 100, not '" +
                                  EscapeForTerminal(arguments[3]) + "'");
            result.minimum = *minimum;
        }
        result.mode = CommandLine::Mode::Suggest;
        result.ignoredOptions = IgnoredOptions(arguments, 4);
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
    if (result.iniPath.empty() || result.dictionaryPath.empty()) {
        // A lone mistyped option, not a file name without its dictionary.
        if (firstPath == 0 && first.size() > 1 && first.front() == u'-' && result.dictionaryPath.empty())
            return UsageError("unknown option " + EscapeForTerminal(first));
        return UsageError(MissingPaths(result.iniPath.empty(), result.dictionaryPath.empty()));
    }
    result.mode = mode;
    result.ignoredOptions = IgnoredOptions(arguments, firstPath + 2);
    return result;
}
