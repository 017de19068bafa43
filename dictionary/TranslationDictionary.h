#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/HashIndex.h"
#include "dictionary/MenuTextMatch.h"

class InputFile;

/// Receives a warning meant for the user, such as "<path>Is ANSI File".
using WarningCallback = std::function<void(const std::u16string& message)>;

/// Ordered rows of English Text, Translated Text, Level and Description. Rows are only
/// appended, through AddEntry; English Texts are unique under the A-Z fold. Lookups are
/// indexed; the first one prepares a compact copy of the texts, so even const calls must
/// not run on two threads at once.
class TranslationDictionary {
public:
    /// An empty path gives an empty dictionary; otherwise the file is loaded. Every failure
    /// while it loads (running out of memory, a warn that throws) is a FileError naming it.
    explicit TranslationDictionary(const std::u16string& path = {}, const WarningCallback& warn = {});
    /// Loads from a file that is already open, from its first byte whatever was read of it
    /// before; messages and every FileError name file.Path(). With rowLines, it receives the
    /// 1-based line of the file of each row, counted before the load rules drop lines.
    TranslationDictionary(InputFile& file, const WarningCallback& warn, std::vector<std::size_t>* rowLines = nullptr);

    /// Writes every row (UTF-16 LE with mark, CR LF lines) atomically; throws FileError.
    void SaveFile(const std::u16string& path) const;
    /// Appends the row if the rules accept it; english and translated are left trimmed.
    bool AddEntry(std::u16string& english, std::u16string& translated, const std::u16string& level,
                  const std::u16string& description);
    int GetCount() const;
    /// The row's texts in logical order; outputs unchanged when index is not a row.
    void GetEntry(int index, std::u16string& english, std::u16string& translated, std::u16string& level,
                  std::u16string& description) const;
    bool Contains(std::u16string_view english) const;
    /// The non-empty translation of english (A-Z fold); translated untouched when none.
    bool Lookup(std::u16string_view english, std::u16string& translated) const;
    /// Lookup with the fallbacks for '&' and the "\tCtrl" / "\t " suffixes.
    bool LookupMenuText(std::u16string_view text, std::u16string& translated) const;
    /// LookupMenuText of many texts at once: found[i] views the translation of texts[i], or
    /// is empty when there is none (found has at least texts.size() entries). The views stay
    /// valid until the dictionary changes. Faster than one call a text: the index memory of
    /// a group of texts is fetched together, not one cache miss after the other.
    void LookupMenuTexts(std::span<const std::u16string_view> texts, std::span<std::u16string_view> found) const;
    /// LookupMenuTexts that also tells how: which attempt found the translation, or whether
    /// a row with an empty translation was reached (matches has at least texts.size()
    /// entries). The same keys are tried in the same order, so the translations are the same.
    void LookupMenuTexts(std::span<const std::u16string_view> texts, std::span<MenuTextMatch> matches) const;
    /// The same for one text.
    MenuTextMatch MatchMenuText(std::u16string_view text) const;

private:
    void LoadFile(const std::u16string& path, const WarningCallback& warn);
    void LoadFile(InputFile& file, const WarningCallback& warn);
    /// Parses one line of the file and appends its row, unindexed, when it passes the rules
    /// of AddEntry that need no index (then true); the duplicates go when the index is built.
    bool ParseLine(std::u16string_view line, const InputFile& file);
    /// Room for the rows still to come, from the rows kept per byte of file read so far.
    void ReserveRowsAhead(const InputFile& file);
    /// The one writer of a lookup record: appends english and translated to m_texts and
    /// returns the record's offset.
    std::uint32_t AppendLookupRecord(std::u16string_view english, std::u16string_view translated) const;
    /// The English Text a slot's value names (a row, or an entry of m_texts once there).
    std::u16string_view EnglishAt(std::uint32_t value) const;
    /// The slot of the row whose English Text equals english under the A-Z fold, or npos.
    std::size_t Find(std::u16string_view english, std::size_t hash) const;
    /// The translation of english, or an empty view (the work of Lookup).
    std::u16string_view TranslationOf(std::u16string_view english, std::size_t hash) const;
    /// One key LookupMenuTexts tries, on its way through the steps of a lookup.
    struct Attempt {
        std::u16string_view key;
        std::size_t hash;
        std::size_t slot;                // the first slot with the key's fingerprint, or npos
        std::u16string_view translation; // the result: empty when not found
        std::size_t text;                // the index of the text it is a key of
        std::u16string_view english;     // the row's English Text when a row was found
        MenuTextResult step;             // which of the four keys it is
    };
    /// Every key of every text looked up, into m_attempts; returns their number.
    std::size_t RunAttempts(std::span<const std::u16string_view> texts) const;
    /// Builds m_texts on the first lookup: loading alone (the grid's use) never needs it.
    void PrepareLookups() const;
    /// Indexes the rows loaded (m_loadHashes); with dropDuplicates, every row whose
    /// English Text an earlier row has under the fold is removed first.
    void BuildIndex(bool dropDuplicates);
    /// Removes the rows marked in drop and indexes the rest again.
    void DropRows(const std::vector<bool>& drop);
    /// LookupMenuTexts' second step: the first slot with the key's fingerprint.
    void ProbeAttempt(Attempt& attempt) const;
    /// Its third: the comparison, and the translation when the key is there.
    void CompareAttempt(Attempt& attempt) const;

    std::vector<std::u16string> m_arrEnglish;
    std::vector<std::u16string> m_arrTranslated;
    std::vector<std::u16string> m_arrDescription;
    std::vector<std::u16string> m_arrLevel;

    // The lookup side, kept apart from the columns so that a lookup touches little memory:
    // m_texts holds, for every row, the length of its English Text (two units), the text,
    // the length of its Translated Text and that text, one after the other.
    mutable std::vector<char16_t> m_texts;
    mutable bool m_lookupsPrepared = false;
    // LookupMenuTexts' keys without ampersands, and its attempts.
    mutable std::vector<char16_t> m_scratch;
    mutable std::vector<Attempt> m_attempts;
    // Index of the folded English Texts; a value is the row until PrepareLookups, then the
    // row's offset in m_texts.
    mutable HashIndex m_index;
    // Only while a file is loaded: each row's hash, and its line when the caller asked.
    std::vector<std::size_t> m_loadHashes;
    std::vector<std::size_t>* m_loadLines = nullptr;
};

/// True when the file begins with a UTF-16 mark (FF FE or FE FF) or the UTF-8 mark; otherwise
/// warn(path + u"Is ANSI File") and false. Throws FileError when the file cannot be read.
bool IsUnicodeFile(const std::u16string& path, const WarningCallback& warn);
/// The same test on an open file (from its first byte; it is rewound afterwards), the
/// message naming file.Path().
bool IsUnicodeFile(InputFile& file, const WarningCallback& warn);
