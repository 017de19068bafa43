#pragma once
#include <string>

#include "text/ByteLineReader.h"

/// 8-bit text read as the Windows text mode reads it: CR LF or a lone LF ends a line (neither
/// is part of it), the byte 0x1A ends the text, and byte n becomes U+00nn (no code page).
class AnsiLineReader {
public:
    /// Reads from the file's current position.
    explicit AnsiLineReader(InputFile& file);
    /// The next line, without its line end, into line; false at the end of the text.
    bool ReadLine(std::u16string& line);

private:
    ByteLineReader m_reader;
    std::string m_bytes;
};
