#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class InputFile;

/// Buffered UTF-16 LE lines: each line ends after U+000A, which belongs to it; the last may
/// lack it. Lines of any length come whole; U+0000 is an ordinary code unit.
class Utf16LineReader {
public:
    /// bigEndian reads UTF-16 BE instead (dictionaries marked FE FF). Reads from the file's
    /// current position.
    explicit Utf16LineReader(InputFile& file, bool bigEndian = false);
    /// The next line into line; false at the end of the file.
    bool ReadLine(std::u16string& line);
    /// The same without a copy where it can: line views the reader's buffer (or a string of
    /// its own) and stays valid until the next call.
    bool ReadLineView(std::u16string_view& line);
    /// One or more whole lines at once, as they lie in the buffer (each but the file's last
    /// ends in U+000A): for a caller that splits them itself. Valid until the next call.
    bool ReadLinesView(std::u16string_view& lines);
    /// After the end: whether the file had an odd number of bytes, and the last one.
    bool HasOddTrailingByte() const { return m_hasOddByte; }
    unsigned char OddTrailingByte() const { return m_oddByte; }

private:
    void Fill();
    std::size_t FindLineFeed(const char* bytes, std::size_t units) const;
    void Append(std::u16string& line, const char* bytes, std::size_t units) const;

    InputFile& m_file;
    bool m_bigEndian;
    // Units, so that lines are read as the type they are; filled as bytes (which char may
    // alias). m_begin and m_end count bytes: the file may end in half a unit. m_begin is
    // always even.
    std::vector<char16_t> m_buffer;
    std::size_t m_begin = 0, m_end = 0;
    char* Bytes() { return reinterpret_cast<char*>(m_buffer.data()); }
    const char* Bytes() const { return reinterpret_cast<const char*>(m_buffer.data()); }
    bool m_eof = false;
    bool m_hasOddByte = false;
    unsigned char m_oddByte = 0;
    std::u16string m_spill; // ReadLineView's line when it is not whole in the buffer
};
