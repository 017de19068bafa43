#include "text/Utf16LineBlocks.h"

#include <bit>
#include <cstring>

#include "text/InputFile.h"

Utf16LineBlocks::Utf16LineBlocks(InputFile& file, std::size_t blockUnits)
    : m_file(file), m_blockUnits(blockUnits == 0 ? 1 : blockUnits)
{}

bool Utf16LineBlocks::Next(Utf16LineBlock& block)
{
    // A block grown by a long line goes back to the usual size: memory follows the longest
    // line, not the number of blocks that ever held one.
    if (block.units.size() < m_blockUnits || block.units.size() > 2 * m_blockUnits)
        block.units = std::vector<char16_t>(m_blockUnits);
    // Bytes are read into the units (char may alias them); the file may end in half a unit.
    auto* bytes = reinterpret_cast<char*>(block.units.data());
    std::size_t used = m_carry.size();
    if (used > block.units.size() * 2) {
        block.units.resize(used / 2 + m_blockUnits);
        bytes = reinterpret_cast<char*>(block.units.data());
    }
    if (used > 0)
        std::memcpy(bytes, m_carry.data(), used);
    m_carry.clear();
    std::size_t searched = used / 2; // units before this hold no line feed
    std::size_t decoded = used / 2;  // units before this are in this machine's order
    for (;;) {
        if (!m_eof && used == block.units.size() * 2) {
            block.units.resize(block.units.size() * 2);
            bytes = reinterpret_cast<char*>(block.units.data());
        }
        while (!m_eof && used < block.units.size() * 2) {
            const std::size_t got = m_file.Read(bytes + used, block.units.size() * 2 - used);
            used += got;
            m_eof = got == 0;
        }
        const std::size_t units = used / 2;
        if constexpr (std::endian::native == std::endian::big) {
            for (; decoded < units; ++decoded)
                block.units[decoded] = static_cast<char16_t>((block.units[decoded] >> 8) | (block.units[decoded] << 8));
        }
        if (m_eof) {
            if (used % 2 == 1) {
                m_hasOddByte = true;
                m_oddByte = static_cast<unsigned char>(bytes[used - 1]);
            }
            block.length = units;
            m_bytesRead += used;
            return units > 0;
        }
        // The last line feed of what was read; lines are short, so the search from the end
        // is brief.
        const char16_t* text = block.units.data();
        std::size_t end = units;
        while (end > searched && text[end - 1] != u'\n')
            --end;
        if (end > searched) {
            block.length = end;
            m_carry.assign(bytes + end * 2, bytes + used);
            m_bytesRead += end * 2;
            return true;
        }
        searched = units;
    }
}
