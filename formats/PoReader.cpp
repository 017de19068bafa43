// A gettext catalogue read with gettext's own parser (libgettextpo). The parser reads only
// from a named file, so the bytes come through InputFile (its rules for what is readable and
// for a file that changes) in pieces of whole entries, each copied to an in-memory file that
// the parser opens as /dev/fd/N; a large catalogue never lives in the parser at once.
#include <gettext-po.h>
#include <iconv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "formats/FormatEntries.h"
#include "text/FileError.h"
#include "text/InputFile.h"
#include "text/Text.h"

namespace {

// The parser keeps its error handler in process-wide state while it reads.
std::mutex g_parserMutex;

struct ParserProblem {
    bool failed = false;
    std::size_t line = 0;
    std::string reason;
};
ParserProblem* g_pProblem = nullptr;

void OnParserError(int severity, po_message_t, const char*, std::size_t lineno, std::size_t, int, const char* text)
{
    // Warnings (an unusual charset name, say) are the parser's opinion; the charset is
    // checked below when the texts are converted.
    if (severity == PO_SEVERITY_WARNING || !g_pProblem || g_pProblem->failed)
        return;
    g_pProblem->failed = true;
    g_pProblem->line = lineno == static_cast<std::size_t>(-1) ? 0 : lineno;
    std::string reason = text ? text : "syntax error";
    reason.erase(reason.find_last_not_of("\r\n") + 1);
    const std::size_t newline = reason.find('\n');
    if (newline != std::string::npos)
        reason.resize(newline);
    g_pProblem->reason = reason;
}

void OnParserError2(int severity, po_message_t message1, const char* filename1, std::size_t lineno1,
                    std::size_t column1, int multiline1, const char* text1, po_message_t, const char*, std::size_t,
                    std::size_t, int, const char*)
{
    OnParserError(severity, message1, filename1, lineno1, column1, multiline1, text1);
}

const po_xerror_handler kErrorHandler = {OnParserError, OnParserError2};

struct PoFileDeleter {
    void operator()(po_file* file) const { po_file_free(file); }
};
using PoFile = std::unique_ptr<po_file, PoFileDeleter>;

struct PoIteratorDeleter {
    void operator()(po_message_iterator_t iterator) const { po_message_iterator_free(iterator); }
};

bool IsUtf8Name(std::string_view charset)
{
    std::string folded;
    for (const char c : charset)
        if (c != '-' && c != '_')
            folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    // "CHARSET" is the placeholder of a template nobody filled in.
    return folded.empty() || folded == "UTF8" || folded == "CHARSET";
}

// The texts of a catalogue in its header's charset, to UTF-16.
class CharsetDecoder {
public:
    CharsetDecoder(const InputFile& file, std::string charset) : m_charset(std::move(charset))
    {
        if (IsUtf8Name(m_charset))
            return;
        m_iconv = ::iconv_open("UTF-16LE", m_charset.c_str());
        if (m_iconv == reinterpret_cast<iconv_t>(-1))
            ThrowFormatError(file, 0, "unknown charset \"" + m_charset + "\" in the header");
    }
    ~CharsetDecoder()
    {
        if (m_iconv != reinterpret_cast<iconv_t>(-1))
            ::iconv_close(m_iconv);
    }
    CharsetDecoder(const CharsetDecoder&) = delete;
    CharsetDecoder& operator=(const CharsetDecoder&) = delete;

    const std::string& Charset() const { return m_charset; }

    /// False when bytes are no text of the charset.
    bool Decode(const char* bytes, std::u16string& out)
    {
        out.clear();
        if (!bytes)
            return true;
        const std::string_view in(bytes);
        if (m_iconv == reinterpret_cast<iconv_t>(-1)) {
            // The parser has already refused invalid UTF-8 in a UTF-8 catalogue.
            AppendUtf8Replacing(out, in);
            return true;
        }
        ::iconv(m_iconv, nullptr, nullptr, nullptr, nullptr);
        m_buffer.resize(in.size() * 4 + 4);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = m_buffer.data();
        std::size_t outLeft = m_buffer.size();
        if (::iconv(m_iconv, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return false;
        const std::size_t bytesOut = m_buffer.size() - outLeft;
        out.resize(bytesOut / 2);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<char16_t>(static_cast<unsigned char>(m_buffer[2 * i]) |
                                           static_cast<unsigned char>(m_buffer[2 * i + 1]) << 8);
        return true;
    }

private:
    std::string m_charset;
    iconv_t m_iconv = reinterpret_cast<iconv_t>(-1);
    std::string m_buffer;
};

std::string HeaderCharset(const char* header)
{
    if (!header)
        return {};
    const std::unique_ptr<char, decltype(&std::free)> contentType(po_header_field(header, "Content-Type"), &std::free);
    if (!contentType)
        return {};
    const std::string_view value(contentType.get());
    const std::size_t at = value.find("charset=");
    if (at == std::string_view::npos)
        return {};
    std::string_view charset = value.substr(at + 8);
    const std::size_t end = charset.find_first_of(" \t;\r\n");
    return std::string(charset.substr(0, end));
}

// Which keyword a line starts with, obsolete entries ("#~ ") included.
enum class Keyword { None, Comment, Context, Id, Plural, String };

Keyword KeywordOf(std::string_view line)
{
    if (line.starts_with("#~") && !line.starts_with("#~|")) {
        line.remove_prefix(2);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
    } else if (line.starts_with("#")) {
        return Keyword::Comment;
    }
    if (line.starts_with("msgctxt"))
        return Keyword::Context;
    if (line.starts_with("msgid_plural"))
        return Keyword::Plural;
    if (line.starts_with("msgid"))
        return Keyword::Id;
    if (line.starts_with("msgstr"))
        return Keyword::String;
    return Keyword::None;
}

// Pieces of about this many bytes go to the parser at a time.
constexpr std::size_t kPieceBytes = 256u << 10;

class PoPieceReader {
public:
    PoPieceReader(InputFile& file, FormatEntrySink& sink) : m_file(file), m_sink(sink)
    {
        m_memory = ::memfd_create("glossmith-po", MFD_CLOEXEC);
        if (m_memory < 0)
            throw FileError::FromErrno(file.Path(), errno);
    }
    ~PoPieceReader() { ::close(m_memory); }
    PoPieceReader(const PoPieceReader&) = delete;
    PoPieceReader& operator=(const PoPieceReader&) = delete;

    void ReadAll()
    {
        std::vector<char> block(64 * 1024);
        bool first = true;
        std::size_t scan = 0; // where the next line to look at starts in m_piece
        for (;;) {
            const std::size_t got = m_file.Read(block.data(), block.size());
            if (got == 0)
                break;
            m_piece.append(block.data(), got);
            if (first && m_piece.size() >= 3) {
                // The parser does not know the UTF-8 mark.
                if (m_piece.starts_with("\xEF\xBB\xBF"))
                    m_piece.erase(0, 3);
                first = false;
            }
            for (;;) {
                const std::size_t newline = m_piece.find('\n', scan);
                if (newline == std::string::npos)
                    break;
                LookAtLine(scan, newline + 1);
                scan = newline + 1;
                if (m_piece.size() - m_splitAt > kMaxEntryTextBytes * 4 && m_splitAt == 0)
                    ThrowFormatError(m_file, m_pieceFirstLine, "entry longer than 64 MiB");
                if (m_splitAt > 0) {
                    Parse(std::string_view(m_piece).substr(0, m_splitAt), false);
                    m_piece.erase(0, m_splitAt);
                    scan -= m_splitAt;
                    m_pieceFirstLine = m_splitLine;
                    m_splitAt = 0;
                }
            }
            if (m_piece.size() - scan > kMaxEntryTextBytes * 4)
                ThrowFormatError(m_file, m_lines + 1, "line longer than 64 MiB");
        }
        if (first && m_piece.starts_with("\xEF\xBB\xBF"))
            m_piece.erase(0, 3);
        if (scan < m_piece.size())
            LookAtLine(scan, m_piece.size());
        Parse(m_piece, true);
    }

private:
    void LookAtLine(std::size_t begin, std::size_t end)
    {
        ++m_lines;
        const Keyword keyword =
            KeywordOf(std::string_view(m_piece).substr(begin, std::min<std::size_t>(end - begin, 32)));
        // A piece may end before a comment or keyword that starts an entry once a msgstr has
        // ended the one before.
        const bool startsEntry = keyword == Keyword::Comment || keyword == Keyword::Context || keyword == Keyword::Id;
        if (startsEntry && m_lastKeyword == Keyword::String && begin >= kPieceBytes) {
            m_splitAt = begin;
            m_splitLine = m_lines;
        }
        if (keyword == Keyword::Id)
            m_idLines.push_back(m_lines);
        if (keyword != Keyword::None && keyword != Keyword::Comment)
            m_lastKeyword = keyword;
    }

    void Parse(std::string_view piece, bool last)
    {
        // Later pieces get the catalogue's charset in a header of their own, so that the
        // parser splits their characters as it did the first piece's.
        std::string prelude;
        if (m_decoder && !IsUtf8Name(m_decoder->Charset()))
            prelude = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=" + m_decoder->Charset() + "\\n\"\n\n";
        const std::size_t preludeLines = prelude.empty() ? 0 : 3;
        WriteMemory(prelude, piece);

        std::vector<std::size_t> idLines;
        const std::size_t entryIds = last ? m_idLines.size() : CountIdsBefore(m_splitLine);
        idLines.assign(m_idLines.begin(), m_idLines.begin() + static_cast<std::ptrdiff_t>(entryIds));
        m_idLines.erase(m_idLines.begin(), m_idLines.begin() + static_cast<std::ptrdiff_t>(entryIds));

        const std::string path = "/dev/fd/" + std::to_string(m_memory);
        PoFile catalogue;
        {
            const std::lock_guard lock(g_parserMutex);
            ParserProblem problem;
            g_pProblem = &problem;
            catalogue.reset(po_file_read(path.c_str(), &kErrorHandler));
            g_pProblem = nullptr;
            if (problem.failed) {
                const std::size_t line =
                    problem.line > preludeLines ? m_pieceFirstLine + problem.line - preludeLines - 1 : 0;
                ThrowFormatError(m_file, line, problem.reason);
            }
        }
        if (!catalogue)
            throw FileError::FromErrno(m_file.Path(), errno);
        if (!m_decoder) {
            const char* header = po_file_domain_header(catalogue.get(), nullptr);
            m_decoder.emplace(m_file, HeaderCharset(header));
            if (header) {
                const std::unique_ptr<char, decltype(&std::free)> language(po_header_field(header, "Language"),
                                                                           &std::free);
                if (language)
                    m_sink.NameLanguage(language.get());
            }
        }

        const std::unique_ptr<struct po_message_iterator, PoIteratorDeleter> messages(
            po_message_iterator(catalogue.get(), nullptr));
        std::size_t index = 0;
        bool skipPrelude = !prelude.empty();
        while (po_message_t message = po_next_message(messages.get())) {
            if (skipPrelude) {
                skipPrelude = false;
                continue;
            }
            const std::size_t line = idLines.size() > index ? idLines[index] : 0;
            ++index;
            TakeMessage(message, line);
        }
    }

    std::size_t CountIdsBefore(std::size_t line) const
    {
        std::size_t n = 0;
        while (n < m_idLines.size() && m_idLines[n] < line)
            ++n;
        return n;
    }

    void WriteMemory(std::string_view prelude, std::string_view piece)
    {
        if (::ftruncate(m_memory, 0) != 0)
            throw FileError::FromErrno(m_file.Path(), errno);
        off_t at = 0;
        for (std::string_view part : {prelude, piece}) {
            while (!part.empty()) {
                const ssize_t put = ::pwrite(m_memory, part.data(), part.size(), at);
                if (put < 0 && errno == EINTR)
                    continue;
                if (put <= 0)
                    throw FileError::FromErrno(m_file.Path(), put < 0 ? errno : ENOSPC);
                part.remove_prefix(static_cast<std::size_t>(put));
                at += put;
            }
        }
    }

    void Decode(const char* bytes, std::u16string& out, std::size_t line)
    {
        if (!m_decoder->Decode(bytes, out))
            ThrowFormatError(m_file, line, "text that is not " + m_decoder->Charset() + " (the header's charset)");
    }

    void TakeMessage(po_message_t message, std::size_t line)
    {
        const char* id = po_message_msgid(message);
        if (!id || !*id)
            return; // the header, or an entry without English
        FormatEntry& entry = m_entry;
        entry.Clear();
        entry.line = line;
        Decode(id, entry.english, line);
        // What a translator has not confirmed is no translation yet.
        if (!po_message_is_obsolete(message) && !po_message_is_fuzzy(message))
            Decode(po_message_msgid_plural(message) ? po_message_msgstr_plural(message, 0) : po_message_msgstr(message),
                   entry.translated, line);
        Decode(po_message_extracted_comments(message), m_comments, line);
        std::u16string_view comments = m_comments;
        bool haveLevel = false;
        while (!comments.empty()) {
            const std::size_t newline = comments.find(u'\n');
            const std::u16string_view comment = TrimView(comments.substr(0, newline));
            comments.remove_prefix(newline == std::u16string_view::npos ? comments.size() : newline + 1);
            if (comment.empty())
                continue;
            if (!haveLevel && comment.starts_with(u"Level:")) {
                entry.level = TrimView(comment.substr(6));
                haveLevel = true;
                continue;
            }
            if (!entry.description.empty())
                entry.description += u' ';
            entry.description += comment;
        }
        if (entry.description.empty())
            Decode(po_message_msgctxt(message), entry.description, line);
        m_sink.Take(entry);
    }

    InputFile& m_file;
    FormatEntrySink& m_sink;
    int m_memory = -1;
    std::string m_piece;
    std::size_t m_pieceFirstLine = 1;
    std::size_t m_lines = 0;
    std::size_t m_splitAt = 0, m_splitLine = 0;
    Keyword m_lastKeyword = Keyword::None;
    std::vector<std::size_t> m_idLines;
    std::optional<CharsetDecoder> m_decoder;
    FormatEntry m_entry;
    std::u16string m_comments;
};

} // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLOSSMITH_LEAK_CHECKS 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define GLOSSMITH_LEAK_CHECKS 1
#endif
#ifdef GLOSSMITH_LEAK_CHECKS
// libgettextpo keeps copies of the name of each file it read and loses a buffer on some of
// its error paths (a few bytes a read, never freed); the leak checker, which cannot follow
// the stack through the library, is told so here, where the parser is used. Every catalogue
// read here goes back through po_file_free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libgettextpo.so\n";
}
// ... and says nothing of it on stderr, whose lines the tests compare.
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
#endif

void ReadPoEntries(InputFile& file, FormatEntrySink& sink)
{
    file.Rewind();
    PoPieceReader reader(file, sink);
    reader.ReadAll();
}
