#pragma once
#include <string>
#include <vector>

class InputFile;

/// Buffered UTF-16 LE lines: each line ends after U+000A, which belongs to it; the last may
/// lack it. Lines of any length come whole; U+0000 is an ordinary code unit.
class Utf16LineReader {
public:
    explicit Utf16LineReader(InputFile& file);
    /// The next line into line; false at the end of the file.
    bool ReadLine(std::u16string& line);
    /// After the end: whether the file had an odd number of bytes, and the last one.
    bool HasOddTrailingByte() const { return m_hasOddByte; }
    unsigned char OddTrailingByte() const { return m_oddByte; }

private:
    InputFile& m_file;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0, m_end = 0;
    bool m_eof = false;
    bool m_hasOddByte = false;
    unsigned char m_oddByte = 0;
};
