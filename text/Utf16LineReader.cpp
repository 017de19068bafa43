#include "text/Utf16LineReader.h"

#include <bit>
#include <cstring>

#include "text/InputFile.h"

namespace {
constexpr std::size_t kBufferSize = 256 * 1024;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
} // namespace

Utf16LineReader::Utf16LineReader(InputFile& file, bool bigEndian)
    : m_file(file), m_bigEndian(bigEndian), m_buffer(kBufferSize / 2)
{}

bool Utf16LineReader::ReadLine(std::u16string& line)
{
    line.clear();
    for (;;) {
        const std::size_t units = (m_end - m_begin) / 2;
        if (units > 0) {
            const char* bytes = Bytes() + m_begin;
            const std::size_t lf = FindLineFeed(bytes, units);
            if (lf != kNone) {
                Append(line, bytes, lf + 1);
                m_begin += (lf + 1) * 2;
                return true;
            }
            Append(line, bytes, units);
            m_begin += units * 2;
        }
        if (m_eof)
            return !line.empty();
        Fill();
    }
}

bool Utf16LineReader::ReadLineView(std::u16string_view& line)
{
    if (!m_bigEndian && std::endian::native == std::endian::little) {
        const std::size_t units = (m_end - m_begin) / 2;
        const std::size_t lf = units > 0 ? FindLineFeed(Bytes() + m_begin, units) : kNone;
        if (lf != kNone) {
            line = std::u16string_view(m_buffer.data() + m_begin / 2, lf + 1);
            m_begin += (lf + 1) * 2;
            return true;
        }
    }
    const bool more = ReadLine(m_spill);
    line = m_spill;
    return more;
}

bool Utf16LineReader::ReadLinesView(std::u16string_view& lines)
{
    if (!m_bigEndian && std::endian::native == std::endian::little) {
        if (m_begin == m_end && !m_eof)
            Fill();
        // Everything up to the last line feed in the buffer; lines are short, so the search
        // from the end is brief.
        const std::size_t units = (m_end - m_begin) / 2;
        const char16_t* text = m_buffer.data() + m_begin / 2;
        for (std::size_t i = units; i > 0; --i) {
            if (text[i - 1] == u'\n') {
                lines = std::u16string_view(text, i);
                m_begin += i * 2;
                return true;
            }
        }
    }
    // No whole line in the buffer: one line that goes past it.
    const bool more = ReadLine(m_spill);
    lines = m_spill;
    return more;
}

void Utf16LineReader::Fill()
{
    // At most one byte (half a unit) is left over; it goes to the front.
    const std::size_t left = m_end - m_begin;
    if (left > 0)
        std::memmove(Bytes(), Bytes() + m_begin, left);
    m_begin = 0;
    m_end = left;
    const std::size_t got = m_file.Read(Bytes() + m_end, m_buffer.size() * 2 - m_end);
    m_end += got;
    if (got == 0) {
        m_eof = true;
        if (m_end - m_begin == 1) {
            m_hasOddByte = true;
            m_oddByte = static_cast<unsigned char>(Bytes()[m_begin]);
            m_begin = m_end;
        }
    }
}

std::size_t Utf16LineReader::FindLineFeed(const char* bytes, std::size_t units) const
{
    // memchr finds the 0x0A byte fast; a hit counts only where it is the low byte of a
    // unit whose high byte is 0.
    const std::size_t size = units * 2;
    std::size_t from = 0;
    while (from < size) {
        const void* hit = std::memchr(bytes + from, 0x0A, size - from);
        if (!hit)
            return kNone;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes);
        if (!m_bigEndian) {
            if ((at & 1) == 0 && bytes[at + 1] == 0)
                return at / 2;
        } else {
            if ((at & 1) == 1 && bytes[at - 1] == 0)
                return at / 2;
        }
        from = at + 1;
    }
    return kNone;
}

void Utf16LineReader::Append(std::u16string& line, const char* bytes, std::size_t units) const
{
    if (m_bigEndian == (std::endian::native == std::endian::big)) {
        // bytes are units of m_buffer, copied as they are.
        const std::size_t old = line.size();
        line.resize(old + units);
        std::memcpy(line.data() + old, bytes, units * 2);
        return;
    }
    const std::size_t old = line.size();
    line.resize(old + units);
    char16_t* out = line.data() + old;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const int hi = m_bigEndian ? 0 : 1;
    for (std::size_t i = 0; i < units; ++i)
        out[i] = static_cast<char16_t>((p[2 * i + hi] << 8) | p[2 * i + 1 - hi]);
}
