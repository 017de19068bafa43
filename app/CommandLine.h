#pragma once
#include <string>
#include <vector>

/// What the arguments ask for; decided before any GUI toolkit starts.
struct CommandLine {
    enum class Mode { Interactive, Translate, Report, Missing, Suggest, Harvest, Check, Help, Version, UsageError };
    Mode mode = Mode::Interactive;
    std::u16string iniPath;        // Translate, Report, Missing, Suggest, Harvest, Check (empty: the dictionary alone)
    std::u16string dictionaryPath; // Translate, Report, Missing, Suggest, Check
    int minimum = 75;              // Suggest: the lowest score shown, 1-100
};

/// args are argv[1..] as the shell split them; bytes are decoded with DecodeUtf8Lossless.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
