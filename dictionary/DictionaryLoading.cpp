#include "dictionary/TranslationDictionary.h"

// Loading a dictionary file: its lines parsed into rows (in blocks on several threads when
// the file is UTF-16 LE), the rows taken in file order, then the
// index built part by part, the first of equal English Texts kept.

#include <algorithm>

#include "formats/FormatReader.h"
#include "text/AnsiLineReader.h"
#include "text/ByteLineReader.h"
#include "text/FileError.h"
#include "text/InputFile.h"
#include "text/Text.h"
#include "text/Utf16LineBlocks.h"
#include "text/Utf16LineReader.h"
#include "text/WorkerThreads.h"

namespace {

enum class Encoding { Utf16LE, Utf16BE, Utf8, Ansi };

// Reads the first bytes of the file and leaves it at its first byte.
Encoding DetectEncoding(InputFile& file, std::size_t& markSize)
{
    file.Rewind();
    unsigned char mark[3] = {};
    const std::size_t got = file.ReadFull(mark, sizeof mark);
    file.Rewind();
    markSize = 2;
    if (got >= 2 && mark[0] == 0xFF && mark[1] == 0xFE)
        return Encoding::Utf16LE;
    if (got >= 2 && mark[0] == 0xFE && mark[1] == 0xFF)
        return Encoding::Utf16BE;
    markSize = 3;
    if (got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)
        return Encoding::Utf8;
    markSize = 0;
    return Encoding::Ansi;
}

// The first '"' at or after from, or npos. Fields are short: a plain loop beats a call.
std::size_t FindQuote(std::u16string_view text, std::size_t from)
{
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    for (std::size_t i = from; i < n; ++i)
        if (p[i] == u'"')
            return i;
    return std::u16string_view::npos;
}

// The first '"' followed by the given units (one or two of them).
std::size_t FindQuoteThen(std::u16string_view text, std::u16string_view after)
{
    for (std::size_t q = FindQuote(text, 0); q != std::u16string_view::npos; q = FindQuote(text, q + 1))
        if (text.substr(q + 1, after.size()) == after)
            return q;
    return std::u16string_view::npos;
}

// The first ",\"": a '"' right after a ','.
std::size_t FindCommaQuote(std::u16string_view text)
{
    for (std::size_t q = FindQuote(text, 1); q != std::u16string_view::npos; q = FindQuote(text, q + 1))
        if (text[q - 1] == u',')
            return q - 1;
    return std::u16string_view::npos;
}

void ReplaceQuotes(std::span<char16_t> text)
{
    for (char16_t& c : text)
        if (c == u'"')
            c = u' ';
}

void Warn(InputFile& file, const WarningCallback& warn)
{
    if (warn)
        warn(file.Path() + u"Is ANSI File");
}

// Units of the file in one parallel block when the dictionary loads: big enough that the
// threads' hand-overs cost little, small enough that the blocks in flight cost little memory
// beside the dictionary.
constexpr std::size_t kBlockUnits = 256 * 1024;

} // namespace

void DictionaryPiece::Clear()
{
    store.Clear();
    hashes.clear();
    lines.clear();
    lineCount = 0;
}

void DictionaryPiece::ParseLine(std::u16string_view line, std::size_t firstUnits)
{
    ++lineCount;
    // The first character is dropped whatever it is: it is the opening quote of a row as
    // written. (Made a space and trimmed away, as it was, it leaves the same text.)
    if (line.empty())
        return;
    const std::u16string_view text = TrimView(line.substr(std::min(firstUnits, line.size())));
    if (text.size() < 6)
        return;
    // Each field ends at the first separator of its kind: "\",\"", "\",", ",\"", '"'.
    const std::size_t endEnglish = FindQuoteThen(text, u",\"");
    if (endEnglish == std::u16string_view::npos)
        return;
    const std::u16string_view english = TrimView(text.substr(0, endEnglish));
    const std::u16string_view rest = text.substr(endEnglish + 3);
    std::u16string_view translated = rest, level, description;
    const std::size_t endTranslated = FindQuoteThen(rest, u",");
    if (endTranslated != std::u16string_view::npos) {
        translated = rest.substr(0, endTranslated);
        const std::u16string_view s = rest.substr(endTranslated + 2);
        level = s;
        const std::size_t endLevel = FindCommaQuote(s);
        if (endLevel != std::u16string_view::npos) {
            level = s.substr(0, endLevel);
            const std::u16string_view t = s.substr(endLevel + 2);
            const std::size_t quote = FindQuote(t, 0);
            if (quote != std::u16string_view::npos)
                description = t.substr(0, quote);
        }
    }
    AddRow(english, translated, level, description, lineCount);
}

void DictionaryPiece::AddRow(std::u16string_view english, std::u16string_view translated, std::u16string_view level,
                             std::u16string_view description, std::size_t line)
{
    english = TrimView(english);
    translated = TrimView(translated);
    // AddEntry's rules, in its order; only the test against earlier rows waits for the index.
    if (english.empty() || english == translated)
        return;
    const std::uint32_t record = store.Append(english, translated, TrimView(level), TrimView(description));
    ReplaceQuotes(store.MutableText(record, Col_Translated));
    hashes.push_back(HashNoCase(english));
    if (wantLines)
        lines.push_back(line);
}

void DictionaryPiece::ParseLines(std::u16string_view text)
{
    while (!text.empty()) {
        const std::size_t lf = FindByteUnit(text, u'\n');
        const std::size_t size = lf == std::u16string_view::npos ? text.size() : lf + 1;
        ParseLine(text.substr(0, size));
        text.remove_prefix(size);
    }
}

bool IsUnicodeFile(InputFile& file, const WarningCallback& warn)
{
    std::size_t markSize = 0;
    if (DetectEncoding(file, markSize) != Encoding::Ansi)
        return true;
    Warn(file, warn);
    return false;
}

bool IsUnicodeFile(const std::u16string& path, const WarningCallback& warn)
{
    InputFile file(path);
    return IsUnicodeFile(file, warn);
}

TranslationDictionary::TranslationDictionary(const std::u16string& path, const WarningCallback& warn)
{
    if (path.empty())
        return;
    // Whatever fails while the file loads (memory too) is a failure of that file.
    try {
        LoadFile(path, warn);
    } catch (...) {
        throw DescribeCurrentException(path);
    }
}

TranslationDictionary::TranslationDictionary(InputFile& file, const WarningCallback& warn,
                                             std::vector<std::size_t>* rowLines)
{
    if (rowLines)
        rowLines->clear();
    try {
        LoadFile(file, warn, rowLines);
    } catch (...) {
        throw DescribeCurrentException(file.Path());
    }
}

void TranslationDictionary::LoadFile(const std::u16string& path, const WarningCallback& warn)
{
    InputFile file(path);
    LoadFile(file, warn, nullptr);
}

namespace {

// Lines read one by one (the encodings other than UTF-16 LE), their rows going through a
// piece of bounded size, as the parallel blocks do.
template <class ReadLine>
void ReadLines(InputFile& file, bool wantLines, std::size_t blockUnits, const DictionaryPieceTaker& take,
               ReadLine readLine)
{
    DictionaryPiece piece;
    piece.wantLines = wantLines;
    bool more = true;
    while (more) {
        const std::size_t pieceUnits = LineBlockUnits(blockUnits);
        while ((more = readLine(piece)) && piece.store.Units() < pieceUnits) {}
        take(piece, file.Consumed());
        piece.Clear();
    }
}

// Lines in blocks parsed on several threads, the pieces taken in file order.
void ReadInParallel(InputFile& file, bool wantLines, std::size_t blockUnits, const DictionaryPieceTaker& take,
                    unsigned threads)
{
    Utf16LineBlocks reader(file, LineBlockUnits(blockUnits));
    const std::size_t slots = threads <= 1 ? 1 : threads + 2;
    std::vector<Utf16LineBlock> blocks(slots);
    std::vector<DictionaryPiece> pieces(slots);
    std::vector<std::uint64_t> readAfter(slots);
    OrderedPipeline::Run(
        threads, slots,
        [&](std::size_t slot) {
            readAfter[slot] = reader.BytesRead();
            return reader.Next(blocks[slot]);
        },
        [&](std::size_t slot) {
            pieces[slot].Clear();
            pieces[slot].wantLines = wantLines;
            pieces[slot].ParseLines(blocks[slot].Lines());
        },
        [&](std::size_t slot) { take(pieces[slot], readAfter[slot] + blocks[slot].length * 2); });
}

// The rows of a file in an exchange format, each run of the reader made a piece on the
// thread that read it, and the pieces taken in file order as the CSV blocks' are. Their lines
// are the file's own: such a piece counts no lines.
class FormatPieces final : public FormatRunTaker {
public:
    FormatPieces(bool wantLines, const DictionaryPieceTaker& take) : m_wantLines(wantLines), m_take(take) {}

    void Open(std::size_t slots) override
    {
        m_pieces.resize(slots);
        for (DictionaryPiece& piece : m_pieces)
            piece.wantLines = m_wantLines;
    }

    void Row(std::size_t slot, const FormatRow& row) override
    {
        m_pieces[slot].AddRow(row.english, row.translated, row.level, row.description, row.line);
    }

    void Done(std::size_t slot, std::uint64_t bytesRead) override
    {
        m_take(m_pieces[slot], bytesRead);
        m_pieces[slot].Clear();
    }

private:
    bool m_wantLines;
    const DictionaryPieceTaker& m_take;
    std::vector<DictionaryPiece> m_pieces;
};

} // namespace

void ReadDictionaryPieces(InputFile& file, const WarningCallback& warn, bool wantLines, unsigned threads,
                          std::size_t blockUnits, const DictionaryPieceTaker& take, std::u16string* language)
{
    if (language)
        language->clear();
    // A format that declares its encoding inside gets no warning about a missing mark.
    if (const DictionaryFormat format = DetectDictionaryFormat(file); format != DictionaryFormat::Csv) {
        FormatPieces pieces(wantLines, take);
        ReadFormatRuns(file, format, warn, pieces, language);
        return;
    }
    std::size_t markSize = 0;
    const Encoding encoding = DetectEncoding(file, markSize);
    if (encoding == Encoding::Ansi)
        Warn(file, warn);
    unsigned char mark[3];
    file.ReadFull(mark, markSize);

    switch (encoding) {
    case Encoding::Utf16LE:
        // An odd trailing byte is not a character and is ignored.
        ReadInParallel(file, wantLines, blockUnits, take, threads);
        break;
    case Encoding::Utf16BE: {
        Utf16LineReader reader(file, true);
        ReadLines(file, wantLines, blockUnits, take, [&reader](DictionaryPiece& piece) {
            std::u16string_view view;
            if (!reader.ReadLineView(view))
                return false;
            piece.ParseLine(view);
            return true;
        });
        break;
    }
    case Encoding::Utf8: {
        ByteLineReader reader(file);
        std::string bytes;
        std::u16string line;
        ReadLines(file, wantLines, blockUnits, take, [&](DictionaryPiece& piece) {
            if (!reader.ReadLine(bytes))
                return false;
            line.clear();
            AppendUtf8Replacing(line, bytes);
            piece.ParseLine(line);
            return true;
        });
        break;
    }
    case Encoding::Ansi: {
        AnsiLineReader reader(file);
        std::u16string line;
        ReadLines(file, wantLines, blockUnits, take, [&](DictionaryPiece& piece) {
            if (!reader.ReadLine(line))
                return false;
            // Read as UTF-8, the first character may be a pair: a code point goes whole.
            piece.ParseLine(line, line.size() >= 2 && IsHighSurrogate(line[0]) && IsLowSurrogate(line[1]) ? 2 : 1);
            return true;
        });
        break;
    }
    }
}

void TranslationDictionary::LoadFile(InputFile& file, const WarningCallback& warn, std::vector<std::size_t>* rowLines)
{
    DictionaryPiece loaded;
    loaded.wantLines = rowLines != nullptr;
    const unsigned threads = WorkerThreadCount();
    ReadDictionaryPieces(
        file, warn, loaded.wantLines, threads, kBlockUnits,
        [&](DictionaryPiece& piece, std::uint64_t bytesRead) { TakeRows(piece, loaded, file, bytesRead); },
        &m_language);
    BuildIndex(loaded.hashes, rowLines ? &loaded.lines : nullptr, threads);
    m_fileLineCount = loaded.lineCount;
    if (rowLines)
        rowLines->swap(loaded.lines);
}

void TranslationDictionary::TakeRows(DictionaryPiece& piece, DictionaryPiece& loaded, const InputFile& file,
                                     std::uint64_t bytesRead)
{
    ReserveAhead(piece.store.Rows(), piece.store.Units(), file, bytesRead);
    if (loaded.wantLines) {
        loaded.lines.reserve(m_store.RowCapacity());
        for (const std::size_t line : piece.lines)
            loaded.lines.push_back(loaded.lineCount + line);
    }
    loaded.lineCount += piece.lineCount;
    loaded.hashes.reserve(m_store.RowCapacity());
    loaded.hashes.insert(loaded.hashes.end(), piece.hashes.begin(), piece.hashes.end());
    m_store.AppendStore(piece.store);
    piece.Clear();
}

void TranslationDictionary::ReserveAhead(std::size_t rows, std::size_t units, const InputFile& file,
                                         std::uint64_t bytesRead)
{
    rows += m_store.Rows();
    units += m_store.Units();
    if (rows <= m_store.RowCapacity() && units <= m_store.UnitCapacity())
        return;
    // What was kept per byte read so far, times the file's size, but at most 8 times what is
    // kept: memory follows the rows a file gives, not its length (a file of blank or refused
    // lines asks for little), and a large file of rows is not copied at every doubling.
    const std::uint64_t read = std::max<std::uint64_t>(bytesRead, 1);
    const std::uint64_t size = std::max(file.SizeAtOpen(), read);
    const auto ahead = [&](std::size_t kept, std::size_t least) {
        const std::uint64_t estimate = static_cast<std::uint64_t>(kept) * size / read;
        return std::max<std::size_t>(
            static_cast<std::size_t>(std::min<std::uint64_t>(estimate + estimate / 16, kept * 8)),
            std::max<std::size_t>(kept * 2, least));
    };
    m_store.Reserve(rows <= m_store.RowCapacity() ? m_store.RowCapacity() : ahead(rows, 64),
                    units <= m_store.UnitCapacity() ? m_store.UnitCapacity() : ahead(units, 4096));
}

void TranslationDictionary::BuildIndex(const std::vector<std::size_t>& hashes, std::vector<std::size_t>* lines,
                                       unsigned threads)
{
    const std::size_t rows = m_store.Rows();
    std::vector<std::uint8_t> drop;
    const bool dropped = IndexFirstOfEqual(
        m_index, hashes, threads, [this](std::size_t row) { return m_store.OffsetOf(row); },
        [this](std::uint32_t record, std::size_t row) {
            return EqualsNoCase(EnglishAt(record), m_store.Text(row, Col_English));
        },
        drop);
    if (!dropped)
        return;
    // A dropped row's record stays in the store, unused: moving the texts would cost more
    // than the little room it holds (never more than the file).
    m_store.KeepRows(drop);
    if (lines) {
        std::size_t kept = 0;
        for (std::size_t row = 0; row < rows; ++row)
            if (!drop[row])
                (*lines)[kept++] = (*lines)[row];
        lines->resize(kept);
    }
}
