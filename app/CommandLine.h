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
};

/// args are argv[1..] as the shell split them; bytes are decoded with DecodeUtf8Lossless.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
