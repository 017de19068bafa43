#include "report/ReportTable.h"

#include <charconv>
#include <ostream>

#include "table/ClipboardText.h"
#include "text/FileError.h"
#include "text/Text.h"

namespace {

// Rows gather here and go out in pieces of about this size.
constexpr std::size_t kFlushSize = 1 << 16;

} // namespace

ReportTableWriter::ReportTableWriter(std::ostream& out) : m_out(out)
{
    m_buffer.reserve(kFlushSize + 4096);
    m_buffer = "line\tresult\tkey\tfound as\ttranslation\n";
}

void ReportTableWriter::OnEntry(const TranslatedEntry& entry)
{
    m_counts.Add(entry.match.result);
    char number[24];
    const auto end = std::to_chars(number, number + sizeof number, entry.line).ptr;
    m_buffer.append(number, end);
    m_buffer += '\t';
    m_buffer += ResultName(entry.match.result);
    for (const std::u16string_view field : {entry.key, entry.match.foundAs, entry.match.translation}) {
        m_buffer += '\t';
        m_cell.clear();
        AppendClipboardCell(m_cell, field);
        AppendUtf8(m_buffer, m_cell);
    }
    m_buffer += '\n';
    if (m_buffer.size() >= kFlushSize)
        Flush();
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
        m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_out.flush();
    }
    m_buffer.clear();
}

void ReportTableWriter::Flush()
{
    m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
    m_buffer.clear();
    if (!m_out)
        throw FileError(u"standard output", "write error");
}
