/*
 * Writes a tab-separated table of suggested dictionary rows for the INI keys that a translation
 * would leave untranslated. WriteSuggestionTable loads the dictionary, builds an index over its
 * texts and passes a SuggestionWriter to LookUpIniEntries. The writer gathers untranslated keys in
 * OnEntry, queries the index for a full batch on several threads, then writes the rows on the
 * calling thread in file order. OnEnd must run to write the last, partly filled batch.
 */
#include "report/SuggestionTable.h"

#include <atomic>
#include <ostream>
#include <vector>

#include "ini/IniTranslator.h"
#include "suggest/SuggestionIndex.h"
#include "table/ClipboardText.h"
#include "text/FileError.h"
#include "text/InputFile.h"
#include "text/Paths.h"
#include "text/Text.h"
#include "text/WorkerThreads.h"

namespace {

// The stream's state is tested after each write, so a failed output ends the run here instead of
// after all the remaining lookups.
void Write(std::ostream& out, std::string_view text)
{
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out)
        throw FileError(u"standard output", "write error");
}

// Keys are looked up in batches of this many on the worker threads, then written in order.
constexpr std::size_t kBatchKeys = 2048;

class SuggestionWriter final : public TranslationObserver {
public:
    SuggestionWriter(const TranslationDictionary& dictionary, const SuggestionIndex& index, int minimum,
                     std::ostream& out)
        : m_dictionary(dictionary), m_index(index), m_out(out)
    {
        m_query.minimum = minimum;
    }

    void OnEntry(const TranslatedEntry& entry) override
    {
        if (IsTranslated(entry.match.result))
            return;
        m_lines.push_back(entry.line);
        // Copied, because the entry's views end with this call while the key waits for its batch.
        // m_lines and m_keys grow together, so one index serves both.
        m_keys.emplace_back(entry.key);
        if (m_keys.size() == kBatchKeys)
            WriteBatch();
    }
    void OnEnd() override
    {
        // Writes the remainder: of 5000 untranslated keys, OnEntry writes two batches of 2048 and
        // this call the last 904. With no keys left it adds no rows.
        WriteBatch();
        m_out.flush();
        if (!m_out)
            throw FileError(u"standard output", "write error");
    }
    const SuggestionCounts& Counts() const { return m_counts; }

private:
    void WriteBatch()
    {
        // Sized before the threads start, so each query result goes into an element of its own and
        // no lock is needed.
        std::vector<std::vector<Suggestion>> found(m_keys.size());
        // Keys differ much in their cost, so each thread takes the next key as it is free.
        std::atomic<std::size_t> next{0};
        const unsigned threads = WorkerThreadCount();
        // The range arguments are ignored: each call draws keys from next until none is left.
        ParallelFor(threads, threads, [&](std::size_t, std::size_t) {
            // The atomic next++ yields the old value, so no two threads get the same key.
            for (std::size_t key = next++; key < m_keys.size(); key = next++)
                found[key] = m_index.Query(m_keys[key], m_query);
        });
        std::string text;
        std::u16string row;
        for (std::size_t key = 0; key < m_keys.size(); ++key) {
            // Counted here, after the threads are done, so the counts need no atomics.
            ++m_counts.keys;
            if (!found[key].empty())
                ++m_counts.withSuggestions;
            // A key without suggestions gives no row and shows only in the counts.
            for (const Suggestion& suggestion : found[key]) {
                std::u16string_view english, translated;
                m_dictionary.GetTexts(static_cast<int>(suggestion.row), english, translated);
                row.clear();
                // Line number and score are plain digits and need no quoting; the three text cells
                // go through AppendClipboardCell, since a tab or line break in them would split
                // the row.
                for (const char c : std::to_string(m_lines[key]))
                    row += static_cast<char16_t>(c);
                row += u'\t';
                AppendClipboardCell(row, m_keys[key]);
                row += u'\t';
                for (const char c : std::to_string(suggestion.score))
                    row += static_cast<char16_t>(c);
                row += u'\t';
                AppendClipboardCell(row, english);
                row += u'\t';
                AppendClipboardCell(row, translated);
                row += u'\n';
                AppendUtf8(text, row);
            }
        }
        // One write for the whole batch; the lists are cleared only afterwards, since the rows are
        // built from them.
        Write(m_out, text);
        m_lines.clear();
        m_keys.clear();
    }

    // References only: the dictionary, the index and the stream must outlive the writer.
    const TranslationDictionary& m_dictionary;
    const SuggestionIndex& m_index;
    std::ostream& m_out;
    SuggestionQuery m_query;
    std::vector<std::uint64_t> m_lines;
    std::vector<std::u16string> m_keys;
    SuggestionCounts m_counts;
};

} // namespace

SuggestionCounts WriteSuggestionTable(const std::u16string& iniPath, const std::u16string& dictionaryPath, int minimum,
                                      std::ostream& out, const WarningCallback& warn, InputWatcher* watcher)
{
    // The header comes first, whatever follows, as the report's does; then the translation's
    // steps, without its output.
    Write(out, "line\tkey\tscore\tenglish\ttranslation\n");
    const std::u16string ini = CleanUpPath(iniPath);
    InputFile iniFile(ini);
    InputFile dictionaryFile(CleanUpPath(dictionaryPath));
    const TranslationDictionary dictionary(dictionaryFile, warn);
    TellDictionaryLoaded(watcher, dictionaryFile.Path(), dictionary);
    // The index reads the dictionary through these two callbacks, by row number. The same numbers
    // come back as suggestion.row, which WriteBatch uses to fetch the texts.
    const SuggestionIndex index(
        static_cast<std::size_t>(dictionary.GetCount()),
        [&](std::size_t row) {
            std::u16string_view english, translated;
            dictionary.GetTexts(static_cast<int>(row), english, translated);
            return english;
        },
        [&](std::size_t row) {
            std::u16string_view english, translated;
            dictionary.GetTexts(static_cast<int>(row), english, translated);
            return translated;
        },
        WorkerThreadCount());
    SuggestionWriter writer(dictionary, index, minimum, out);
    const std::uint64_t entryLines = LookUpIniEntries(iniFile, dictionary, writer);
    if (watcher)
        watcher->OnIniRead(ini, entryLines);
    // Complete only now that LookUpIniEntries has called OnEnd, which counts the last batch.
    return writer.Counts();
}

std::string FormatSuggestionSummary(const SuggestionCounts& counts)
{
    return std::to_string(counts.keys) + " keys without translation, " + std::to_string(counts.withSuggestions) +
           " with suggestions";
}
