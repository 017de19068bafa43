#pragma once
#include <string>
#include <string_view>

#include "text/ByteLineReader.h"

/// Text without a mark, read as the Windows text mode reads it: CR LF or a lone LF ends a line
/// (neither is part of it) and the byte 0x1A ends the text. The text is UTF-8 when it is
/// well-formed UTF-8 up to that end, else Windows-1252 (the 8-bit encoding of the machines
/// such files come from).
class AnsiLineReader {
public:
    enum class Encoding { Ascii, Utf8, Windows1252 };

    /// Reads from the file's current position.
    explicit AnsiLineReader(InputFile& file);
    /// The next line, without its line end, into line; false at the end of the text.
    bool ReadLine(std::u16string& line);
    /// What the text was found to be: Ascii while every line so far was, since both
    /// encodings read those alike.
    Encoding TextEncoding() const { return m_encoding; }

private:
    /// At the first byte above 0x7F, the text from the line on decides the encoding; the
    /// rest of the file is looked at without being read, so it is read once only.
    void Decide(std::string_view line);

    InputFile& m_file;
    ByteLineReader m_reader;
    std::string m_bytes;
    Encoding m_encoding = Encoding::Ascii;
};
