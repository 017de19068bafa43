/*
 * Splits bytes into lines and turns them into UTF-16, settling the encoding as late as possible.
 * Lines are passed on while they are ASCII; the first other byte makes Decide check the text from
 * that line to its end, and the answer then holds for the rest. Earlier lines need no second look,
 * as both encodings read ASCII alike.
 */
#include "text/AnsiLineReader.h"

#include <cstring>
#include <vector>

#include "text/InputFile.h"
#include "text/Text.h"

namespace {

constexpr char kEndOfText = 0x1A;

bool IsAscii(std::string_view bytes)
{
    // The cast matters where char is signed: 0xE4 would be negative there and pass as ASCII.
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

AnsiLineReader::AnsiLineReader(InputFile& file) : m_file(file), m_reader(file, kEndOfText) {}

bool AnsiLineReader::ReadLine(std::u16string& line)
{
    line.clear();
    if (!m_reader.ReadLine(m_bytes))
        return false;
    std::size_t n = m_bytes.size();
    // "ab\r\n" is cut from 4 bytes to 2. A CR is dropped only before an LF, so one at the end of a
    // last line without LF stays.
    if (n > 0 && m_bytes[n - 1] == '\n') {
        --n;
        if (n > 0 && m_bytes[n - 1] == '\r')
            --n;
    }
    const std::string_view bytes(m_bytes.data(), n);
    // Decide gets the line with its line end. Without it, a line ending in a lone 0xC3 could join
    // a 0xA4 opening the next line and wrongly pass as UTF-8.
    if (m_encoding == Encoding::Ascii && !IsAscii(bytes))
        Decide(m_bytes);
    if (m_encoding == Encoding::Utf8)
        AppendUtf8Replacing(line, bytes);
    else
        AppendWindows1252(line, bytes); // ASCII as it is
    return true;
}

void AnsiLineReader::Decide(std::string_view line)
{
    Utf8Validator validator;
    // The validator is fed in file order: this line, what the reader has buffered, then the rest
    // below. It carries its state along, so a character split between two pieces still counts as
    // whole.
    bool valid = validator.Feed(line) && validator.Feed(m_reader.Buffered());
    if (valid && !m_reader.TextEnded()) {
        // The rest of the file, up to the end of the text, from where the reader is.
        std::vector<char> chunk(256 * 1024);
        for (std::uint64_t offset = m_file.Consumed(); valid;) {
            const std::size_t got = m_file.ReadAt(offset, chunk.data(), chunk.size());
            if (got == 0)
                break;
            // Bytes from 0x1A on are not text and must not sway the decision, so the chunk is cut
            // there.
            const void* end = std::memchr(chunk.data(), kEndOfText, got);
            const std::size_t size = end ? static_cast<std::size_t>(static_cast<const char*>(end) - chunk.data()) : got;
            valid = validator.Feed({chunk.data(), size});
            if (end)
                break;
            offset += got;
        }
    }
    // Text that stops in the middle of a character is not complete UTF-8 and is read as
    // Windows-1252.
    m_encoding = valid && validator.Complete() ? Encoding::Utf8 : Encoding::Windows1252;
}
