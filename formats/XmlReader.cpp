// XLIFF, TMX and TBX read as a stream of elements (expat), never as a tree: what is kept is
// the entry being read, so memory follows the rows, not the file.
#include <expat.h>
#include <iconv.h>
#include <strings.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/FormatEntries.h"
#include "text/FileError.h"
#include "text/InputFile.h"
#include "text/Text.h"
#include "text/WorkerThreads.h"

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

// What a part of a file read on its own needs to know of what came before it.
struct XmlContext {
    std::string sourceLanguage, targetLanguage;
    bool targetChosen = false;
    std::size_t linesBefore = 0;
    std::size_t depth = 0; // of the elements open where the run starts
};

// Elements nested deeper are refused: expat keeps every open element.
constexpr std::size_t kMaxDepth = 1024;
// Bytes the parser may hold back at once, unparsed: expat keeps a whole tag (its attribute
// values), comment or instruction until its end comes.
constexpr std::size_t kMaxHeldBytes = 16u << 20;

class XmlEntryReader {
public:
    XmlEntryReader(const InputFile& file, DictionaryFormat format, FormatEntrySink& sink)
        : m_file(file), m_format(format), m_pSink(&sink), m_parser(XML_ParserCreate(nullptr))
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
        XML_SetXmlDeclHandler(m_parser, OnDeclaration);
        if (const char* language = std::getenv("GLOSSMITH_TARGET_LANGUAGE"); language && *language) {
            m_targetLanguage = language;
            m_targetChosen = true;
        }
    }
    // A run of whole entries inside an element of its own (the first one started), read as
    // if it stood where it came from.
    XmlEntryReader(const InputFile& file, DictionaryFormat format, FormatEntrySink& sink, const XmlContext& context)
        : XmlEntryReader(file, format, sink)
    {
        m_wrapped = true;
        m_sourceLanguage = context.sourceLanguage;
        m_targetLanguage = context.targetLanguage;
        m_targetChosen = context.targetChosen;
        m_linesBefore = context.linesBefore;
        // The wrapper stands for the elements open around the run.
        m_depthBefore = context.depth > 0 ? context.depth - 1 : 0;
    }
    ~XmlEntryReader() { XML_ParserFree(m_parser); }
    XmlEntryReader(const XmlEntryReader&) = delete;
    XmlEntryReader& operator=(const XmlEntryReader&) = delete;

    void Feed(std::string_view bytes, bool last)
    {
        if (!m_markSeen && !bytes.empty()) {
            m_markSeen = true;
            m_mark = bytes.starts_with("\xEF\xBB\xBF")                                ? Mark::Utf8
                     : bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ? Mark::Utf16
                                                                                      : Mark::None;
        }
        constexpr std::size_t kMost = 1u << 30;
        while (bytes.size() > kMost) {
            if (XML_Parse(m_parser, bytes.data(), static_cast<int>(kMost), XML_FALSE) != XML_STATUS_OK)
                Fail();
            bytes.remove_prefix(kMost);
        }
        if (XML_Parse(m_parser, bytes.data(), static_cast<int>(bytes.size()), last) != XML_STATUS_OK)
            Fail();
        m_fed += bytes.size();
        // Where the parser is: what comes after it is held back.
        const XML_Index parsed = XML_GetCurrentByteIndex(m_parser);
        if (!last && parsed >= 0 && m_fed - static_cast<std::uint64_t>(parsed) > kMaxHeldBytes)
            ThrowFormatError(m_file, XML_GetCurrentLineNumber(m_parser) + m_linesBefore,
                             "a tag, comment or instruction longer than 16 MiB");
    }

    void UseSink(FormatEntrySink& sink) { m_pSink = &sink; }
    // Lines of the file the parser is not given, counted in every line it names after them.
    void SkipLines(std::size_t lines) { m_linesBefore += lines; }
    // Between entries, inside the root and in no text: where a run of entries may be left
    // to a reader of its own.
    bool BetweenEntries() const { return !m_inEntry && !m_pText && !m_open.empty(); }
    bool NeedsEntries() const { return m_format != DictionaryFormat::Xliff && !m_targetChosen; }
    XmlContext Context(std::size_t linesBefore) const
    {
        return {m_sourceLanguage, m_targetLanguage, m_targetChosen, linesBefore, m_open.size()};
    }

private:
    [[noreturn]] void Fail()
    {
        if (!m_stopReason.empty())
            ThrowFormatError(m_file, m_stopLine, m_stopReason);
        const std::size_t line = XML_GetCurrentLineNumber(m_parser) + m_linesBefore;
        const XML_Error error = XML_GetErrorCode(m_parser);
        if (error == XML_ERROR_NO_MEMORY)
            throw std::bad_alloc();
        ThrowFormatError(m_file, line, XML_ErrorString(error));
    }

    void Stop(std::string reason)
    {
        if (!m_stopReason.empty())
            return;
        m_stopReason = std::move(reason);
        m_stopLine = XML_GetCurrentLineNumber(m_parser) + m_linesBefore;
        XML_StopParser(m_parser, XML_FALSE);
    }

    // A mark and a declaration that name different encodings are an error in XML: expat
    // says so of a UTF-16 mark, but would read a UTF-8 one as the 8-bit encoding declared.
    static void XMLCALL OnDeclaration(void* self, const XML_Char*, const XML_Char* encoding, int)
    {
        auto* reader = static_cast<XmlEntryReader*>(self);
        if (!encoding || reader->m_mark == Mark::None)
            return;
        if (reader->m_mark == Mark::Utf8 ? ::strcasecmp(encoding, "UTF-8") != 0
                                         : ::strncasecmp(encoding, "UTF-16", 6) != 0)
            reader->Stop(XML_ErrorString(XML_ERROR_INCORRECT_ENCODING));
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
        if (m_open.size() + m_depthBefore >= kMaxDepth) {
            Stop("elements nested deeper than " + std::to_string(kMaxDepth));
            m_open.emplace_back(name); // its end may come in the same call
            return;
        }
        if (m_wrapped && m_open.empty()) {
            m_open.emplace_back(name);
            return;
        }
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
            m_entryLine = XML_GetCurrentLineNumber(m_parser) + m_linesBefore;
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
                m_pSink->NameLanguage(target);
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
            m_pSink->NameLanguage(target->language);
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
        m_pSink->Take(m_entry);
    }

    const InputFile& m_file;
    DictionaryFormat m_format;
    FormatEntrySink* m_pSink;
    bool m_wrapped = false;
    std::size_t m_linesBefore = 0;
    XML_Parser m_parser;
    std::string m_stopReason;
    std::size_t m_stopLine = 0;
    enum class Mark { None, Utf8, Utf16 } m_mark = Mark::None;
    bool m_markSeen = false;

    std::vector<std::string> m_open; // local names of the open elements
    std::size_t m_depthBefore = 0;   // elements open around a run, beside its wrapper
    std::uint64_t m_fed = 0;         // bytes given to the parser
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

// The first '>', '"' or '\'' in bytes at or after from, or bytes.size(): what ends a tag or
// begins a quoted value in it.
std::size_t FindTagMark(std::string_view bytes, std::size_t from)
{
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
#if defined(__SSE2__)
    const __m128i greater = _mm_set1_epi8('>'), quote = _mm_set1_epi8('"'), apostrophe = _mm_set1_epi8('\'');
    for (; from + 16 <= size; from += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        const __m128i marks =
            _mm_or_si128(_mm_cmpeq_epi8(block, greater),
                         _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, apostrophe)));
        if (const int found = _mm_movemask_epi8(marks))
            return from + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(found)));
    }
#endif
    for (; from < size; ++from)
        if (data[from] == '>' || data[from] == '"' || data[from] == '\'')
            return from;
    return size;
}

// The first c in bytes at or after from, or bytes.size(). Tags are a few bytes apart: sixteen
// bytes at a time inline beat a call for each.
std::size_t FindByteIn(std::string_view bytes, std::size_t from, char c)
{
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    for (; from + 16 <= size; from += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        if (const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)))
            return from + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(found)));
    }
#endif
    for (; from < size; ++from)
        if (data[from] == c)
            return from;
    return size;
}

// Whether the bytes at `at` from `from` on are those of name; names are short, so a loop.
bool SameBytes(const char* at, std::string_view name, std::size_t from)
{
    for (std::size_t i = from; i < name.size(); ++i)
        if (at[i] != name[i])
            return false;
    return true;
}

bool IsNameEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/';
}

// Line breaks as expat counts them: LF, CR LF and a CR alone.
std::size_t CountLineBreaks(std::string_view bytes)
{
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t feeds = 0, i = 0;
    bool returns = false;
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n'), ret = _mm_set1_epi8('\r');
    __m128i anyReturn = _mm_setzero_si128();
    while (i + 16 <= size) {
        // Each lane counts its line feeds (a match is -1) for up to 255 blocks, then the
        // lanes are summed.
        __m128i counts = _mm_setzero_si128();
        for (std::size_t blocks = 0; blocks < 255 && i + 16 <= size; ++blocks, i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(block, feed));
            anyReturn = _mm_or_si128(anyReturn, _mm_cmpeq_epi8(block, ret));
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        feeds += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    }
    returns = _mm_movemask_epi8(anyReturn) != 0;
#endif
    for (; i < size; ++i) {
        feeds += data[i] == '\n';
        returns = returns || data[i] == '\r';
    }
    if (!returns)
        return feeds;
    std::size_t lines = 0;
    for (std::size_t j = 0; j < size; ++j)
        if (data[j] == '\n' || (data[j] == '\r' && (j + 1 == size || data[j + 1] != '\n')))
            ++lines;
    return lines;
}

bool ContainsNoCase(std::string_view text, std::string_view part)
{
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
        std::size_t j = 0;
        while (j < part.size() && FoldAscii(text[i + j]) == FoldAscii(part[j]))
            ++j;
        if (j == part.size())
            return true;
    }
    return false;
}

// One part of the file: the rows it gives go to the run of its slot.
struct XmlPart {
    XmlPart(const InputFile& file, FormatRunTaker& taker, std::size_t slot) : m_file(file), m_taker(taker), m_slot(slot)
    {}

    void Reset()
    {
        sink.emplace(m_file, m_noWarning, m_taker, m_slot);
        block.reset();
        units = {};
        error = nullptr;
        parse = false;
        bytesRead = 0;
    }

    std::optional<FormatEntrySink> sink;
    std::shared_ptr<const std::string> block; // what units lie in, kept while the part needs them
    std::string_view units;                   // whole entries for a reader of their own
    XmlContext context;
    bool parse = false;
    std::uint64_t bytesRead = 0; // of the file, when the part was cut
    std::exception_ptr error;

private:
    const InputFile& m_file;
    FormatRunTaker& m_taker;
    std::size_t m_slot;
    FormatWarning m_noWarning;
};

// Runs of whole entries are read on worker threads, each by a parser of its own inside an
// element standing for the ones around them; the rest of the file goes through one parser,
// which sees the line breaks of the runs instead of the runs themselves, so it still checks
// the whole document and counts its lines. Where a cut could fall wrongly (a comment, CDATA
// section or processing instruction among the entries, an entry inside one, an encoding
// not built on ASCII), the rest of the file goes through the one parser.
class XmlChunkedReader {
public:
    XmlChunkedReader(InputFile& file, DictionaryFormat format, FormatRunTaker& taker, FormatEntrySink& sink)
        : m_file(file), m_format(format), m_taker(taker), m_sink(sink), m_main(file, format, sink)
    {
        if (format == DictionaryFormat::Xliff)
            m_names = {"trans-unit", "unit"};
        else if (format == DictionaryFormat::Tmx)
            m_names = {"tu"};
        else
            m_names = {"termEntry", "conceptEntry"};
#if defined(__SSE2__)
        for (std::size_t k = 0; k < 2; ++k) {
            const std::string_view entry = m_names[std::min(k, m_names.size() - 1)];
            m_first0[k] = _mm_set1_epi8(entry[0]);
            m_first1[k] = _mm_set1_epi8(entry[1]);
        }
#endif
        for (const std::string_view name : m_names) {
            m_longestName = std::max(m_longestName, name.size());
            NamePrefix prefix{name, 0, 0};
            const std::size_t size = std::min<std::size_t>(name.size(), 8);
            std::memcpy(&prefix.bytes, name.data(), size);
            std::memset(&prefix.mask, 0xFF, size);
            m_prefixes.push_back(prefix);
        }
    }

    void Read()
    {
        m_file.Rewind();
        // Runs end in file order while their parses end in any: without slots to spare
        // beside the workers', one slow run would keep the others waiting.
        const unsigned threads = ParsingThreadCount();
        const std::size_t slots = std::max<std::size_t>(16, 2 * std::size_t(threads));
        std::vector<std::unique_ptr<XmlPart>> parts;
        for (std::size_t i = 0; i < slots; ++i)
            parts.push_back(std::make_unique<XmlPart>(m_file, m_taker, i));
        m_taker.Open(slots);
        // With a dozen workers or more, the thread that both cuts the file (a scan of every
        // byte) and takes the pieces into the dictionary is what the read waits for: the cuts
        // then get a thread of their own, and two workers fewer leave the two their cores.
        // With fewer, the workers are the limit, and one more thread only takes their time.
        const bool cutsApart = threads >= 12;
        const auto run = cutsApart ? OrderedPipeline::RunReadingAhead : OrderedPipeline::Run;
        run(
            cutsApart ? threads - 2 : threads, slots, [&](std::size_t slot) { return Produce(*parts[slot]); },
            [&](std::size_t slot) { Work(*parts[slot]); }, [&](std::size_t slot) { Consume(slot, *parts[slot]); });
    }

private:
    static constexpr std::size_t kBlock = 1u << 20;
    static constexpr std::size_t kBufferBytes = 3 * kBlock;
    static constexpr std::size_t kMostSought = 16 * kBlock;

    // What was read and not yet cut, and a little before it.
    std::string& Buffer() const
    {
        return *m_block;
    }

    // Reads a block more. Runs under way look into the buffer, so it never moves: when it is
    // full, what it holds goes on in a new one (at the same offsets), the old one staying as
    // long as a run needs it.
    bool More()
    {
        if (m_eof)
            return false;
        const std::size_t old = Buffer().size();
        if (old + kBlock > Buffer().capacity())
            m_block = NewBlock(0, std::max(2 * old, kBufferBytes));
        Buffer().resize(old + kBlock);
        const std::size_t got = m_file.ReadFull(Buffer().data() + old, kBlock);
        Buffer().resize(old + got);
        m_eof = got < kBlock;
        return got > 0;
    }

    // A buffer of room for at least `room` bytes holding what the current one holds from `from`.
    std::shared_ptr<std::string> NewBlock(std::size_t from, std::size_t room) const
    {
        auto block = std::make_shared<std::string>();
        block->reserve(room);
        block->assign(Buffer(), from);
        return block;
    }

    // A block more while looking for where a run may end, but never far past what the one
    // parser has had: an entry (a text, a tag) longer than that is left to it, which refuses
    // what is too long without holding all of it.
    bool MoreInReach()
    {
        return Buffer().size() - m_pos < kMostSought && More();
    }

    bool Have(std::size_t end)
    {
        while (Buffer().size() < end)
            if (!MoreInReach())
                return false;
        return true;
    }

    std::size_t FindByte(std::size_t from, char c)
    {
        for (;;) {
            const std::size_t at = FindByteIn(Buffer(), from, c);
            if (at < Buffer().size())
                return at;
            from = std::max(from, Buffer().size());
            if (!MoreInReach())
                return std::string::npos;
        }
    }

    // The entry name that begins at i (after '<' or "</"), or "".
    std::string_view NameAt(std::size_t i)
    {
        if (Have(i + std::max<std::size_t>(m_longestName + 1, 8))) {
            // Every name fits: its first eight bytes compared at once, most tags failing there.
            const char* at = Buffer().data() + i;
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            for (const NamePrefix& name : m_prefixes)
                if ((word & name.mask) == name.bytes && SameBytes(at, name.name, 8) && IsNameEnd(at[name.name.size()]))
                    return name.name;
            return {};
        }
        for (const std::string_view name : m_names)
            if (Have(i + name.size() + 1) && std::string_view(Buffer()).substr(i, name.size()) == name &&
                IsNameEnd(Buffer()[i + name.size()]))
                return name;
        return {};
    }

    // The end of the tag that begins at i, past quoted values; npos at the file's end.
    std::size_t TagEnd(std::size_t i)
    {
        for (;;) {
            i = FindTagMark(Buffer(), i);
            if (i == Buffer().size()) {
                if (!MoreInReach())
                    return std::string::npos;
                continue;
            }
            const char c = Buffer()[i];
            if (c == '>')
                return i + 1;
            // A quoted value, to its closing quote.
            i = FindByte(i + 1, c);
            if (i == std::string::npos)
                return i;
            ++i;
        }
    }

    // The next '<' inside the entry `name` that may be one of what EntryEnd looks for: its
    // end tag, a comment, CDATA or an instruction, an entry inside it. Sixteen bytes at a
    // time, a '<' kept only when what follows it (after "</" for the end) begins with the
    // first two bytes of such a name and has a byte that may end a name where the name
    // ends; near the end of what is read every '<' is kept.
    std::size_t FindMark(std::size_t from, std::string_view name)
    {
#if defined(__SSE2__)
        const std::string& buffer = Buffer();
        const char* data = buffer.data();
        const __m128i less = _mm_set1_epi8('<'), slash = _mm_set1_epi8('/'), bang = _mm_set1_epi8('!'),
                      question = _mm_set1_epi8('?'), greater = _mm_set1_epi8('>'), space = _mm_set1_epi8(' ');
        const std::size_t own = name.data() == m_names[0].data() ? 0 : 1;
        const std::size_t last = m_names.size() - 1;
        const auto at = [data](std::size_t i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)); };
        // White space, '>' or '/' (and the other controls: more is kept, never less).
        const auto mayEnd = [&](__m128i b) {
            return _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(b, space), b),
                                _mm_or_si128(_mm_cmpeq_epi8(b, greater), _mm_cmpeq_epi8(b, slash)));
        };
        for (; from + 18 + m_longestName <= buffer.size(); from += 16) {
            const __m128i b0 = at(from), b1 = at(from + 1), b2 = at(from + 2), b3 = at(from + 3);
            __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(b1, bang), _mm_cmpeq_epi8(b1, question));
            const __m128i endTag =
                _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(b1, slash), _mm_cmpeq_epi8(b2, m_first0[own])),
                              _mm_cmpeq_epi8(b3, m_first1[own]));
            marks = _mm_or_si128(marks, _mm_and_si128(endTag, mayEnd(at(from + 2 + m_names[own].size()))));
            for (std::size_t k = 0; k <= last; ++k) {
                const __m128i entry = _mm_and_si128(_mm_cmpeq_epi8(b1, m_first0[k]), _mm_cmpeq_epi8(b2, m_first1[k]));
                marks = _mm_or_si128(marks, _mm_and_si128(entry, mayEnd(at(from + 1 + m_names[k].size()))));
            }
            if (const int found = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(b0, less), marks)))
                return from + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(found)));
        }
#endif
        return FindByte(from, '<');
    }

    // The next '<' of an entry from `from`; npos when there is none, or when a comment,
    // CDATA section or processing instruction comes first.
    std::size_t NextEntry(std::size_t from, bool inProlog = false)
    {
        for (std::size_t i = from;; ++i) {
            i = FindByte(i, '<');
            if (i == std::string::npos || !Have(i + 2))
                return std::string::npos;
            const char next = Buffer()[i + 1];
            if ((next == '!' || next == '?') && !inProlog)
                return std::string::npos;
            if (!NameAt(i + 1).empty())
                return i;
        }
    }

    // The end of the entry that begins at start; npos when it has no end in the file or
    // holds what makes its end unsure (a nested entry, a comment, CDATA, an instruction).
    std::size_t EntryEnd(std::size_t start)
    {
        const std::string_view name = NameAt(start + 1);
        std::size_t end = TagEnd(start);
        if (end == std::string::npos || Buffer()[end - 2] == '/')
            return end;
        for (std::size_t i = end;; ++i) {
            i = FindMark(i, name);
            if (i == std::string::npos || !Have(i + 2))
                return std::string::npos;
            const char next = Buffer()[i + 1];
            if (next == '/') {
                if (NameAt(i + 2).data() == name.data())
                    return TagEnd(i);
            } else if (next == '!' || next == '?' || !NameAt(i + 1).empty()) {
                return std::string::npos;
            }
        }
    }

    // What comes before the first entry: the XML declaration and a DOCTYPE without an
    // internal subset are copied before each run, so that its parser reads as the whole
    // file's does (encoding, standalone, undefined entities); anything else that could hide
    // an entry's name keeps the file on the one parser.
    bool ReadProlog(std::string_view header)
    {
        if (header.size() >= 2 &&
            (header[0] == '\0' || header[1] == '\0' || static_cast<unsigned char>(header[0]) >= 0xFE))
            return false;
        std::size_t i = header.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
        std::string prefix;
        if (header.substr(i, 5) == "<?xml") {
            const std::size_t end = header.find("?>", i);
            if (end == std::string_view::npos)
                return false;
            const std::string_view declaration = header.substr(i, end + 2 - i);
            for (const std::string_view wide : {"16", "32", "ucs", "utf-7", "ebcdic"})
                if (ContainsNoCase(declaration, wide))
                    return false;
            prefix = declaration;
            i = end + 2;
        }
        for (;; ++i) {
            i = header.find('<', i);
            if (i == std::string_view::npos)
                break;
            if (header.substr(i, 9) == "<!DOCTYPE") {
                std::size_t end = i;
                char quote = 0;
                for (; end < header.size(); ++end) {
                    const char c = header[end];
                    if (quote)
                        quote = c == quote ? 0 : quote;
                    else if (c == '"' || c == '\'')
                        quote = c;
                    else if (c == '[')
                        return false;
                    else if (c == '>')
                        break;
                }
                if (end == header.size())
                    return false;
                prefix += header.substr(i, end + 1 - i);
                i = end;
            } else if (i + 1 < header.size() && (header[i + 1] == '!' || header[i + 1] == '?')) {
                return false;
            }
        }
        for (char& c : prefix)
            if (c == '\r' || c == '\n')
                c = ' ';
        m_prefix = prefix + "<w>";
        return true;
    }

    // Gives the one parser bytes of the file, and counts their lines.
    void FeedMain(std::size_t end)
    {
        const std::string_view bytes = std::string_view(Buffer()).substr(m_pos, end - m_pos);
        m_main.Feed(bytes, false);
        m_lines += CountLineBreaks(bytes);
        m_pos = end;
    }

    // A block at a time, so that the rows of one part stay few.
    void FeedRest()
    {
        FeedMain(Buffer().size());
        if (!More()) {
            m_main.Feed({}, true);
            m_done = true;
        }
    }

    bool Produce(XmlPart& part)
    {
        if (m_done)
            return false;
        part.Reset();
        m_main.UseSink(*part.sink);
        try {
            // What was read and not yet cut is moved to the front now and then, seldom
            // enough that little of the file is moved.
            if (m_pos > 2 * kBlock) {
                m_block = NewBlock(m_pos, kBufferBytes);
                m_pos = 0;
            }
            if (!m_oneParser)
                ProduceEntries(part);
            if (m_oneParser)
                FeedRest();
        } catch (...) {
            // The fault lies before the part's run, whose rows come after it.
            part.error = std::current_exception();
            part.parse = false;
            m_done = true;
        }
        part.bytesRead = m_file.Consumed() - (Buffer().size() - m_pos);
        return true;
    }

    void ProduceEntries(XmlPart& part)
    {
        // The prolog may hold a declaration and a DOCTYPE; what it holds is checked once
        // the first entry is found.
        const std::size_t start = NextEntry(m_pos, !m_prologRead);
        if (start == std::string::npos) {
            m_oneParser = true;
            return;
        }
        if (!m_prologRead) {
            m_prologRead = true;
            if (!ReadProlog(std::string_view(Buffer()).substr(0, start))) {
                m_oneParser = true;
                return;
            }
        }
        FeedMain(start);
        const std::size_t firstEnd = EntryEnd(start);
        if (firstEnd == std::string::npos || !m_main.BetweenEntries()) {
            m_oneParser = true;
            return;
        }
        // Runs of 128 KiB: the runs under way, their buffers and their pieces then cost less
        // memory beside the dictionary than the CSV's blocks, and each run's bytes stay in
        // its thread's cache.
        const std::size_t most = LineBlockUnits(kBlock / 8);
        if (m_main.NeedsEntries()) {
            // Which language the translations are in is told by the first entries.
            FeedMain(firstEnd);
            while (m_main.NeedsEntries() && m_pos - start < most) {
                const std::size_t next = NextEntry(m_pos);
                const std::size_t end = next == std::string::npos ? next : EntryEnd(next);
                if (end == std::string::npos)
                    return;
                FeedMain(next);
                if (!m_main.BetweenEntries())
                    return;
                FeedMain(end);
            }
            return;
        }
        std::size_t end = firstEnd;
        while (end - start < most) {
            std::size_t next = end;
            while (Have(next + 1) && (Buffer()[next] == ' ' || Buffer()[next] == '\t' || Buffer()[next] == '\r' ||
                                      Buffer()[next] == '\n'))
                ++next;
            if (!Have(next + 2) || Buffer()[next] != '<' || NameAt(next + 1).empty())
                break;
            const std::size_t nextEnd = EntryEnd(next);
            if (nextEnd == std::string::npos)
                break;
            end = nextEnd;
        }
        const std::string_view units = std::string_view(Buffer()).substr(start, end - start);
        part.context = m_main.Context(m_lines);
        part.block = m_block;
        part.units = units;
        part.parse = true;
        // The one parser sees the run as one space (white space between its elements is all
        // it is to that parser), which also ends whatever it held back of the bytes before, so
        // that a fault there is told with its own line; the run's lines are added to the
        // lines it counts from then on.
        const std::size_t lines = CountLineBreaks(units);
        m_main.Feed(" ", false);
        m_main.SkipLines(lines);
        m_lines += lines;
        m_pos = end;
    }

    void Work(XmlPart& part)
    {
        if (!part.parse)
            return;
        try {
            XmlEntryReader reader(m_file, m_format, *part.sink, part.context);
            reader.Feed(m_prefix, false);
            reader.Feed(part.units, false);
            reader.Feed("</w>", true);
        } catch (...) {
            part.error = std::current_exception();
        }
    }

    void Consume(std::size_t slot, XmlPart& part)
    {
        m_taker.Done(slot, part.bytesRead);
        m_sink.Absorb(*part.sink);
        if (part.error)
            std::rethrow_exception(part.error);
    }

    InputFile& m_file;
    DictionaryFormat m_format;
    FormatRunTaker& m_taker;
    FormatEntrySink& m_sink;
    XmlEntryReader m_main;
    std::vector<std::string_view> m_names;
    struct NamePrefix {
        std::string_view name;
        std::uint64_t bytes, mask; // the name's first eight bytes (or fewer) as they lie in memory
    };
    std::vector<NamePrefix> m_prefixes;
#if defined(__SSE2__)
    __m128i m_first0[2], m_first1[2]; // the first two bytes of each entry name, in every lane
#endif
    std::size_t m_longestName = 0;
    std::shared_ptr<std::string> m_block = std::make_shared<std::string>();
    std::size_t m_pos = 0;
    std::size_t m_lines = 0;
    std::string m_prefix;
    bool m_eof = false, m_done = false, m_oneParser = false, m_prologRead = false;
};

} // namespace

void ReadXmlEntries(InputFile& file, DictionaryFormat format, FormatRunTaker& taker, FormatEntrySink& sink)
{
    XmlChunkedReader(file, format, taker, sink).Read();
}
