#include "report/ReportTable.h"

#include <algorithm>
#include <charconv>
#include <ostream>

#include "table/ClipboardText.h"
#include "text/FileError.h"
#include "text/Text.h"

namespace {

// Rows gather here and go out in pieces of about this size.
constexpr std::size_t kFlushSize = 1 << 16;
constexpr std::string_view kHeader = "line\tresult\tkey\tfound as\ttranslation\n";

} // namespace

ReportTableWriter::ReportTableWriter(std::ostream& out) : m_out(out), m_buffer(2 * kFlushSize)
{
    char* at = Room(kHeader.size());
    at = std::copy(kHeader.begin(), kHeader.end(), at);
    m_used = static_cast<std::size_t>(at - m_buffer.data());
}

char* ReportTableWriter::Room(std::size_t size)
{
    if (m_used + size > m_buffer.size()) {
        Flush();
        if (size > m_buffer.size())
            m_buffer.resize(size);
    }
    return m_buffer.data() + m_used;
}

namespace {

// A field that needs quotes, quoted as the clipboard quotes it, in UTF-8 at at.
char* PutQuoted(char* at, std::u16string_view field)
{
    std::u16string cell;
    AppendClipboardCell(cell, field);
    return EncodeUtf8(at, cell);
}

char* PutField(char* at, std::u16string_view field)
{
    return NeedsClipboardQuotes(field) ? PutQuoted(at, field) : EncodeUtf8(at, field);
}

} // namespace

void ReportTableWriter::PrepareEntry(const TranslatedEntry& entry, std::string& prepared) const
{
    const MenuTextMatch& match = entry.match;
    // The worst case: a result word, tabs, and three fields of 3 bytes a unit, each twice as
    // long when every unit is a quote.
    const std::size_t units = entry.key.size() + match.foundAs.size() + match.translation.size();
    // Written into a buffer of the thread's own, then appended: growing prepared by the worst
    // case would clear all of it first. A plain array needs no set-up on each use.
    constexpr std::size_t kRowRoom = 4096;
    thread_local char smallRow[kRowRoom];
    const std::size_t room = 32 + 6 * (units + 2);
    std::vector<char> largeRow(room <= kRowRoom ? 0 : room);
    char* const begin = room <= kRowRoom ? smallRow : largeRow.data();
    char* at = begin;
    *at++ = '\t';
    const std::string_view result = ResultName(match.result);
    at = std::copy(result.begin(), result.end(), at);
    *at++ = '\t';
    // The English Text found is one of the keys tried, which are cut from the key and differ
    // only in A-Z case: without anything to quote in the key, it has nothing either.
    const bool keyQuoted = NeedsClipboardQuotes(entry.key);
    at = keyQuoted ? PutQuoted(at, entry.key) : EncodeUtf8(at, entry.key);
    *at++ = '\t';
    at = keyQuoted ? PutField(at, match.foundAs) : EncodeUtf8(at, match.foundAs);
    *at++ = '\t';
    at = PutField(at, match.translation);
    *at++ = '\n';
    prepared.append(begin, at);
}

void ReportTableWriter::OnPreparedEntry(const TranslatedEntry& entry, std::string_view prepared)
{
    m_counts.Add(entry.match.result);
    char* at = Room(24 + prepared.size());
    at = std::to_chars(at, at + 24, entry.line).ptr;
    at = std::copy(prepared.begin(), prepared.end(), at);
    m_used = static_cast<std::size_t>(at - m_buffer.data());
    if (m_used >= kFlushSize)
        Flush();
}

void ReportTableWriter::OnEntry(const TranslatedEntry& entry)
{
    m_prepared.clear();
    PrepareEntry(entry, m_prepared);
    OnPreparedEntry(entry, m_prepared);
}

void ReportTableWriter::OnEnd()
{
    Flush();
    m_out.flush();
    if (!m_out)
        throw FileError(u"standard output", "write error");
}

void ReportTableWriter::FlushAfterFailure()
{
    if (m_out) {
        m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_used));
        m_out.flush();
    }
    m_used = 0;
}

void ReportTableWriter::Flush()
{
    m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_used));
    m_used = 0;
    if (!m_out)
        throw FileError(u"standard output", "write error");
}
