#include <string>
#include <string_view>
#include <vector>

#include "formats/FormatEntries.h"
#include "formats/FormatReader.h"
#include "text/InputFile.h"

namespace {

// The beginning of a file that decides its format: an XML prolog or a catalogue's first
// comments fit in it many times over.
constexpr std::size_t kDetectBytes = 64 * 1024;

enum class Mark { None, Utf8, Utf16LE, Utf16BE };

// The characters of the first bytes as ASCII, every other character a 0x80: enough to see
// markup and keywords in any of the encodings.
std::string AsciiView(const std::vector<unsigned char>& bytes, std::size_t size, Mark& mark)
{
    std::string text;
    if (size >= 2 && (bytes[0] == 0xFF && bytes[1] == 0xFE)) {
        mark = Mark::Utf16LE;
    } else if (size >= 2 && (bytes[0] == 0xFE && bytes[1] == 0xFF)) {
        mark = Mark::Utf16BE;
    } else {
        const bool utf8 = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
        mark = utf8 ? Mark::Utf8 : Mark::None;
        for (std::size_t i = utf8 ? 3 : 0; i < size; ++i)
            text += static_cast<char>(bytes[i] < 0x80 ? bytes[i] : 0x80);
        return text;
    }
    for (std::size_t i = 2; i + 1 < size; i += 2) {
        const unsigned unit = mark == Mark::Utf16LE ? bytes[i] | bytes[i + 1] << 8 : bytes[i] << 8 | bytes[i + 1];
        text += static_cast<char>(unit < 0x80 ? unit : 0x80);
    }
    return text;
}

bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsNameChar(char c)
{
    return c != 0 && !IsXmlSpace(c) && c != '>' && c != '/' && c != '[' && c != '<';
}

// The root element's local name: from the document type declaration when there is one (an
// internal subset may be long), else from the first element.
std::string XmlRootName(std::string_view text)
{
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && IsXmlSpace(text[at]))
            ++at;
        text.remove_prefix(at);
        at = 0;
        std::string_view close;
        if (text.starts_with("<?"))
            close = "?>";
        else if (text.starts_with("<!--"))
            close = "-->";
        else
            break;
        const std::size_t end = text.find(close);
        if (end == std::string_view::npos)
            return {};
        at = end + close.size();
    }
    if (text.starts_with("<!DOCTYPE"))
        at = 9;
    else if (text.starts_with("<"))
        at = 1;
    else
        return {};
    while (at < text.size() && IsXmlSpace(text[at]))
        ++at;
    std::size_t end = at;
    while (end < text.size() && IsNameChar(text[end]))
        ++end;
    std::string_view name = text.substr(at, end - at);
    const std::size_t colon = name.rfind(':');
    if (colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    return std::string(name);
}

bool IsPoCatalogue(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        while (!line.empty() && IsXmlSpace(line.front()))
            line.remove_prefix(1);
        if (line.starts_with("msgid") && line.size() > 5 && (IsXmlSpace(line[5]) || line[5] == '"'))
            return true;
        // A catalogue's comments come before its first msgid; a row ends its English Text so.
        if (!line.starts_with("#") && line.find("\",\"") != std::string_view::npos)
            return false;
    }
    return false;
}

} // namespace

DictionaryFormat DetectDictionaryFormat(InputFile& file)
{
    file.Rewind();
    std::vector<unsigned char> bytes(kDetectBytes);
    const std::size_t size = file.ReadFull(bytes.data(), bytes.size());
    file.Rewind();
    Mark mark = Mark::None;
    const std::string text = AsciiView(bytes, size, mark);
    const std::string root = XmlRootName(text);
    if (root == "tmx")
        return DictionaryFormat::Tmx;
    if (root == "xliff")
        return DictionaryFormat::Xliff;
    if (root == "martif" || root == "tbx")
        return DictionaryFormat::Tbx;
    // A UTF-16 catalogue too: its reader gives gettext its text as UTF-8.
    if (IsPoCatalogue(text))
        return DictionaryFormat::Po;
    return DictionaryFormat::Csv;
}

namespace {

// The rows of each slot kept until its run is done, then given one by one.
class RowsInOrder final : public FormatRunTaker {
public:
    explicit RowsInOrder(const FormatRowTaker& take) : m_take(take) {}

    void Open(std::size_t slots) override { m_runs.resize(slots); }

    void Row(std::size_t slot, const FormatRow& row) override { m_runs[slot].Append(row); }

    void Done(std::size_t slot, std::uint64_t) override
    {
        m_runs[slot].ForEach(m_take);
        m_runs[slot].Clear();
    }

private:
    const FormatRowTaker& m_take;
    std::vector<FormatRowBuffer> m_runs;
};

} // namespace

void ReadFormatRuns(InputFile& file, DictionaryFormat format, const FormatWarning& warn, FormatRunTaker& taker,
                    std::u16string* language)
{
    FormatEntrySink sink(file, warn, taker);
    if (format == DictionaryFormat::Po)
        ReadPoEntries(file, taker, sink);
    else
        ReadXmlEntries(file, format, taker, sink);
    sink.Finish();
    if (language)
        *language = sink.Language();
}

void ReadFormatRows(InputFile& file, DictionaryFormat format, const FormatWarning& warn, const FormatRowTaker& take,
                    std::u16string* language)
{
    RowsInOrder taker(take);
    ReadFormatRuns(file, format, warn, taker, language);
}
