#pragma once
#include <string>
#include <vector>

/// What the arguments ask for; decided before any GUI toolkit starts.
struct CommandLine {
    enum class Mode {
        Interactive,
        Translate,
        Report,
        Missing,
        Suggest,
        Harvest,
        Check,
        Convert,
        Help,
        Version,
        UsageError
    };
    Mode mode = Mode::Interactive;
    std::u16string iniPath;        // Translate, Report, Missing, Suggest, Harvest, Check (empty: the dictionary alone)
    std::u16string dictionaryPath; // Translate, Report, Missing, Suggest, Check; Convert: its input
    int minimum = 75;              // Suggest: the lowest score shown, 1-100
    std::u16string outputPath;     // Convert
    std::u16string language;       // Convert (empty: the input's own)
    std::string usageError;        // UsageError: what was wrong, such as "missing DICTIONARY"
    /// Arguments past those the mode uses that look like options ("-" alone does not): an
    /// option counts only as the first argument, so the user is warned that they did nothing.
    std::vector<std::u16string> ignoredOptions;
};

/// args are argv[1..] as the shell split them; bytes are decoded with DecodeUtf8Lossless.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
