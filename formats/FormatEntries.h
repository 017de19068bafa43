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

/// Takes the entries of one part of a file for one slot of a FormatRunTaker.
class FormatEntrySink {
public:
    FormatEntrySink(const InputFile& file, const FormatWarning& warn, FormatRunTaker& taker, std::size_t slot = 0);
    FormatEntrySink(const FormatEntrySink&) = delete;
    FormatEntrySink& operator=(const FormatEntrySink&) = delete;

    /// Gives the entry to the taker unless its English or Translated Text holds a line break;
    /// a line break in Level or Description becomes one space. Changes entry. With runs of
    /// its own (EndRunsAt), ends the run once it holds that many units.
    void Take(FormatEntry& entry);
    /// For a reader on the calling thread: the sink ends its slot's run whenever its rows
    /// hold this many units of text, and at EndRun.
    void EndRunsAt(std::size_t units) { m_runEnd = units; }
    /// Ends the run under way (see EndRunsAt).
    void EndRun();
    /// The warnings for what was counted; call once when the file is read.
    void Finish();
    /// The language of the translations as the file names it (ASCII); the first one counts.
    void NameLanguage(std::string_view language);
    const std::u16string& Language() const { return m_language; }
    /// Counts and language of a part of the file read through a sink of its own, taken in
    /// file order so that the first language named still counts.
    void Absorb(const FormatEntrySink& part);

private:
    const InputFile& m_file;
    const FormatWarning& m_warn;
    FormatRunTaker& m_taker;
    std::size_t m_slot;
    std::size_t m_runEnd = 0;   // 0: the runs are ended by the reader
    std::size_t m_runUnits = 0; // units of the rows taken since the run began
    std::size_t m_lineBreaks = 0;
    std::size_t m_inlineMarkup = 0;
    std::u16string m_language;
};

/// The error of a file that breaks its format's grammar: "<path>: line N: <reason>" (no line
/// when line is 0).
[[noreturn]] void ThrowFormatError(const InputFile& file, std::size_t line, std::string_view reason);

void ReadPoEntries(InputFile& file, FormatEntrySink& sink);
/// Reads the file in runs given to taker (opening it), the counts and language gathered in sink.
void ReadXmlEntries(InputFile& file, DictionaryFormat format, FormatRunTaker& taker, FormatEntrySink& sink);
