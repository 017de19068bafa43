#pragma once
// The run report of a translation: one tab-separated UTF-8 row per entry line, streamed as
// the translation goes, so the table is never held whole.
#include <iosfwd>
#include <string>
#include <vector>

#include "ini/TranslationObserver.h"
#include "report/ResultCounts.h"

class ReportTableWriter final : public TranslationObserver {
public:
    /// The header "line\tresult\tkey\tfound as\ttranslation" comes first, whatever follows.
    explicit ReportTableWriter(std::ostream& out);
    ReportTableWriter(const ReportTableWriter&) = delete;
    ReportTableWriter& operator=(const ReportTableWriter&) = delete;

    /// One row: line, result word, key, found as, translation; a field holding a tab, a
    /// quote, CR or LF is quoted as the grid's clipboard quotes it.
    void OnEntry(const TranslatedEntry& entry) override;
    /// The row but its line number, in UTF-8: on the translation's threads.
    void PrepareEntry(const TranslatedEntry& entry, std::string& prepared) const override;
    /// The line number and the prepared rest of the row.
    void OnPreparedEntry(const TranslatedEntry& entry, std::string_view prepared) override;
    /// Writes what is left; throws FileError("standard output", "write error") when out fails.
    void OnEnd() override;
    /// After a failed run: writes the rows so far, as far as out takes them, and never throws.
    void FlushAfterFailure();

    const ResultCounts& Counts() const { return m_counts; }

private:
    void Flush();
    /// Room for size more bytes in m_buffer; returns where they go.
    char* Room(std::size_t size);

    std::ostream& m_out;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
    std::string m_prepared; // OnEntry's row before it goes into the buffer
    ResultCounts m_counts;
};
