#pragma once
// What a run learns of its inputs that hints at a mistaken file name, told as soon as it is
// known: a dictionary that gave no row though it held text, an INI file without an entry.
#include <cstddef>
#include <cstdint>
#include <string>

class InputWatcher {
public:
    virtual ~InputWatcher() = default;
    /// The dictionary file is loaded: the rows it gave, and whether it held any text at all
    /// (a line, after its mark).
    virtual void OnDictionaryLoaded(const std::u16string& path, std::size_t rows, bool heldText)
    {
        (void)path;
        (void)rows;
        (void)heldText;
    }
    /// The INI file is read to its end: its entry lines (lines holding '=').
    virtual void OnIniRead(const std::u16string& path, std::uint64_t entryLines)
    {
        (void)path;
        (void)entryLines;
    }
};

class TranslationDictionary;

/// Tells watcher (when there is one) what the dictionary loaded from path gave.
void TellDictionaryLoaded(InputWatcher* watcher, const std::u16string& path, const TranslationDictionary& dictionary);
