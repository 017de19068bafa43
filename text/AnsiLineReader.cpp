#include "text/AnsiLineReader.h"

AnsiLineReader::AnsiLineReader(InputFile& file) : m_reader(file, 0x1A) {}

bool AnsiLineReader::ReadLine(std::u16string& line)
{
    line.clear();
    if (!m_reader.ReadLine(m_bytes))
        return false;
    std::size_t n = m_bytes.size();
    if (n > 0 && m_bytes[n - 1] == '\n') {
        --n;
        if (n > 0 && m_bytes[n - 1] == '\r')
            --n;
    }
    line.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        line[i] = static_cast<unsigned char>(m_bytes[i]);
    return true;
}
