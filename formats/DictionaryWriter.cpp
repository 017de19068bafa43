#include "formats/DictionaryWriter.h"

#include <cstdio>
#include <ctime>
#include <string_view>

#include "formats/FormatNames.h"
#include "text/AtomicOutputFile.h"
#include "text/FileError.h"
#include "text/Paths.h"
#include "text/Text.h"

#ifndef GLOSSMITH_VERSION
#error "GLOSSMITH_VERSION comes from the build (project VERSION)"
#endif

namespace {

constexpr std::u16string_view kTabEscape = u"\\t";

/// A unit none of the text formats carries: controls (TAB too: it comes back as "\t"), the
/// two non-characters XML 1.0 leaves out, and a surrogate without its partner.
std::size_t FindUnwritable(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF)
            return i;
        if (IsHighSurrogate(c)) {
            if (i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
                ++i;
                continue;
            }
            return i;
        }
        if (IsLowSurrogate(c))
            return i;
    }
    return std::u16string_view::npos;
}

/// Refuses a row with a unit FindUnwritable finds, naming the row (1-based) and the unit.
struct RowCheck {
    const std::u16string& target;
    DictionaryFormat format;
    void operator()(std::size_t row, const FormatRow& texts) const;
};

void RowCheck::operator()(std::size_t row, const FormatRow& texts) const
{
    for (const std::u16string_view text : {texts.english, texts.translated, texts.level, texts.description}) {
        const std::size_t at = FindUnwritable(text);
        if (at == std::u16string_view::npos)
            continue;
        char reason[96];
        std::snprintf(reason, sizeof reason, "row %zu: U+%04X cannot be written as %s", row + 1, unsigned(text[at]),
                      FormatName(format));
        throw FileError(target, reason);
    }
}

/// UTF-8 gathered in a buffer and handed to the output in large pieces.
class Utf8Output {
public:
    explicit Utf8Output(AtomicOutputFile& out) : m_out(out) { m_buffer.reserve(kFlushSize + 4096); }

    void Ascii(std::string_view text)
    {
        m_buffer += text;
        FlushWhenFull();
    }
    void Number(std::size_t value) { Ascii(std::to_string(value)); }
    /// Text content and attribute values: the five XML specials as references, "\t" as a
    /// character reference (an attribute value would turn a TAB into a space).
    void XmlText(std::u16string_view text)
    {
        std::size_t run = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            std::string_view replacement;
            std::size_t length = 1;
            switch (text[i]) {
            case u'<':
                replacement = "&lt;";
                break;
            case u'>':
                replacement = "&gt;";
                break;
            case u'&':
                replacement = "&amp;";
                break;
            case u'"':
                replacement = "&quot;";
                break;
            case u'\'':
                replacement = "&apos;";
                break;
            case u'\\':
                if (text.substr(i, 2) == kTabEscape) {
                    replacement = "&#9;";
                    length = 2;
                    break;
                }
                continue;
            default:
                continue;
            }
            AppendUtf8(m_buffer, text.substr(run, i - run));
            m_buffer += replacement;
            i += length - 1;
            run = i + 1;
        }
        AppendUtf8(m_buffer, text.substr(run));
        FlushWhenFull();
    }
    /// The inside of a PO string: '"' and '\' escaped, except the "\t" that stays the escape
    /// of a TAB.
    void PoString(std::u16string_view text)
    {
        std::size_t run = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            if (c != u'"' && c != u'\\')
                continue;
            AppendUtf8(m_buffer, text.substr(run, i - run));
            if (c == u'\\' && text.substr(i, 2) == kTabEscape) {
                m_buffer += "\\t";
                ++i;
            } else {
                m_buffer += '\\';
                m_buffer += char(c);
            }
            run = i + 1;
        }
        AppendUtf8(m_buffer, text.substr(run));
        FlushWhenFull();
    }
    /// A comment's text as it is.
    void Utf8(std::u16string_view text)
    {
        AppendUtf8(m_buffer, text);
        FlushWhenFull();
    }
    void Flush()
    {
        m_out.Write(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }

private:
    static constexpr std::size_t kFlushSize = 1 << 16;
    void FlushWhenFull()
    {
        if (m_buffer.size() >= kFlushSize)
            Flush();
    }
    AtomicOutputFile& m_out;
    std::string m_buffer;
};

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

void WritePo(Utf8Output& out, std::u16string_view name, std::u16string_view language, std::size_t count,
             const FormatRowAt& rowAt, const RowCheck& check)
{
    out.Ascii("msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: ");
    out.PoString(name);
    out.Ascii("\\n\"\n\"PO-Revision-Date: ");
    out.Ascii(RevisionDate());
    out.Ascii(
        "\\n\"\n\"Last-Translator: \\n\"\n\"Language-Team: \\n\"\n\"MIME-Version: 1.0\\n\"\n\"Content-Type: "
        "text/plain; charset=UTF-8\\n\"\n"
        "\"Content-Transfer-Encoding: 8bit\\n\"\n\"Language: ");
    out.PoString(language);
    out.Ascii("\\n\"\n\"X-Generator: Glossmith " GLOSSMITH_VERSION "\\n\"\n");
    for (std::size_t i = 0; i < count; ++i) {
        const FormatRow row = rowAt(i);
        check(i, row);
        out.Ascii("\n");
        if (!row.description.empty()) {
            out.Ascii("#. ");
            out.Utf8(row.description);
            out.Ascii("\n");
        }
        if (!row.level.empty()) {
            out.Ascii("#. Level: ");
            out.Utf8(row.level);
            out.Ascii("\n");
        }
        out.Ascii("msgid \"");
        out.PoString(row.english);
        out.Ascii("\"\nmsgstr \"");
        out.PoString(row.translated);
        out.Ascii("\"\n");
    }
}

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

void WriteXliff(Utf8Output& out, std::u16string_view name, std::u16string_view language, std::size_t count,
                const FormatRowAt& rowAt, const RowCheck& check)
{
    out.Ascii(kXmlDeclaration);
    out.Ascii("<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n<file original=\"");
    out.XmlText(name);
    out.Ascii("\" source-language=\"en\" target-language=\"");
    out.XmlText(language);
    out.Ascii(
        "\" datatype=\"plaintext\">\n<header><tool tool-id=\"glossmith\" tool-name=\"Glossmith\" "
        "tool-version=\"" GLOSSMITH_VERSION "\"/></header>\n<body>\n");
    for (std::size_t i = 0; i < count; ++i) {
        const FormatRow row = rowAt(i);
        check(i, row);
        out.Ascii("<trans-unit id=\"");
        out.Number(i + 1);
        out.Ascii("\" resname=\"");
        out.XmlText(row.english);
        out.Ascii("\" xml:space=\"preserve\">\n  <source>");
        out.XmlText(row.english);
        out.Ascii("</source>\n  <target>");
        out.XmlText(row.translated);
        out.Ascii("</target>\n");
        if (!row.description.empty()) {
            out.Ascii("  <note>");
            out.XmlText(row.description);
            out.Ascii("</note>\n");
        }
        if (!row.level.empty()) {
            out.Ascii("  <note from=\"level\">");
            out.XmlText(row.level);
            out.Ascii("</note>\n");
        }
        out.Ascii("</trans-unit>\n");
    }
    out.Ascii("</body>\n</file>\n</xliff>\n");
}

void WriteTmx(Utf8Output& out, std::u16string_view language, std::size_t count, const FormatRowAt& rowAt,
              const RowCheck& check)
{
    out.Ascii(kXmlDeclaration);
    out.Ascii("<tmx version=\"1.4\">\n<header creationtool=\"Glossmith\" creationtoolversion=\"" GLOSSMITH_VERSION
              "\" segtype=\"phrase\" o-tmf=\"Glossmith\" adminlang=\"en\" srclang=\"en\" datatype=\"plaintext\"/>\n"
              "<body>\n");
    for (std::size_t i = 0; i < count; ++i) {
        const FormatRow row = rowAt(i);
        if (row.translated.empty())
            continue; // a unit of one language is no translation
        check(i, row);
        out.Ascii("<tu tuid=\"");
        out.Number(i + 1);
        out.Ascii("\">\n");
        if (!row.level.empty()) {
            out.Ascii("  <prop type=\"x-level\">");
            out.XmlText(row.level);
            out.Ascii("</prop>\n");
        }
        if (!row.description.empty()) {
            out.Ascii("  <note>");
            out.XmlText(row.description);
            out.Ascii("</note>\n");
        }
        out.Ascii("  <tuv xml:lang=\"en\"><seg>");
        out.XmlText(row.english);
        out.Ascii("</seg></tuv>\n  <tuv xml:lang=\"");
        out.XmlText(language);
        out.Ascii("\"><seg>");
        out.XmlText(row.translated);
        out.Ascii("</seg></tuv>\n</tu>\n");
    }
    out.Ascii("</body>\n</tmx>\n");
}

void WriteTbx(Utf8Output& out, std::u16string_view language, std::size_t count, const FormatRowAt& rowAt,
              const RowCheck& check)
{
    out.Ascii(kXmlDeclaration);
    out.Ascii(
        "<martif type=\"TBX-Basic\" xml:lang=\"en\">\n<martifHeader>\n"
        "<fileDesc><sourceDesc><p>Glossmith " GLOSSMITH_VERSION
        "</p></sourceDesc></fileDesc>\n"
        "<encodingDesc><p type=\"XCSURI\">TBXBasicXCSV02.xcs</p></encodingDesc>\n</martifHeader>\n"
        "<text>\n<body>\n");
    std::size_t id = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const FormatRow row = rowAt(i);
        if (row.translated.empty())
            continue; // a concept with one term translates nothing
        check(i, row);
        out.Ascii("<termEntry id=\"c");
        out.Number(++id);
        out.Ascii("\">\n");
        if (!row.description.empty()) {
            out.Ascii("  <descrip type=\"definition\">");
            out.XmlText(row.description);
            out.Ascii("</descrip>\n");
        }
        if (!row.level.empty()) {
            out.Ascii("  <descrip type=\"subjectField\">");
            out.XmlText(row.level);
            out.Ascii("</descrip>\n");
        }
        out.Ascii("  <langSet xml:lang=\"en\"><tig><term>");
        out.XmlText(row.english);
        out.Ascii("</term></tig></langSet>\n  <langSet xml:lang=\"");
        out.XmlText(language);
        out.Ascii("\"><tig><term>");
        out.XmlText(row.translated);
        out.Ascii("</term></tig></langSet>\n</termEntry>\n");
    }
    out.Ascii("</body>\n</text>\n</martif>\n");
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
    const RowCheck check{out.TargetPath(), format};
    // The file's own name, without its folder, for the formats that name their original.
    const std::u16string name = BaseName(out.TargetPath());
    Utf8Output text(out);
    switch (format) {
    case DictionaryFormat::Po:
        WritePo(text, name, language, count, rowAt, check);
        break;
    case DictionaryFormat::Xliff:
        WriteXliff(text, name, language, count, rowAt, check);
        break;
    case DictionaryFormat::Tmx:
        WriteTmx(text, language, count, rowAt, check);
        break;
    case DictionaryFormat::Tbx:
        WriteTbx(text, language, count, rowAt, check);
        break;
    case DictionaryFormat::Csv:
        break;
    }
    text.Flush();
}
