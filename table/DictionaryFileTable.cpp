#include "table/DictionaryFileTable.h"

#include <vector>

#include "dictionary/HashIndex.h"
#include "table/DictionaryTable.h"
#include "text/FileError.h"
#include "text/InputFile.h"
#include "text/Text.h"
#include "text/WorkerThreads.h"

void ReadDictionaryTable(const std::u16string& path, const WarningCallback& warn, DictionaryTable& table,
                         std::u16string* language)
{
    try {
        InputFile file(path);
        ReadDictionaryTable(file, warn, table, language);
    } catch (...) {
        throw DescribeCurrentException(path);
    }
}

void ReadDictionaryTable(InputFile& file, const WarningCallback& warn, DictionaryTable& table, std::u16string* language)
{
    try {
        const unsigned threads = WorkerThreadCount();
        const int first = table.RowCount();
        // A hash a row until the duplicates are found; room for the rows a file of this size
        // may hold (some 60 bytes a row), which costs nothing where it is not used.
        std::vector<std::size_t> hashes;
        hashes.reserve(static_cast<std::size_t>(file.SizeAtOpen() / 48));
        // Smaller blocks than a dictionary's own load: the table's copy of the rows is what
        // memory should hold, not the blocks under way.
        constexpr std::size_t kBlockUnits = 64 * 1024;
        ReadDictionaryPieces(
            file, warn, false, threads, kBlockUnits,
            [&](DictionaryPiece& piece, std::uint64_t) {
                const DictionaryStore& rows = piece.store;
                for (std::size_t row = 0; row < rows.Rows(); ++row)
                    table.AppendRow(rows.Text(row, Col_English), rows.Text(row, Col_Translated),
                                    rows.Text(row, Col_Level), rows.Text(row, Col_Description));
                hashes.insert(hashes.end(), piece.hashes.begin(), piece.hashes.end());
            },
            language);
        // The duplicates go as the dictionary drops them, compared in the table's own texts.
        std::vector<std::uint8_t> drop;
        const auto english = [&](std::size_t row) { return table.Text(first + static_cast<int>(row), Col_English); };
        const auto equal = [&](std::size_t earlier, std::size_t row) {
            return EqualsNoCase(english(earlier), english(row));
        };
        if (!DropLaterEqual(hashes, threads, equal, drop))
            return;
        drop.insert(drop.begin(), static_cast<std::size_t>(first), 0);
        table.KeepRows(drop);
    } catch (...) {
        throw DescribeCurrentException(file.Path());
    }
}
