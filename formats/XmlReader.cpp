// XLIFF, TMX and TBX read as a stream of elements (expat), never as a tree: what is kept is
// the entry being read, so memory follows the rows, not the file.
#include <expat.h>
#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "formats/FormatEntries.h"
#include "text/FileError.h"
#include "text/InputFile.h"
#include "text/Text.h"

namespace {

std::string_view LocalName(const XML_Char* name)
{
    const std::string_view full(name);
    const std::size_t colon = full.rfind(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

std::string_view Attribute(const XML_Char** attributes, std::string_view name)
{
    for (; attributes[0]; attributes += 2)
        if (name == attributes[0])
            return attributes[1];
    return {};
}

char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A language tag names the wanted language when it is that tag or one of its regions or
// scripts ("en" is wanted by "en", "EN-us"; "eng" is not).
bool IsLanguage(std::string_view tag, std::string_view wanted)
{
    if (wanted.empty() || tag.size() < wanted.size())
        return false;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (FoldAscii(tag[i]) != FoldAscii(wanted[i]))
            return false;
    return tag.size() == wanted.size() || tag[wanted.size()] == '-' || tag[wanted.size()] == '_';
}

bool SameLanguage(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && IsLanguage(a, b);
}

void AppendCodePoint(std::string& out, unsigned long c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// An 8-bit encoding expat does not know itself (windows-1252, ISO-8859-15, ...), from the C
// library's table of it: each byte is one character or not text.
int XMLCALL OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    const iconv_t convert = ::iconv_open("UTF-32LE", name);
    if (convert == reinterpret_cast<iconv_t>(-1))
        return XML_STATUS_ERROR;
    bool singleBytes = true;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[8] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1, outLeft = sizeof out;
        ::iconv(convert, nullptr, nullptr, nullptr, nullptr);
        const bool converted = ::iconv(convert, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
        if (!converted && errno == EINVAL) {
            singleBytes = false; // a byte that begins a longer character
            break;
        }
        info->map[b] = converted && outLeft == 4 ? static_cast<int>(out[0] | out[1] << 8 | out[2] << 16) : -1;
    }
    ::iconv_close(convert);
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return singleBytes ? XML_STATUS_OK : XML_STATUS_ERROR;
}

// One language's text of a TMX unit or a TBX concept.
struct Variant {
    std::string language;
    std::string text;
    bool hasText = false;
};

class XmlEntryReader {
public:
    XmlEntryReader(InputFile& file, DictionaryFormat format, FormatEntrySink& sink)
        : m_file(file), m_format(format), m_sink(sink), m_parser(XML_ParserCreate(nullptr))
    {
        if (!m_parser)
            throw std::bad_alloc();
        // No external entity or DTD is ever fetched (expat fetches none without a handler,
        // and parameter entities stay unparsed), and no entity is declared at all: these
        // formats have no use for one, and it keeps every expansion bomb out.
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, OnStart, OnEnd);
        XML_SetCharacterDataHandler(m_parser, OnText);
        XML_SetEntityDeclHandler(m_parser, OnEntityDeclaration);
        XML_SetSkippedEntityHandler(m_parser, OnSkippedEntity);
        XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
        XML_SetUnknownEncodingHandler(m_parser, OnUnknownEncoding, nullptr);
        if (const char* language = std::getenv("GLOSSMITH_TARGET_LANGUAGE"); language && *language) {
            m_targetLanguage = language;
            m_targetChosen = true;
        }
    }
    ~XmlEntryReader() { XML_ParserFree(m_parser); }
    XmlEntryReader(const XmlEntryReader&) = delete;
    XmlEntryReader& operator=(const XmlEntryReader&) = delete;

    void ReadAll()
    {
        m_file.Rewind();
        constexpr int kBlock = 64 * 1024;
        for (;;) {
            void* buffer = XML_GetBuffer(m_parser, kBlock);
            if (!buffer)
                throw std::bad_alloc();
            const std::size_t got = m_file.Read(buffer, kBlock);
            if (XML_ParseBuffer(m_parser, static_cast<int>(got), got == 0) != XML_STATUS_OK)
                Fail();
            if (got == 0)
                break;
        }
    }

private:
    [[noreturn]] void Fail()
    {
        if (!m_stopReason.empty())
            ThrowFormatError(m_file, m_stopLine, m_stopReason);
        const XML_Error error = XML_GetErrorCode(m_parser);
        if (error == XML_ERROR_NO_MEMORY)
            throw std::bad_alloc();
        ThrowFormatError(m_file, XML_GetCurrentLineNumber(m_parser), XML_ErrorString(error));
    }

    void Stop(std::string reason)
    {
        if (!m_stopReason.empty())
            return;
        m_stopReason = std::move(reason);
        m_stopLine = XML_GetCurrentLineNumber(m_parser);
        XML_StopParser(m_parser, XML_FALSE);
    }

    static void XMLCALL OnEntityDeclaration(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                            const XML_Char*, const XML_Char*, const XML_Char*)
    {
        static_cast<XmlEntryReader*>(self)->Stop("entity declarations are not read");
    }

    // A reference that only an external DTD, never read, could define.
    static void XMLCALL OnSkippedEntity(void* self, const XML_Char* name, int)
    {
        static_cast<XmlEntryReader*>(self)->Stop("undefined entity \"" + std::string(name) + "\" (no DTD is read)");
    }

    static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<XmlEntryReader*>(self)->Start(LocalName(name), attributes);
    }

    static void XMLCALL OnEnd(void* self, const XML_Char*) { static_cast<XmlEntryReader*>(self)->End(); }

    static void XMLCALL OnText(void* self, const XML_Char* text, int size)
    {
        auto* reader = static_cast<XmlEntryReader*>(self);
        if (reader->m_pText)
            reader->Append(std::string_view(text, static_cast<std::size_t>(size)));
    }

    void Append(std::string_view text)
    {
        if (m_pText->size() + text.size() > kMaxEntryTextBytes) {
            Stop("text longer than 16 MiB");
            return;
        }
        m_pText->append(text);
    }

    std::string_view Parent() const { return m_open.empty() ? std::string_view() : m_open.back(); }

    // Text of this element and the elements in it goes to text.
    void Collect(std::string& text)
    {
        m_pText = &text;
        m_textDepth = m_open.size() + 1;
    }

    // A note of several goes on after one space.
    void CollectNote(std::string& text)
    {
        if (!text.empty())
            text += ' ';
        m_noteStart = text.size();
        Collect(text);
    }

    void Start(std::string_view name, const XML_Char** attributes)
    {
        if (m_pText) {
            // Inline markup inside a text: its own text is kept, and the entry is counted.
            if (m_format == DictionaryFormat::Xliff && name == "cp") {
                const std::string_view hex = Attribute(attributes, "hex");
                const unsigned long c = std::strtoul(std::string(hex).c_str(), nullptr, 16);
                if (!hex.empty() && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF))
                    AppendCodePoint(*m_pText, c);
            } else {
                m_entry.inlineMarkup = true;
            }
        } else if (!m_inEntry) {
            StartOutside(name, attributes);
        } else {
            switch (m_format) {
            case DictionaryFormat::Xliff:
                StartInXliff(name, attributes);
                break;
            case DictionaryFormat::Tmx:
                StartInTmx(name, attributes);
                break;
            default:
                StartInTbx(name, attributes);
                break;
            }
        }
        m_open.emplace_back(name);
    }

    void StartOutside(std::string_view name, const XML_Char** attributes)
    {
        const bool entry = m_format == DictionaryFormat::Xliff ? name == "trans-unit" || name == "unit"
                           : m_format == DictionaryFormat::Tmx ? name == "tu"
                                                               : name == "termEntry" || name == "conceptEntry";
        if (entry) {
            m_inEntry = true;
            // A catalogue's header carried over from PO is no entry.
            m_headerEntry = Attribute(attributes, "restype") == "x-gettext-domain-header";
            m_entryDepth = m_open.size() + 1;
            m_entryLine = XML_GetCurrentLineNumber(m_parser);
            m_english.clear();
            m_translated.clear();
            m_level.clear();
            m_description.clear();
            m_variantCount = 0;
            m_entry.inlineMarkup = false;
            return;
        }
        if (m_format == DictionaryFormat::Xliff && (name == "file" || name == "xliff")) {
            const std::string_view target = Attribute(attributes, name == "file" ? "target-language" : "trgLang");
            if (!target.empty())
                m_sink.NameLanguage(target);
        }
        if (m_format == DictionaryFormat::Tmx && name == "header")
            m_sourceLanguage = Attribute(attributes, "srclang");
        if (m_format == DictionaryFormat::Tbx && m_open.empty())
            m_sourceLanguage = Attribute(attributes, "xml:lang");
    }

    void StartInXliff(std::string_view name, const XML_Char** attributes)
    {
        // Sources and targets of the unit itself (1.2) or of its segments (2.x), never those
        // of alternatives offered beside it.
        const std::string_view parent = Parent();
        const bool ownText =
            (m_open.size() == m_entryDepth && parent == "trans-unit") || parent == "segment" || parent == "ignorable";
        if (ownText && name == "source")
            Collect(m_english);
        else if (ownText && name == "target")
            Collect(m_translated);
        else if (name == "note" && (parent == "trans-unit" || parent == "notes")) {
            const bool level = Attribute(attributes, "from") == "level" || Attribute(attributes, "category") == "level";
            CollectNote(level ? m_level : m_description);
        }
    }

    Variant& NewVariant(std::string_view language)
    {
        if (m_variantCount == m_variants.size())
            m_variants.emplace_back();
        Variant& variant = m_variants[m_variantCount++];
        variant.language = language;
        variant.text.clear();
        variant.hasText = false;
        return variant;
    }

    std::string_view LanguageOf(const XML_Char** attributes)
    {
        const std::string_view language = Attribute(attributes, "xml:lang");
        return language.empty() ? Attribute(attributes, "lang") : language;
    }

    void StartInTmx(std::string_view name, const XML_Char** attributes)
    {
        const std::string_view parent = Parent();
        if (name == "tuv" && parent == "tu")
            NewVariant(LanguageOf(attributes));
        else if (name == "seg" && parent == "tuv" && m_variantCount > 0 && !m_variants[m_variantCount - 1].hasText) {
            m_variants[m_variantCount - 1].hasText = true;
            Collect(m_variants[m_variantCount - 1].text);
        } else if (name == "prop" && parent == "tu" && Attribute(attributes, "type") == "x-level")
            CollectNote(m_level);
        else if (name == "note" && (parent == "tu" || parent == "tuv"))
            CollectNote(m_description);
    }

    void StartInTbx(std::string_view name, const XML_Char** attributes)
    {
        if (name == "langSet" || name == "langSec")
            NewVariant(LanguageOf(attributes));
        else if (name == "term" && m_variantCount > 0 && !m_variants[m_variantCount - 1].hasText) {
            // The first term of a language is its term; synonyms after it are not.
            m_variants[m_variantCount - 1].hasText = true;
            Collect(m_variants[m_variantCount - 1].text);
        } else if (name == "descrip" && Attribute(attributes, "type") == "subjectField")
            CollectNote(m_level);
        else if (name == "descrip" || name == "note")
            CollectNote(m_description);
    }

    void End()
    {
        if (m_pText && m_open.size() == m_textDepth) {
            // An empty note adds no space.
            if (m_noteStart != std::string::npos && m_pText->size() == m_noteStart && m_noteStart > 0)
                m_pText->pop_back();
            m_pText = nullptr;
            m_noteStart = std::string::npos;
        }
        if (m_inEntry && m_open.size() == m_entryDepth) {
            m_inEntry = false;
            FinishEntry();
        }
        m_open.pop_back();
    }

    const Variant* FindVariant(std::string_view language, bool exact, const Variant* except) const
    {
        for (std::size_t i = 0; i < m_variantCount; ++i) {
            const Variant& variant = m_variants[i];
            if (&variant != except &&
                (exact ? SameLanguage(variant.language, language) : IsLanguage(variant.language, language)))
                return &variant;
        }
        return nullptr;
    }

    // A unit or concept of several languages: English from the source language, the
    // translation from the file's target language, the first other one met unless chosen.
    void ChooseVariants()
    {
        const Variant* source = nullptr;
        if (m_format == DictionaryFormat::Tmx && m_sourceLanguage != "*all*")
            source = FindVariant(m_sourceLanguage, true, nullptr);
        if (!source)
            source = FindVariant("en", false, nullptr);
        if (!source && m_format == DictionaryFormat::Tbx)
            source = FindVariant(m_sourceLanguage, true, nullptr);
        if (!source)
            return;
        m_english = source->text;
        if (!m_targetChosen) {
            for (std::size_t i = 0; i < m_variantCount && !m_targetChosen; ++i)
                if (&m_variants[i] != source && !m_variants[i].language.empty()) {
                    m_targetLanguage = m_variants[i].language;
                    m_targetChosen = true;
                }
            if (!m_targetChosen)
                return;
        }
        const Variant* target = FindVariant(m_targetLanguage, true, source);
        if (!target)
            target = FindVariant(m_targetLanguage, false, source);
        if (target) {
            m_translated = target->text;
            m_sink.NameLanguage(target->language);
        }
    }

    void FinishEntry()
    {
        if (m_headerEntry)
            return;
        if (m_format != DictionaryFormat::Xliff)
            ChooseVariants();
        m_entry.english.clear();
        m_entry.translated.clear();
        m_entry.level.clear();
        m_entry.description.clear();
        AppendUtf8Replacing(m_entry.english, m_english);
        AppendUtf8Replacing(m_entry.translated, m_translated);
        AppendUtf8Replacing(m_entry.level, m_level);
        AppendUtf8Replacing(m_entry.description, m_description);
        m_entry.line = m_entryLine;
        m_sink.Take(m_entry);
    }

    InputFile& m_file;
    DictionaryFormat m_format;
    FormatEntrySink& m_sink;
    XML_Parser m_parser;
    std::string m_stopReason;
    std::size_t m_stopLine = 0;

    std::vector<std::string> m_open; // local names of the open elements
    std::string* m_pText = nullptr;  // where character data goes, while in a text
    std::size_t m_textDepth = 0;
    std::size_t m_noteStart = std::string::npos;

    bool m_inEntry = false;
    bool m_headerEntry = false;
    std::size_t m_entryDepth = 0, m_entryLine = 0;
    std::string m_english, m_translated, m_level, m_description;
    std::vector<Variant> m_variants;
    std::size_t m_variantCount = 0;
    std::string m_sourceLanguage, m_targetLanguage;
    bool m_targetChosen = false;
    FormatEntry m_entry;
};

} // namespace

void ReadXmlEntries(InputFile& file, DictionaryFormat format, FormatEntrySink& sink)
{
    XmlEntryReader reader(file, format, sink);
    reader.ReadAll();
}
