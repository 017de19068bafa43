#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/DictionaryReader.h"
#include "dictionary/DictionaryStore.h"
#include "dictionary/HashIndex.h"
#include "dictionary/MenuTextMatch.h"
#include "formats/DictionaryFormat.h"

class InputFile;

/// Ordered rows of English Text, Translated Text, Level and Description. Rows are only
/// appended, through AddEntry; English Texts are unique under the A-Z fold. The texts lie in
/// one contiguous store and the lookups are indexed. Const calls may run on several threads
/// at once when each LookupMenuTexts call has a LookupScratch of its own; the calls without
/// one share the dictionary's.
class TranslationDictionary {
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

public:
    /// The working memory of LookupMenuTexts: one for each thread that looks up at once.
    class LookupScratch {
        friend class TranslationDictionary;
        std::vector<char16_t> m_keys; // keys without ampersands
        std::vector<Attempt> m_attempts;
    };

    /// An empty path gives an empty dictionary; otherwise the file is loaded. Every failure
    /// while it loads (running out of memory, a warn that throws) is a FileError naming it.
    explicit TranslationDictionary(const std::u16string& path = {}, const WarningCallback& warn = {});
    /// Loads from a file that is already open, from its first byte whatever was read of it
    /// before; messages and every FileError name file.Path(). With rowLines, it receives the
    /// 1-based line of the file of each row, counted before the load rules drop lines.
    TranslationDictionary(InputFile& file, const WarningCallback& warn, std::vector<std::size_t>* rowLines = nullptr);
    TranslationDictionary(const TranslationDictionary& other);
    TranslationDictionary(TranslationDictionary&& other) noexcept;
    TranslationDictionary& operator=(const TranslationDictionary& other);
    TranslationDictionary& operator=(TranslationDictionary&& other) noexcept;
    ~TranslationDictionary();

    /// Writes every row atomically in the format (WriteDictionaryRows; CSV: UTF-16 LE with
    /// mark, CR LF lines); language is the translations' language the other formats need.
    /// Throws FileError; the file that was there stays when the write fails.
    void SaveFile(const std::u16string& path, DictionaryFormat format = DictionaryFormat::Csv,
                  std::u16string_view language = {}) const;
    /// The language of the translations as the file named it (a PO catalogue's Language,
    /// XLIFF's target-language, the language of TMX's and TBX's translations); empty when it
    /// named none, as a CSV file never does.
    const std::u16string& Language() const { return m_language; }
    /// Why AddEntry took a row or left it out.
    enum class EntryResult { Added, EmptyEnglish, SameAsEnglish, RepeatedEnglish };
    /// Appends the row if the rules accept it; english and translated are left trimmed.
    EntryResult TryAddEntry(std::u16string& english, std::u16string& translated, const std::u16string& level,
                            const std::u16string& description);
    /// TryAddEntry; true when the row was appended.
    bool AddEntry(std::u16string& english, std::u16string& translated, const std::u16string& level,
                  const std::u16string& description);
    int GetCount() const;
    /// The lines of the file the dictionary was loaded from, counted before the load rules
    /// drop lines: 0 for a file without text (empty, or a mark only) and for one made empty.
    std::size_t FileLineCount() const { return m_fileLineCount; }
    /// The row's texts in logical order; outputs unchanged when index is not a row.
    void GetEntry(int index, std::u16string& english, std::u16string& translated, std::u16string& level,
                  std::u16string& description) const;
    /// The row's English and Translated Text without a copy (empty when index is not a row);
    /// the views last until the dictionary changes.
    void GetTexts(int index, std::u16string_view& english, std::u16string_view& translated) const;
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
    /// The same with working memory of the caller's, for lookups on several threads.
    void LookupMenuTexts(std::span<const std::u16string_view> texts, std::span<std::u16string_view> found,
                         LookupScratch& scratch) const;
    /// LookupMenuTexts that also tells how: which attempt found the translation, or whether
    /// a row with an empty translation was reached (matches has at least texts.size()
    /// entries). The same keys are tried in the same order, so the translations are the same.
    void LookupMenuTexts(std::span<const std::u16string_view> texts, std::span<MenuTextMatch> matches) const;
    /// The same with working memory of the caller's.
    void LookupMenuTexts(std::span<const std::u16string_view> texts, std::span<MenuTextMatch> matches,
                         LookupScratch& scratch) const;
    /// The same for one text.
    MenuTextMatch MatchMenuText(std::u16string_view text) const;

private:
    void LoadFile(const std::u16string& path, const WarningCallback& warn);
    void LoadFile(InputFile& file, const WarningCallback& warn, std::vector<std::size_t>* rowLines);
    /// Takes the rows parsed from one piece of the file, after those before it.
    void TakeRows(DictionaryPiece& piece, DictionaryPiece& loaded, const InputFile& file, std::uint64_t bytesRead);
    /// Room for the rows still to come, from the rows kept per byte of file read so far.
    void ReserveAhead(std::size_t rows, std::size_t units, const InputFile& file, std::uint64_t bytesRead);
    /// Indexes the rows loaded; every row whose English Text an earlier row has under the
    /// fold is removed (and its line in lines, when there).
    void BuildIndex(const std::vector<std::size_t>& hashes, std::vector<std::size_t>* lines, unsigned threads);
    std::u16string_view EnglishAt(std::uint32_t record) const { return m_store.TextAt(record, Col_English); }
    /// The slot of the row whose English Text equals english under the A-Z fold, or npos.
    std::size_t Find(std::u16string_view english, std::size_t hash) const;
    /// The translation of english, or an empty view (the work of Lookup).
    std::u16string_view TranslationOf(std::u16string_view english, std::size_t hash) const;
    /// Every key of every text looked up, into scratch's attempts; returns their number.
    std::size_t RunAttempts(std::span<const std::u16string_view> texts, LookupScratch& scratch) const;
    /// LookupMenuTexts' second step: the first slot with the key's fingerprint.
    void ProbeAttempt(Attempt& attempt) const;
    /// Its third: the comparison, and the translation when the key is there.
    void CompareAttempt(Attempt& attempt) const;

    DictionaryStore m_store;
    // The columns, as views over the store: m_arrEnglish[row] is a row's English Text.
    DictionaryColumn m_arrEnglish{m_store, Col_English};
    DictionaryColumn m_arrTranslated{m_store, Col_Translated};
    DictionaryColumn m_arrLevel{m_store, Col_Level};
    DictionaryColumn m_arrDescription{m_store, Col_Description};
    // Index of the folded English Texts; a value is the offset of the row's record.
    HashIndex m_index;
    std::size_t m_fileLineCount = 0;
    mutable LookupScratch m_scratch;
    std::u16string m_language;
};

/// True when the file begins with a UTF-16 mark (FF FE or FE FF) or the UTF-8 mark; otherwise
/// warn(path + u"Is ANSI File") and false. Throws FileError when the file cannot be read.
bool IsUnicodeFile(const std::u16string& path, const WarningCallback& warn);
/// The same test on an open file (from its first byte; it is rewound afterwards), the
/// message naming file.Path().
bool IsUnicodeFile(InputFile& file, const WarningCallback& warn);
