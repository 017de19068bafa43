#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class InputFile;

/// Buffered byte lines: each line ends after the byte 0x0A, which belongs to it; the last
/// may lack it. Lines of any length come whole. With endByte set, that byte and everything
/// after it are not read (the 0x1A of 8-bit text files).
class ByteLineReader {
public:
    explicit ByteLineReader(InputFile& file, int endByte = -1);
    /// The next line into line; false at the end of the text.
    bool ReadLine(std::string& line);
    /// The bytes read from the file but not yet given as lines.
    std::string_view Buffered() const { return {m_buffer.data() + m_begin, m_end - m_begin}; }
    /// No more bytes come from the file: its end or the end byte was reached.
    bool TextEnded() const { return m_eof; }

private:
    void Fill();

    InputFile& m_file;
    int m_endByte;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0, m_end = 0;
    bool m_eof = false;
};
