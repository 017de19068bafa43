#pragma once
// Reading a dictionary file's rows, for a TranslationDictionary or another store of rows (the
// grid's table): the lines parsed with the load rules, piece by piece, in file order.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/DictionaryStore.h"

class InputFile;

/// Receives a warning meant for the user, such as "<path>Is ANSI File".
using WarningCallback = std::function<void(const std::u16string& message)>;

/// Rows parsed from some lines of a dictionary file: every rule of AddEntry applied but the
/// test against earlier rows (the duplicates go when the rows are indexed).
struct DictionaryPiece {
    DictionaryStore store;
    std::vector<std::size_t> hashes; // HashNoCase of each row's English Text
    std::vector<std::size_t> lines;  // 1-based line of each row in the piece, when wanted
    std::size_t lineCount = 0;       // the lines the piece was parsed from
    bool wantLines = false;

    void Clear();
    /// Parses one line and appends its row when it passes the rules; the line's first
    /// character, firstUnits code units long, is dropped.
    void ParseLine(std::u16string_view line, std::size_t firstUnits = 1);
    /// Every line of text (each but the last ends in U+000A).
    void ParseLines(std::u16string_view text);
    /// Appends a row found at line when it passes the rules of a row read from a line.
    void AddRow(std::u16string_view english, std::u16string_view translated, std::u16string_view level,
                std::u16string_view description, std::size_t line);
};

/// Takes a piece (which it may empty) and the bytes of the file read up to its end.
using DictionaryPieceTaker = std::function<void(DictionaryPiece& piece, std::uint64_t bytesRead)>;

/// Reads the rows of a dictionary file that is open, from its first byte: a file in an
/// exchange format (PO, XLIFF, TMX, TBX, told by its content) by that format's rules, a piece
/// for each run of its reader (ReadFormatRuns) made on the thread that read the run, whose
/// rows' lines are the file's and whose pieces count no lines; else the CSV lines in their
/// encoding (UTF-16 of either order or UTF-8 by their marks, else after
/// warn(path + "Is ANSI File") UTF-8 when the text is well-formed UTF-8 throughout, or
/// Windows-1252). Gives the rows to take piece by piece in file order; a UTF-16 LE file is
/// parsed on up to threads threads in blocks of about blockUnits units (threads + 2 of them
/// and their pieces under way). With language, it receives the language of the translations
/// an exchange format names (ReadFormatRows), "" for a CSV file. Throws FileError.
void ReadDictionaryPieces(InputFile& file, const WarningCallback& warn, bool wantLines, unsigned threads,
                          std::size_t blockUnits, const DictionaryPieceTaker& take, std::u16string* language = nullptr);
