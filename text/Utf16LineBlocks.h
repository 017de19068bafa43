#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

class InputFile;

/// A block of whole UTF-16 lines in a buffer of its own, so that it can be worked on while
/// the next one is read.
struct Utf16LineBlock {
    std::vector<char16_t> units; // the room; only the first `length` are the block's
    std::size_t length = 0;
    std::u16string_view Lines() const { return {units.data(), length}; }
};

/// Reads a UTF-16 LE file from its current position (its units in this machine's order), in
/// blocks of whole lines: each block ends after a U+000A, or where the file
/// ends. A block holds about blockUnits units; a line longer than that makes its block grow
/// to hold it.
class Utf16LineBlocks {
public:
    Utf16LineBlocks(InputFile& file, std::size_t blockUnits);
    /// The next block; false at the end of the file (block then empty).
    bool Next(Utf16LineBlock& block);
    /// After the end: whether the file had an odd number of bytes, and the last one.
    bool HasOddTrailingByte() const { return m_hasOddByte; }
    unsigned char OddTrailingByte() const { return m_oddByte; }
    /// The bytes of the file the blocks so far came from.
    std::size_t BytesRead() const { return m_bytesRead; }

private:
    InputFile& m_file;
    std::size_t m_blockUnits;
    std::vector<char> m_carry; // the start of a line that the last block did not end
    bool m_eof = false;
    bool m_hasOddByte = false;
    unsigned char m_oddByte = 0;
    std::size_t m_bytesRead = 0;
};
