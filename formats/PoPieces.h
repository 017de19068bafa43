#pragma once
// A gettext catalogue in pieces of whole entries, and the rows gettext's own parser
// (libgettextpo) finds in one piece. The same parse serves this process and the parser
// processes of a large catalogue (PoParserProcesses), so both give the same rows and errors.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/FormatRow.h"

/// Bytes of whole entries of a catalogue, the line of the file the first one is on, and how
/// far into the file the piece ends.
struct PoPiece {
    std::string bytes;
    std::size_t firstLine = 1;
    std::uint64_t endOffset = 0;
};

/// What a piece gave: its rows, ready for the dictionary, or the failure of the piece.
struct PoPieceRows {
    FormatRowBuffer rows;
    std::uint64_t lineBreaks = 0; // entries left out for a line break
    bool failed = false;
    std::uint64_t errorLine = 0; // the file's line of the failure, 0 when none is known
    std::string reason;
    // Of the first piece only: what its header says.
    std::string charset, language;

    void Clear();
    void Fail(std::size_t line, std::string why);
};

/// Parses pieces with libgettextpo, which reads only from a named file: each piece is copied
/// to an in-memory file the parser opens as /dev/fd/N.
class PoPieceParser {
public:
    PoPieceParser() = default;
    ~PoPieceParser();
    PoPieceParser(const PoPieceParser&) = delete;
    PoPieceParser& operator=(const PoPieceParser&) = delete;

    /// The rows of a piece, or its failure (a grammar error with gettext's reason and the
    /// file's line, text that is not of the charset, the reason of a failed system call).
    /// charset: the catalogue's, or nullptr for the first piece, whose header names it.
    void Parse(std::string_view piece, std::size_t firstLine, const std::string* charset, PoPieceRows& out);

private:
    int m_memory = -1;
};

/// Which keyword a line of a catalogue starts with, obsolete entries ("#~ ") included.
enum class PoKeyword { None, Comment, Context, Id, Plural, String };
PoKeyword PoKeywordOf(std::string_view line);

class InputFile;

/// Cuts a catalogue's bytes into pieces of whole entries of about pieceBytes each: a piece
/// ends before the first comment or keyword of an entry, the first line of one after a
/// msgstr. The UTF-8 mark, which the parser does not know, is left out; a UTF-16 catalogue
/// (its mark tells it), which the parser cannot read, is given as UTF-8, its header naming
/// UTF-8 as its charset.
class PoPieceCutter {
public:
    PoPieceCutter(InputFile& file, std::size_t pieceBytes) : m_file(file), m_pieceBytes(pieceBytes > 0 ? pieceBytes : 1)
    {}

    /// The next piece (the first even of an empty catalogue); false when all are given.
    /// Throws FileError, for an entry or a line longer than 64 MiB with its line.
    bool Next(PoPiece& piece);

private:
    bool More();
    std::size_t FindCut();
    PoKeyword LastKeywordBefore(std::size_t lineStart) const;
    void CheckLengths();
    void Take(PoPiece& piece, std::size_t end);
    bool FromUtf16() const { return m_utf16 != Utf16::No; }
    void ConvertUtf16();

    InputFile& m_file;
    std::size_t m_pieceBytes;
    std::string m_buffer;
    std::size_t m_line = 1;          // the line of the buffer's first byte
    std::uint64_t m_bufferStart = 0; // where in the file the buffer starts
    std::size_t m_linesEnd = 0;      // just past the buffer's last line break
    std::size_t m_searchAt = 0;      // the next line start to look at for a cut
    bool m_searching = false;
    PoKeyword m_lastKeyword = PoKeyword::None;   // of the last keyword line before m_searchAt
    PoKeyword m_keywordBefore = PoKeyword::None; // of the last keyword line before the buffer
    bool m_first = true, m_eof = false, m_done = false;
    enum class Utf16 { No, Le, Be } m_utf16 = Utf16::No;
    std::string m_utf16Bytes; // of a UTF-16 file, read and not yet converted
};
