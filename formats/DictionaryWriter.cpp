#include "formats/DictionaryWriter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "formats/FormatNames.h"
#include "text/AtomicOutputFile.h"
#include "text/FileError.h"
#include "text/Paths.h"
#include "text/Text.h"
#include "text/WorkerThreads.h"

#ifndef GLOSSMITH_VERSION
#error "GLOSSMITH_VERSION comes from the build (project VERSION)"
#endif

namespace {

/// How a text is written: XML content and attribute values, the inside of a PO string, or a
/// PO comment as it is.
enum class Escaping { Xml, PoString, None };

/// Whether an ASCII unit goes out as it is under the escaping; the others take the slow way
/// (references, escapes, and the controls no format here can carry).
struct PlainUnits {
    bool xml[128], po[128], none[128];
    constexpr PlainUnits() : xml(), po(), none()
    {
        for (int c = 0x20; c < 0x80; ++c) {
            none[c] = true;
            po[c] = c != '"' && c != '\\';
            xml[c] = c != '<' && c != '>' && c != '&' && c != '"' && c != '\'' && c != '\\';
        }
    }
};
constexpr PlainUnits kPlain;

/// UTF-8 gathered in a buffer and handed to the output in large pieces, or kept whole for
/// the output to take later (a block of rows made on another thread). The texts of a row are
/// checked as they are encoded: a unit none of the text formats carries (controls, TAB too as
/// it would come back as "\t", U+FFFE, U+FFFF, a surrogate without its partner) stops the
/// write with the row and the unit.
class Utf8Output {
public:
    enum class Keep { Flushing, Whole };

    Utf8Output(AtomicOutputFile& out, DictionaryFormat format, Keep keep = Keep::Flushing)
        : m_out(out), m_format(format), m_keep(keep)
    {
        m_buffer.resize(kFlushSize + kRoomAtOnce);
    }

    /// The row whose texts come next, for the message of a refusal.
    void StartRow(std::size_t row) { m_row = row; }
    void Ascii(std::string_view text)
    {
        char* out = Room(text.size());
        std::memcpy(out, text.data(), text.size());
        m_used += text.size();
    }
    /// The markup between the texts: its size is known where it is written, so the copy is
    /// made in place.
    template <std::size_t N>
    void Ascii(const char (&text)[N])
    {
        char* out = Room(N - 1);
        std::memcpy(out, text, N - 1);
        m_used += N - 1;
    }
    void Number(std::size_t value)
    {
        char* out = Room(24);
        m_used += std::size_t(std::to_chars(out, out + 24, value).ptr - out);
    }
    void Text(std::u16string_view text, Escaping escaping)
    {
        // Each unit takes at most 6 bytes ("&quot;"; 3 of UTF-8), so one piece of room at a time.
        constexpr std::size_t kUnitsAtOnce = kRoomAtOnce / 6;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = std::min(text.size(), start + kUnitsAtOnce);
            // A pair and a "\t" stay in one piece (the room has a unit to spare).
            if (end < text.size() && (IsHighSurrogate(text[end - 1]) || text[end - 1] == u'\\'))
                ++end;
            char* const begin = Room(6 * (end - start));
            m_used += std::size_t(Encode(text, start, end, escaping, begin) - begin);
            start = end;
        }
    }
    void Flush()
    {
        m_out.Write(m_buffer.data(), m_used);
        m_used = 0;
    }
    /// What is kept (Keep::Whole), and nothing kept again.
    std::string_view Bytes() const { return {m_buffer.data(), m_used}; }
    void Clear() { m_used = 0; }

private:
    static constexpr std::size_t kFlushSize = 1 << 16;
    static constexpr std::size_t kRoomAtOnce = 6 * 1024 + 6;

    char* Room(std::size_t size)
    {
        if (m_used + size > m_buffer.size()) {
            if (m_keep == Keep::Whole) {
                m_buffer.resize(std::max(2 * m_buffer.size(), m_used + size));
            } else {
                Flush();
                if (size > m_buffer.size())
                    m_buffer.resize(size);
            }
        }
        return m_buffer.data() + m_used;
    }
#if defined(__SSE2__)
    /// Whether the eight units go out as they are: ASCII from U+0020 up, and none the
    /// escaping changes.
    static bool PlainEight(__m128i units, Escaping escaping)
    {
        const __m128i ascii =
            _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))), _mm_setzero_si128());
        if (_mm_movemask_epi8(ascii) != 0xFFFF)
            return false;
        __m128i special = _mm_cmplt_epi16(units, _mm_set1_epi16(0x20));
        const auto mark = [&](char c) { special = _mm_or_si128(special, _mm_cmpeq_epi16(units, _mm_set1_epi16(c))); };
        if (escaping != Escaping::None) {
            mark('"');
            mark('\\');
        }
        if (escaping == Escaping::Xml) {
            mark('<');
            mark('>');
            mark('&');
            mark('\'');
        }
        return _mm_movemask_epi8(special) == 0;
    }
#endif
    char* Encode(std::u16string_view text, std::size_t i, std::size_t end, Escaping escaping, char* out) const
    {
        const bool* plain = escaping == Escaping::Xml        ? kPlain.xml
                            : escaping == Escaping::PoString ? kPlain.po
                                                             : kPlain.none;
#if defined(__SSE2__)
        // Most texts are plain ASCII: eight units at a time while they are, and the last few
        // of such a text in one more load overlapping the one before (its bytes written again,
        // the same).
        const auto eight = [&](std::size_t at, char* to) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
            if (!PlainEight(units, escaping))
                return false;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(units, units));
            return true;
        };
        const std::size_t first = i;
        while (i + 8 <= end && eight(i, out)) {
            out += 8;
            i += 8;
        }
        if (i < end && end - i < 8 && i > first && eight(end - 8, out - (i - (end - 8)))) {
            out += end - i;
            i = end;
        }
#endif
        for (; i < end; ++i) {
#if defined(__SSE2__)
            while (i + 8 <= end && eight(i, out)) {
                out += 8;
                i += 8;
            }
#endif
            // Four units at a time while they are plain.
            while (std::endian::native == std::endian::little && i + 4 <= end) {
                std::uint64_t units;
                std::memcpy(&units, text.data() + i, sizeof units);
                if (units & 0xFF80FF80FF80FF80u)
                    break;
                const char a = char(units), b = char(units >> 16), c = char(units >> 32), d = char(units >> 48);
                if (!(plain[int(a)] & plain[int(b)] & plain[int(c)] & plain[int(d)]))
                    break;
                out[0] = a;
                out[1] = b;
                out[2] = c;
                out[3] = d;
                out += 4;
                i += 4;
            }
            if (i == end)
                break;
            const char16_t c = text[i];
            if (c < 0x80) {
                if (plain[c]) {
                    *out++ = char(c);
                    continue;
                }
                if (c < 0x20)
                    Refuse(c);
                const bool tab = c == u'\\' && i + 1 < end && text[i + 1] == u't';
                const std::string_view escape = escaping == Escaping::Xml ? XmlEscape(c, tab) : PoEscape(c, tab);
                std::memcpy(out, escape.data(), escape.size());
                out += escape.size();
                i += tab ? 1 : 0;
            } else if (c < 0x800) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
            } else if (IsHighSurrogate(c) && i + 1 < end && IsLowSurrogate(text[i + 1])) {
                const char32_t code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
                *out++ = char(0xF0 | (code >> 18));
                *out++ = char(0x80 | ((code >> 12) & 0x3F));
                *out++ = char(0x80 | ((code >> 6) & 0x3F));
                *out++ = char(0x80 | (code & 0x3F));
                ++i;
            } else {
                if (IsHighSurrogate(c) || IsLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
                    Refuse(c);
                *out++ = char(0xE0 | (c >> 12));
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
            }
        }
        return out;
    }
    /// The "\t" of a key is a TAB: a character reference, since an attribute value would
    /// make a space of a TAB itself.
    static std::string_view XmlEscape(char16_t c, bool tab)
    {
        switch (c) {
        case u'<':
            return "&lt;";
        case u'>':
            return "&gt;";
        case u'&':
            return "&amp;";
        case u'"':
            return "&quot;";
        case u'\'':
            return "&apos;";
        default:
            return tab ? "&#9;" : "\\";
        }
    }
    /// '"' and '\' escaped, but the "\t" of a key stays PO's escape of a TAB.
    static std::string_view PoEscape(char16_t c, bool tab)
    {
        if (c == u'"')
            return "\\\"";
        return tab ? "\\t" : "\\\\";
    }
    [[noreturn]] void Refuse(char16_t c) const
    {
        char reason[96];
        std::snprintf(reason, sizeof reason, "row %zu: U+%04X cannot be written as %s", m_row + 1, unsigned(c),
                      FormatName(m_format));
        throw FileError(m_out.TargetPath(), reason);
    }

    AtomicOutputFile& m_out;
    DictionaryFormat m_format;
    Keep m_keep;
    std::size_t m_row = 0;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
};

/// The file's own name, without its folder, for the formats that name their original; a unit
/// the formats cannot carry (a file name may hold any) becomes '?'.
std::u16string OriginalName(std::u16string_view path)
{
    std::u16string name = BaseName(path);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (IsHighSurrogate(c) && i + 1 < name.size() && IsLowSurrogate(name[i + 1]))
            ++i;
        else if (c < 0x20 || c == 0xFFFE || c == 0xFFFF || IsHighSurrogate(c) || IsLowSurrogate(c))
            name[i] = u'?';
    }
    return name;
}

void WriteCsv(AtomicOutputFile& out, std::size_t count, const FormatRowAt& rowAt)
{
    out.WriteUtf16(u"\uFEFF");
    for (std::size_t i = 0; i < count; ++i) {
        const FormatRow row = rowAt(i);
        out.WriteUtf16(
            {u"\"", row.english, u"\",\"", row.translated, u"\",", row.level, u",\"", row.description, u"\"\r\n"});
    }
}

/// Now in the form PO headers give the time: "2026-12-26 04:50+0000".
std::string RevisionDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M+0000", &utc);
    return text;
}

/// One comment line. A backslash at its end would join the next line to it (gettext reads
/// comments so), so a space follows one there; the dictionary trims it off again.
void WritePoComment(Utf8Output& out, std::string_view start, std::u16string_view text)
{
    out.Ascii(start);
    if (text.empty()) {
        out.Ascii("\n");
        return;
    }
    if (start.back() != ' ')
        out.Ascii(" ");
    out.Text(text, Escaping::None);
    out.Ascii(text.back() == u'\\' ? " \n" : "\n");
}

void WritePoHeader(Utf8Output& out, std::u16string_view name, std::u16string_view language)
{
    out.Ascii("msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: ");
    out.Text(name, Escaping::PoString);
    out.Ascii("\\n\"\n\"PO-Revision-Date: ");
    out.Ascii(RevisionDate());
    out.Ascii(
        "\\n\"\n\"Last-Translator: \\n\"\n\"Language-Team: \\n\"\n\"MIME-Version: 1.0\\n\"\n\"Content-Type: "
        "text/plain; charset=UTF-8\\n\"\n"
        "\"Content-Transfer-Encoding: 8bit\\n\"\n\"Language: ");
    out.Text(language, Escaping::PoString);
    out.Ascii("\\n\"\n\"X-Generator: Glossmith " GLOSSMITH_VERSION "\\n\"\n");
}

void WritePoRow(Utf8Output& out, const FormatRow& row, std::size_t, std::u16string_view)
{
    out.Ascii("\n");
    // The first comment that begins with "Level:" is the Level, so it comes first, and
    // stands there empty when the Description begins so.
    if (!row.level.empty() || row.description.starts_with(u"Level:"))
        WritePoComment(out, "#. Level:", row.level);
    if (!row.description.empty())
        WritePoComment(out, "#. ", row.description);
    out.Ascii("msgid \"");
    out.Text(row.english, Escaping::PoString);
    out.Ascii("\"\nmsgstr \"");
    out.Text(row.translated, Escaping::PoString);
    out.Ascii("\"\n");
}

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// An element of the entry that is written only when its text is not empty.
void WriteOptionalElement(Utf8Output& out, std::string_view open, std::u16string_view text, std::string_view close)
{
    if (text.empty())
        return;
    out.Ascii(open);
    out.Text(text, Escaping::Xml);
    out.Ascii(close);
}

void WriteXliffHeader(Utf8Output& out, std::u16string_view name, std::u16string_view language)
{
    out.Ascii(kXmlDeclaration);
    out.Ascii("<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n<file original=\"");
    out.Text(name, Escaping::Xml);
    out.Ascii("\" source-language=\"en\" target-language=\"");
    out.Text(language, Escaping::Xml);
    out.Ascii(
        "\" datatype=\"plaintext\">\n<header><tool tool-id=\"glossmith\" tool-name=\"Glossmith\" "
        "tool-version=\"" GLOSSMITH_VERSION "\"/></header>\n<body>\n");
}

void WriteXliffRow(Utf8Output& out, const FormatRow& row, std::size_t number, std::u16string_view)
{
    out.Ascii("<trans-unit id=\"");
    out.Number(number);
    out.Ascii("\" resname=\"");
    out.Text(row.english, Escaping::Xml);
    out.Ascii("\" xml:space=\"preserve\">\n  <source>");
    out.Text(row.english, Escaping::Xml);
    out.Ascii("</source>\n  <target>");
    out.Text(row.translated, Escaping::Xml);
    out.Ascii("</target>\n");
    WriteOptionalElement(out, "  <note>", row.description, "</note>\n");
    WriteOptionalElement(out, "  <note from=\"level\">", row.level, "</note>\n");
    out.Ascii("</trans-unit>\n");
}

void WriteTmxHeader(Utf8Output& out, std::u16string_view, std::u16string_view)
{
    out.Ascii(kXmlDeclaration);
    out.Ascii("<tmx version=\"1.4\">\n<header creationtool=\"Glossmith\" creationtoolversion=\"" GLOSSMITH_VERSION
              "\" segtype=\"phrase\" o-tmf=\"Glossmith\" adminlang=\"en\" srclang=\"en\" datatype=\"plaintext\"/>\n"
              "<body>\n");
}

void WriteTmxRow(Utf8Output& out, const FormatRow& row, std::size_t number, std::u16string_view language)
{
    out.Ascii("<tu tuid=\"");
    out.Number(number);
    out.Ascii("\">\n");
    WriteOptionalElement(out, "  <prop type=\"x-level\">", row.level, "</prop>\n");
    WriteOptionalElement(out, "  <note>", row.description, "</note>\n");
    out.Ascii("  <tuv xml:lang=\"en\"><seg>");
    out.Text(row.english, Escaping::Xml);
    out.Ascii("</seg></tuv>\n  <tuv xml:lang=\"");
    out.Text(language, Escaping::Xml);
    out.Ascii("\"><seg>");
    out.Text(row.translated, Escaping::Xml);
    out.Ascii("</seg></tuv>\n</tu>\n");
}

void WriteTbxHeader(Utf8Output& out, std::u16string_view, std::u16string_view)
{
    out.Ascii(kXmlDeclaration);
    out.Ascii(
        "<martif type=\"TBX-Basic\" xml:lang=\"en\">\n<martifHeader>\n"
        "<fileDesc><sourceDesc><p>Glossmith " GLOSSMITH_VERSION
        "</p></sourceDesc></fileDesc>\n"
        "<encodingDesc><p type=\"XCSURI\">TBXBasicXCSV02.xcs</p></encodingDesc>\n</martifHeader>\n"
        "<text>\n<body>\n");
}

void WriteTbxRow(Utf8Output& out, const FormatRow& row, std::size_t id, std::u16string_view language)
{
    out.Ascii("<termEntry id=\"c");
    out.Number(id);
    out.Ascii("\">\n");
    WriteOptionalElement(out, "  <descrip type=\"definition\">", row.description, "</descrip>\n");
    WriteOptionalElement(out, "  <descrip type=\"subjectField\">", row.level, "</descrip>\n");
    out.Ascii("  <langSet xml:lang=\"en\"><tig><term>");
    out.Text(row.english, Escaping::Xml);
    out.Ascii("</term></tig></langSet>\n  <langSet xml:lang=\"");
    out.Text(language, Escaping::Xml);
    out.Ascii("\"><tig><term>");
    out.Text(row.translated, Escaping::Xml);
    out.Ascii("</term></tig></langSet>\n</termEntry>\n");
}

/// How a format is written: what comes before the rows, one row (numbered from 1 among the
/// rows, or among those written when the number is the entry's id), what comes after them.
struct TextFormat {
    void (*header)(Utf8Output& out, std::u16string_view name, std::u16string_view language);
    void (*row)(Utf8Output& out, const FormatRow& row, std::size_t number, std::u16string_view language);
    std::string_view footer;
    bool needsTranslation; // a row with an empty translation is left out
    bool numbersWritten;   // the number counts the rows written
};

const TextFormat& TextFormatOf(DictionaryFormat format)
{
    static constexpr TextFormat kPo{WritePoHeader, WritePoRow, "", false, false};
    static constexpr TextFormat kXliff{WriteXliffHeader, WriteXliffRow, "</body>\n</file>\n</xliff>\n", false, false};
    // A unit of one language is no translation, nor a concept with one term.
    static constexpr TextFormat kTmx{WriteTmxHeader, WriteTmxRow, "</body>\n</tmx>\n", true, false};
    static constexpr TextFormat kTbx{WriteTbxHeader, WriteTbxRow, "</body>\n</text>\n</martif>\n", true, true};
    switch (format) {
    case DictionaryFormat::Po:
        return kPo;
    case DictionaryFormat::Xliff:
        return kXliff;
    case DictionaryFormat::Tmx:
        return kTmx;
    default:
        return kTbx;
    }
}

/// The rows encoded in blocks on worker threads, each block kept whole, and the blocks
/// written in their order; the first row refused is the one named, as one thread would.
void WriteRowsInBlocks(AtomicOutputFile& out, DictionaryFormat format, std::size_t count, const FormatRowAt& rowAt,
                       std::u16string_view language)
{
    const TextFormat& text = TextFormatOf(format);
    constexpr std::size_t kBlockRows = 1024;
    struct Block {
        std::size_t first = 0, end = 0, number = 0; // the rows, and the number of the first written
        std::optional<Utf8Output> bytes;
        std::exception_ptr error;
    };
    const unsigned threads = WorkerThreadCount();
    const std::size_t slots = threads <= 1 ? 1 : threads + 2;
    std::vector<Block> blocks(slots);
    // Where the numbers count the rows written, each block's first comes from a count of
    // the rows before it, made on the threads beforehand.
    std::vector<std::size_t> firstNumbers;
    if (text.numbersWritten) {
        firstNumbers.assign((count + kBlockRows - 1) / kBlockRows + 1, 0);
        ParallelFor(threads, firstNumbers.size() - 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t b = begin; b < end; ++b)
                for (std::size_t i = b * kBlockRows; i < std::min(count, (b + 1) * kBlockRows); ++i)
                    firstNumbers[b + 1] += rowAt(i).translated.empty() ? 0 : 1;
        });
        firstNumbers[0] = 1;
        for (std::size_t b = 1; b < firstNumbers.size(); ++b)
            firstNumbers[b] += firstNumbers[b - 1];
    }
    std::size_t next = 0;
    OrderedPipeline::Run(
        threads, slots,
        [&](std::size_t slot) {
            if (next == count)
                return false;
            Block& block = blocks[slot];
            block.first = next;
            block.end = std::min(count, next + kBlockRows);
            block.number = text.numbersWritten ? firstNumbers[block.first / kBlockRows] : 0;
            next = block.end;
            return true;
        },
        [&](std::size_t slot) {
            Block& block = blocks[slot];
            block.error = nullptr;
            try {
                if (!block.bytes)
                    block.bytes.emplace(out, format, Utf8Output::Keep::Whole);
                block.bytes->Clear();
                std::size_t written = block.number;
                for (std::size_t i = block.first; i < block.end; ++i) {
                    const FormatRow row = rowAt(i);
                    if (text.needsTranslation && row.translated.empty())
                        continue;
                    block.bytes->StartRow(i);
                    text.row(*block.bytes, row, text.numbersWritten ? written++ : i + 1, language);
                }
            } catch (...) {
                block.error = std::current_exception();
            }
        },
        [&](std::size_t slot) {
            const Block& block = blocks[slot];
            if (block.error)
                std::rethrow_exception(block.error);
            const std::string_view bytes = block.bytes->Bytes();
            out.Write(bytes.data(), bytes.size());
        });
}

} // namespace

void WriteDictionaryRows(AtomicOutputFile& out, DictionaryFormat format, std::size_t count, const FormatRowAt& rowAt,
                         std::u16string_view language)
{
    if (format == DictionaryFormat::Csv) {
        WriteCsv(out, count, rowAt);
        return;
    }
    if (!IsLanguageTag(language))
        throw FileError(out.TargetPath(), std::string(FormatName(format)) +
                                              (language.empty() ? " needs the language of the translations"
                                                                : " needs a language tag such as de or fr-CA"));
    const std::u16string name = OriginalName(out.TargetPath());
    const TextFormat& text = TextFormatOf(format);
    Utf8Output header(out, format);
    text.header(header, name, language);
    header.Flush();
    WriteRowsInBlocks(out, format, count, rowAt, language);
    out.Write(text.footer.data(), text.footer.size());
}
