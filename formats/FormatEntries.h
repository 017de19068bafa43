#pragma once
// What every reader of a format does with an entry it has found: TAB made the dictionary's
// "\t", entries that a row cannot hold counted and left out, and the user told once at the end.
#include <cstddef>
#include <string>
#include <string_view>

#include "formats/FormatReader.h"

class InputFile;

/// The longest text of one entry a reader keeps (UTF-8 bytes); a longer one fails the file,
/// so that a single huge element cannot take all memory.
inline constexpr std::size_t kMaxEntryTextBytes = 16u << 20;

/// The fields of one entry as the format gave them, in UTF-16.
struct FormatEntry {
    std::u16string english, translated, level, description;
    std::size_t line = 0;
    bool inlineMarkup = false; // some text came from inside inline elements, or was left out with them

    void Clear();
};

/// Makes an entry's fields a row's texts: false, changing nothing, when its English or
/// Translated Text holds a line break (a row cannot); otherwise a line break in Level or
/// Description becomes one space and a TAB the two characters "\t".
bool MakeRowTexts(FormatEntry& entry);

/// Takes the entries of one part of a file for one slot of a FormatRunTaker.
class FormatEntrySink {
public:
    FormatEntrySink(const InputFile& file, const FormatWarning& warn, FormatRunTaker& taker, std::size_t slot = 0);
    FormatEntrySink(const FormatEntrySink&) = delete;
    FormatEntrySink& operator=(const FormatEntrySink&) = delete;

    /// Gives the entry to the taker as a row (MakeRowTexts), or counts it as left out for a
    /// line break. Changes entry.
    void Take(FormatEntry& entry);
    /// The warnings for what was counted; call once when the file is read.
    void Finish();
    /// The language of the translations as the file names it (ASCII); the first one counts.
    void NameLanguage(std::string_view language);
    const std::u16string& Language() const { return m_language; }
    /// Counts and language of a part of the file read through a sink of its own, taken in
    /// file order so that the first language named still counts.
    void Absorb(const FormatEntrySink& part);
    /// Counts entries that a reader of a part of the file left out for a line break.
    void CountLineBreaks(std::size_t entries) { m_lineBreaks += entries; }

private:
    const InputFile& m_file;
    const FormatWarning& m_warn;
    FormatRunTaker& m_taker;
    std::size_t m_slot;
    std::size_t m_lineBreaks = 0;
    std::size_t m_inlineMarkup = 0;
    std::u16string m_language;
};

/// The error of a file that breaks its format's grammar: "<path>: line N: <reason>" (no line
/// when line is 0).
[[noreturn]] void ThrowFormatError(const InputFile& file, std::size_t line, std::string_view reason);

/// Read the file in runs given to taker (opening it), the counts and language gathered in sink.
void ReadPoEntries(InputFile& file, FormatRunTaker& taker, FormatEntrySink& sink);
void ReadXmlEntries(InputFile& file, DictionaryFormat format, FormatRunTaker& taker, FormatEntrySink& sink);
