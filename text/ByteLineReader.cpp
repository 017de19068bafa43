/*
 * Splits the bytes of an InputFile into lines through one fixed buffer. ReadLine hands out the
 * window between m_begin and m_end and calls Fill only once that window is used up, so Fill may
 * overwrite the buffer from its start.
 */
#include "text/ByteLineReader.h"

#include <cstring>

#include "text/InputFile.h"

ByteLineReader::ByteLineReader(InputFile& file, int endByte) : m_file(file), m_endByte(endByte), m_buffer(256 * 1024) {}

bool ByteLineReader::ReadLine(std::string& line)
{
    line.clear();
    for (;;) {
        if (m_begin < m_end) {
            const char* p = m_buffer.data() + m_begin;
            const std::size_t n = m_end - m_begin;
            if (const void* hit = std::memchr(p, '\n', n)) {
                const std::size_t len = static_cast<std::size_t>(static_cast<const char*>(hit) - p) + 1;
                line.append(p, len);
                m_begin += len;
                return true;
            }
            // No line end in this block: its bytes are kept and the search goes on in the next
            // one, so a line may outgrow the buffer.
            line.append(p, n);
            m_begin = m_end;
        }
        if (m_eof)
            return !line.empty();
        Fill();
    }
}

void ByteLineReader::Fill()
{
    m_begin = 0;
    m_end = m_file.Read(m_buffer.data(), m_buffer.size());
    if (m_end == 0) {
        m_eof = true;
        return;
    }
    if (m_endByte >= 0) {
        if (const void* hit = std::memchr(m_buffer.data(), m_endByte, m_end)) {
            // With 0x1A as end byte, a block "ab", 0x1A, "cd" is cut to 2 bytes.
            m_end = static_cast<std::size_t>(static_cast<const char*>(hit) - m_buffer.data());
            m_eof = true;
        }
    }
}
