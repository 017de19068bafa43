/*
 * Cuts the text of a gettext catalogue into pieces that end between entries, and turns a piece
 * into rows with libgettextpo. The cutter reads blocks into a buffer, turns UTF-16 into UTF-8 on
 * the way, and hands out text with the number of its first line. The parser writes that text to a
 * memory file, lets the library read it by path, then decodes the messages from the catalogue's
 * charset to UTF-16. A piece parsed without a given charset must bring its own header, whose
 * charset and language go into the result; a later piece is parsed with that charset passed in.
 * The library reports errors through callbacks to one global pointer, so reads within a process
 * take turns under a mutex.
 */
#include "formats/PoPieces.h"

#include <gettext-po.h>
#include <iconv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "formats/FormatEntries.h"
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
// Set and reset under g_parserMutex, around one po_file_read. While it is null, OnParserError
// drops what it is told.
ParserProblem* g_pProblem = nullptr;

void OnParserError(int severity, po_message_t, const char*, std::size_t lineno, std::size_t, int, const char* text)
{
    // Warnings (an unusual charset name, say) are the parser's opinion; the charset is
    // checked below when the texts are converted.
    if (severity == PO_SEVERITY_WARNING || !g_pProblem || g_pProblem->failed)
        return;
    // Later errors of the same read are dropped by the test above, so the user is told where the
    // trouble began.
    g_pProblem->failed = true;
    // The library gives -1 for an error without a line; 0 says the same to Parse and to whoever
    // reads errorLine.
    g_pProblem->line = lineno == static_cast<std::size_t>(-1) ? 0 : lineno;
    std::string reason = text ? text : "syntax error";
    // Line ends at the end go first, then the text is cut at the first newline left, which makes
    // the reason one line. When nothing but line ends is there, npos + 1 wraps to 0 and all of it
    // is erased.
    reason.erase(reason.find_last_not_of("\r\n") + 1);
    const std::size_t newline = reason.find('\n');
    if (newline != std::string::npos)
        reason.resize(newline);
    g_pProblem->reason = reason;
}

// The library's report about two messages at once, such as a duplicate and its first definition.
// The place and text of the first one are kept.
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

// libgettextpo has a function and a struct both called po_message_iterator, so the owners of this
// deleter have to write "struct" before the type.
struct PoIteratorDeleter {
    void operator()(po_message_iterator_t iterator) const { po_message_iterator_free(iterator); }
};

std::string FoldedName(std::string_view charset)
{
    // Upper case by hand for ASCII letters, since toupper follows the locale. "utf-8", "UTF_8" and
    // "Utf8" all give "UTF8".
    std::string folded;
    for (const char c : charset)
        if (c != '-' && c != '_')
            folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return folded;
}

// "CHARSET" is the placeholder of a template nobody filled in.
bool NamesNoCharset(std::string_view charset)
{
    const std::string folded = FoldedName(charset);
    return folded.empty() || folded == "CHARSET";
}

// A catalogue that names no charset is read as UTF-8 too. Where the difference matters, callers
// ask NamesNoCharset as well.
bool IsUtf8Name(std::string_view charset)
{
    return NamesNoCharset(charset) || FoldedName(charset) == "UTF8";
}

bool IsWellFormedUtf8(std::string_view bytes)
{
    Utf8Validator validator;
    return validator.Feed(bytes) && validator.Complete();
}

// The header later pieces get, so that the parser splits their characters and refuses what
// is not of the charset as it did in the first piece. A UTF-8 catalogue's piece needs it only
// when it is not well-formed UTF-8: the parser reads a piece twice as fast without.
std::string PreludeFor(const std::string* charset, std::string_view piece)
{
    // No header goes before a piece that brings its own (null charset), one whose catalogue names
    // no charset, or well-formed text of a UTF-8 catalogue. A piece in ISO-8859-1, say, gets one
    // whatever its bytes are.
    if (!charset || (IsUtf8Name(*charset) && (NamesNoCharset(*charset) || IsWellFormedUtf8(piece))))
        return {};
    // Three lines: msgid, msgstr and an empty one. Parse takes 3 off the parser's line numbers for
    // them, so both must change together. The \\n is an escape inside the PO string and adds no
    // line.
    return "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=" + *charset + "\\n\"\n\n";
}

// The texts of a catalogue in its header's charset, to UTF-16.
class CharsetDecoder {
public:
    // m_namesNone is worked out from m_charset, so m_charset has to stay declared before it:
    // members are initialised in the order of their declaration.
    explicit CharsetDecoder(std::string charset) : m_charset(std::move(charset)), m_namesNone(NamesNoCharset(m_charset))
    {
        // UTF-16LE rather than UTF-16, so that iconv fixes the byte order and writes no byte order
        // mark. A name iconv does not know leaves kNone, which Known() then tells.
        if (!IsUtf8Name(m_charset))
            m_iconv = ::iconv_open("UTF-16LE", m_charset.c_str());
    }
    ~CharsetDecoder()
    {
        if (m_iconv != kNone)
            ::iconv_close(m_iconv);
    }
    // A copy would close the same iconv descriptor twice.
    CharsetDecoder(const CharsetDecoder&) = delete;
    CharsetDecoder& operator=(const CharsetDecoder&) = delete;

    const std::string& Charset() const { return m_charset; }
    bool Known() const { return m_iconv != kNone || IsUtf8Name(m_charset); }

    /// False when bytes are no text of the charset.
    bool Decode(const char* bytes, std::u16string& out)
    {
        // A null text, such as the msgctxt of an entry without one, is an empty text and no
        // failure.
        out.clear();
        if (!bytes)
            return true;
        const std::string_view in(bytes);
        // No descriptor means UTF-8 here: Parse gives up on an unknown charset before it decodes a
        // text.
        if (m_iconv == kNone) {
            // The parser checks the text of a catalogue that names UTF-8, not of one that
            // names no charset.
            if (m_namesNone && !IsWellFormedUtf8(in))
                return false;
            AppendUtf8Replacing(out, in);
            return true;
        }
        ::iconv(m_iconv, nullptr, nullptr, nullptr, nullptr);
        // The call above puts the descriptor back in its initial state, so nothing of a text that
        // failed halfway reaches this one. Four bytes for each byte of input leave room for a
        // surrogate pair each: 5 bytes get 24. Output that did not fit would fail with E2BIG and
        // count as text not of the charset.
        m_buffer.resize(in.size() * 4 + 4);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = m_buffer.data();
        std::size_t outLeft = m_buffer.size();
        if (::iconv(m_iconv, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return false;
        const std::size_t bytesOut = m_buffer.size() - outLeft;
        // Two bytes make a unit, put together low byte first, so the result does not depend on the
        // machine's byte order.
        out.resize(bytesOut / 2);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<char16_t>(static_cast<unsigned char>(m_buffer[2 * i]) |
                                           static_cast<unsigned char>(m_buffer[2 * i + 1]) << 8);
        return true;
    }

private:
    // What iconv_open returns when it fails, used as "no descriptor" throughout.
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    std::string m_charset;
    bool m_namesNone;
    iconv_t m_iconv = kNone;
    std::string m_buffer;
};

std::string HeaderField(const char* header, const char* field)
{
    if (!header)
        return {};
    // po_header_field allocates the value with malloc, so free releases it; null means the header
    // has no such field.
    const std::unique_ptr<char, decltype(&std::free)> value(po_header_field(header, field), &std::free);
    return value ? std::string(value.get()) : std::string();
}

std::string HeaderCharset(const char* header)
{
    const std::string contentType = HeaderField(header, "Content-Type");
    // "text/plain; charset=ISO-8859-2" has "charset=" at 12, so the name starts at 20 and runs to
    // a blank, a semicolon, a line end or the end of the text.
    const std::size_t at = contentType.find("charset=");
    if (at == std::string::npos)
        return {};
    const std::string charset = contentType.substr(at + 8);
    return charset.substr(0, charset.find_first_of(" \t;\r\n"));
}

// The parse of one piece: its messages to rows, in order.
class PieceMessages {
public:
    PieceMessages(CharsetDecoder& decoder, PoPieceRows& out) : m_decoder(decoder), m_out(out) {}

    // False, with the failure in out, when a text is not of the charset.
    bool Take(po_message_t message, std::size_t line)
    {
        const char* id = po_message_msgid(message);
        if (!id || !*id)
            return true; // the header, or an entry without English
        // One entry serves message after message. Clear must come first: a fuzzy or obsolete
        // message leaves translated alone and would otherwise get the translation of the one
        // before.
        FormatEntry& entry = m_entry;
        entry.Clear();
        entry.line = line;
        if (!Decode(id, entry.english, line))
            return false;
        // What a translator has not confirmed is no translation yet.
        if (!po_message_is_obsolete(message) && !po_message_is_fuzzy(message) &&
            !Decode(
                po_message_msgid_plural(message) ? po_message_msgstr_plural(message, 0) : po_message_msgstr(message),
                entry.translated, line))
            return false;
        if (!Decode(po_message_extracted_comments(message), m_comments, line))
            return false;
        // The comments come as one text with a line for each. "Level: B1", "a fruit" and "sweet"
        // give the level "B1" and the description "a fruit sweet".
        std::u16string_view comments = m_comments;
        bool haveLevel = false;
        while (!comments.empty()) {
            const std::size_t newline = comments.find(u'\n');
            const std::u16string_view comment = TrimView(comments.substr(0, newline));
            comments.remove_prefix(newline == std::u16string_view::npos ? comments.size() : newline + 1);
            if (comment.empty())
                continue;
            // The first such line is the level; a second one goes into the description like other
            // comments.
            if (!haveLevel && comment.starts_with(u"Level:")) {
                entry.level = TrimView(comment.substr(6));
                haveLevel = true;
                continue;
            }
            if (!entry.description.empty())
                entry.description += u' ';
            entry.description += comment;
        }
        // The context stands in as description when the comments gave none.
        if (entry.description.empty() && !Decode(po_message_msgctxt(message), entry.description, line))
            return false;
        // An entry whose texts are refused here is counted and left out, and the piece goes on:
        // this is no failure of the parse.
        if (!MakeRowTexts(entry)) {
            ++m_out.lineBreaks;
            return true;
        }
        // Append copies the texts, so the entry can be filled again for the next message.
        m_out.rows.Append(FormatRow{entry.english, entry.translated, entry.level, entry.description, entry.line});
        return true;
    }

private:
    bool Decode(const char* bytes, std::u16string& out, std::size_t line)
    {
        if (m_decoder.Decode(bytes, out))
            return true;
        // Fail sets the reason and line before false goes back through Take to Parse, which then
        // has nothing to add.
        m_out.Fail(line, NamesNoCharset(m_decoder.Charset())
                             ? std::string("text that is not UTF-8 (the header names no charset)")
                             : "text that is not " + m_decoder.Charset() + " (the header's charset)");
        return false;
    }

    CharsetDecoder& m_decoder;
    PoPieceRows& m_out;
    FormatEntry m_entry;
    std::u16string m_comments;
};

bool WriteAt(int fd, std::string_view part, off_t& at)
{
    // pwrite may take a part only, so the rest is tried again. The position moves on in the
    // caller's variable, and the next part is written right after this one.
    while (!part.empty()) {
        const ssize_t put = ::pwrite(fd, part.data(), part.size(), at);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write of nothing sets no errno, yet Parse makes its reason from errno.
            if (put == 0)
                errno = ENOSPC;
            return false;
        }
        part.remove_prefix(static_cast<std::size_t>(put));
        at += put;
    }
    return true;
}

// The lines of a piece's msgid keywords: the parser tells no message's own line.
std::vector<std::size_t> IdLines(std::string_view piece, std::size_t firstLine)
{
    std::vector<std::size_t> lines;
    std::size_t line = firstLine;
    while (!piece.empty()) {
        // msgid_plural has a keyword of its own, so a plural entry adds one line, and the nth line
        // here goes with the nth message of the iterator. 32 bytes hold the longest keyword with
        // room for "#~" and blanks.
        if (PoKeywordOf(piece.substr(0, std::min<std::size_t>(piece.size(), 32))) == PoKeyword::Id)
            lines.push_back(line);
        const std::size_t newline = piece.find('\n');
        piece.remove_prefix(newline == std::string_view::npos ? piece.size() : newline + 1);
        ++line;
    }
    return lines;
}

// The line of the header's msgid, 0 when the catalogue has none.
std::size_t HeaderLine(po_file_t catalogue, const std::vector<std::size_t>& idLines)
{
    const std::unique_ptr<struct po_message_iterator, PoIteratorDeleter> iterator(
        po_message_iterator(catalogue, nullptr));
    // Counted over all messages, obsolete ones too, as IdLines counts their msgid lines.
    for (std::size_t index = 0; po_message_t message = po_next_message(iterator.get()); ++index) {
        const char* id = po_message_msgid(message);
        if (id && !*id && !po_message_is_obsolete(message))
            return index < idLines.size() ? idLines[index] : 0;
    }
    return 0;
}

bool StartsEntry(PoKeyword keyword)
{
    // An entry may start with a comment, its context or its msgid. Whether such a line really
    // starts one depends on what came before, which FindCut checks.
    return keyword == PoKeyword::Comment || keyword == PoKeyword::Context || keyword == PoKeyword::Id;
}

// A line that says where in an entry the file is: a comment after a msgstr starts the next
// entry, one after another comment does not.
bool IsKeywordLine(PoKeyword keyword)
{
    return keyword != PoKeyword::None;
}

// The messages of CheckLengths give this limit in words, so a change here needs one there.
constexpr std::size_t kMaxPieceBytes = kMaxEntryTextBytes * 4;

// A UTF-16 catalogue's text is given to the parser as UTF-8, whatever charset its header
// names: the header is made to say so, for the parser and for the pieces after it.
void NameUtf8InTheHeader(std::string& firstPiece)
{
    const std::string_view bytes = firstPiece;
    std::size_t line = 0;
    // Comments before the header are passed over, up to the first msgid line.
    while (line < bytes.size() && PoKeywordOf(bytes.substr(line, 32)) != PoKeyword::Id) {
        const std::size_t newline = bytes.find('\n', line);
        line = newline == std::string_view::npos ? bytes.size() : newline + 1;
    }
    if (!bytes.substr(line).starts_with("msgid \"\""))
        return;
    // The header ends where the next entry begins.
    std::size_t end = bytes.find("\n\n", line);
    // npos is the largest value, so a mark that is not found does not move the end; with none
    // found, the header runs to the end of the piece.
    for (const std::string_view next : {"\nmsgid", "\n#", "\nmsgctxt"})
        end = std::min(end, bytes.find(next, line + 1));
    // Cut at the header's end, so that "charset=" in a later entry's text is not taken for the
    // header's. The view still starts at 0, which keeps the offsets right for the replace.
    const std::size_t at = bytes.substr(0, end).find("charset=", line);
    if (at == std::string_view::npos)
        return;
    const std::size_t name = at + 8;
    // The name stands in PO source, so a backslash or quote ends it too: in charset=UTF-16\n" it
    // stops before the backslash. No line is added or lost, and line numbers hold.
    const std::size_t nameEnd = std::min(bytes.find_first_of(" \t;\\\"\r\n", name), end);
    firstPiece.replace(name, nameEnd - name, "UTF-8");
}

} // namespace

PoKeyword PoKeywordOf(std::string_view line)
{
    // An obsolete entry's lines count by the keyword after "#~": "#~ msgid" is an Id. "#~|" holds
    // an earlier msgid and is a comment like other "#" lines.
    if (line.starts_with("#~") && !line.starts_with("#~|")) {
        line.remove_prefix(2);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
    } else if (line.starts_with("#")) {
        return PoKeyword::Comment;
    }
    if (line.starts_with("msgctxt"))
        return PoKeyword::Context;
    // Must be tested before msgid, which is a prefix of it.
    if (line.starts_with("msgid_plural"))
        return PoKeyword::Plural;
    if (line.starts_with("msgid"))
        return PoKeyword::Id;
    // Covers the plural forms, msgstr[0] and on, as well. Blank lines and continued strings match
    // nothing and give None.
    if (line.starts_with("msgstr"))
        return PoKeyword::String;
    return PoKeyword::None;
}

void PoPieceRows::Clear()
{
    rows.Clear();
    lineBreaks = 0;
    failed = false;
    errorLine = 0;
    reason.clear();
    charset.clear();
    language.clear();
}

// Rows taken before the failure stay in place, so look at failed before using them.
void PoPieceRows::Fail(std::size_t line, std::string why)
{
    failed = true;
    errorLine = line;
    reason = std::move(why);
}

PoPieceParser::~PoPieceParser()
{
    // Negative until the first Parse has made the memory file.
    if (m_memory >= 0)
        ::close(m_memory);
}

// A null charset means that the piece's own header tells it. The memory file belongs to this
// object, so one parser must not be used by two threads at once; separate parsers just wait for
// each other during the read.
void PoPieceParser::Parse(std::string_view piece, std::size_t firstLine, const std::string* charset, PoPieceRows& out)
{
    out.Clear();
    if (m_memory < 0) {
        m_memory = ::memfd_create("glossmith-po", MFD_CLOEXEC);
        if (m_memory < 0)
            return out.Fail(0, std::strerror(errno));
    }
    const std::string prelude = PreludeFor(charset, piece);
    const std::size_t preludeLines = prelude.empty() ? 0 : 3;
    // Written over the last piece, then cut to size: the pages stay the file's.
    off_t at = 0;
    if (!WriteAt(m_memory, prelude, at) || !WriteAt(m_memory, piece, at) || ::ftruncate(m_memory, at) != 0)
        return out.Fail(0, std::strerror(errno));

    // The library reads files by name. Opening this path starts at the beginning, and pwrite has
    // not moved the descriptor's own position either.
    const std::string path = "/dev/fd/" + std::to_string(m_memory);
    PoFile catalogue;
    {
        const std::lock_guard lock(g_parserMutex);
        ParserProblem problem;
        // The pointer is to a local, so it has to be null again before this block is left.
        g_pProblem = &problem;
        catalogue.reset(po_file_read(path.c_str(), &kErrorHandler));
        g_pProblem = nullptr;
        if (problem.failed)
            return out.Fail(problem.line > preludeLines ? firstLine + problem.line - preludeLines - 1 : 0,
                            problem.reason);
    }
    if (!catalogue)
        return out.Fail(0, std::strerror(errno));
    const char* header = charset ? nullptr : po_file_domain_header(catalogue.get(), nullptr);
    CharsetDecoder decoder(charset ? *charset : HeaderCharset(header));
    const std::vector<std::size_t> idLines = IdLines(piece, firstLine);
    if (!decoder.Known())
        return out.Fail(HeaderLine(catalogue.get(), idLines),
                        "unknown charset \"" + decoder.Charset() + "\" in the header");
    if (!charset) {
        out.charset = decoder.Charset();
        out.language = HeaderField(header, "Language");
    }

    PieceMessages messages(decoder, out);
    const std::unique_ptr<struct po_message_iterator, PoIteratorDeleter> iterator(
        po_message_iterator(catalogue.get(), nullptr));
    std::size_t index = 0;
    bool skipPrelude = !prelude.empty();
    while (po_message_t message = po_next_message(iterator.get())) {
        // The prelude comes out as the first message. It is passed over without counting, because
        // idLines was made from the piece alone.
        if (skipPrelude) {
            skipPrelude = false;
            continue;
        }
        const std::size_t line = idLines.size() > index ? idLines[index] : 0;
        ++index;
        if (!messages.Take(message, line))
            return;
    }
}

// An empty file still gives one piece, an empty one, before this returns false.
bool PoPieceCutter::Next(PoPiece& piece)
{
    if (m_done)
        return false;
    for (;;) {
        const std::size_t cut = FindCut();
        if (cut != std::string::npos) {
            Take(piece, cut);
            return true;
        }
        // Nothing more to read, so what is left is the last piece, whatever its size.
        if (!More()) {
            Take(piece, m_buffer.size());
            m_done = true;
            return true;
        }
        CheckLengths();
    }
}

bool PoPieceCutter::More()
{
    if (m_eof)
        return false;
    constexpr std::size_t kBlock = 64 * 1024;
    // Where the new text begins. Taking off a byte order mark can make the buffer shorter than
    // this, hence the min further down.
    const std::size_t old = m_buffer.size();
    std::string& into = FromUtf16() ? m_utf16Bytes : m_buffer;
    const std::size_t before = into.size();
    into.resize(before + kBlock);
    const std::size_t got = m_file.Read(into.data() + before, kBlock);
    into.resize(before + got);
    if (got == 0)
        m_eof = true;
    // The longest mark has three bytes, so the test waits for that many, or for the end of a
    // shorter file. Until then the bytes gather in m_buffer even when they are UTF-16.
    if (m_first && (m_buffer.size() >= 3 || m_eof)) {
        m_first = false;
        if (m_buffer.starts_with("\xFF\xFE") || m_buffer.starts_with("\xFE\xFF")) {
            m_utf16 = m_buffer[0] == '\xFF' ? Utf16::Le : Utf16::Be;
            m_utf16Bytes.assign(m_buffer, 2);
            m_buffer.clear();
        } else if (m_buffer.starts_with("\xEF\xBB\xBF")) {
            m_buffer.erase(0, 3);
            // Offsets are counted in the file, so the three bytes of the mark count.
            m_bufferStart = 3;
        }
    }
    if (FromUtf16())
        ConvertUtf16();
    // Just the new bytes are searched, from the back. Without a newline among them the last whole
    // line still ends where it did.
    if (const void* newline = ::memrchr(m_buffer.data() + std::min(old, m_buffer.size()), '\n',
                                        m_buffer.size() - std::min(old, m_buffer.size())))
        m_linesEnd = static_cast<std::size_t>(static_cast<const char*>(newline) - m_buffer.data()) + 1;
    return got > 0;
}

// The whole characters of what was read of a UTF-16 file, as UTF-8 after the buffer.
void PoPieceCutter::ConvertUtf16()
{
    const std::string_view bytes = m_utf16Bytes;
    // An odd last byte makes no unit; it stays in m_utf16Bytes for the next block.
    std::u16string units(bytes.size() / 2, u'\0');
    const bool le = m_utf16 == Utf16::Le;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(bytes[2 * i]), b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
        units[i] = static_cast<char16_t>(le ? b0 | b1 << 8 : b0 << 8 | b1);
    }
    const auto isHigh = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto isLow = [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    std::size_t whole = units.size();
    // The rest of a pair comes with the next block.
    if (whole > 0 && isHigh(units[whole - 1]) && !m_eof)
        --whole;
    // At the end of the file nothing can complete half a unit any more.
    bool broken = m_eof && bytes.size() % 2 != 0;
    for (std::size_t i = 0; i < whole; ++i) {
        if (isHigh(units[i]) && i + 1 < whole && isLow(units[i + 1])) {
            ++i;
        } else if (isHigh(units[i]) || isLow(units[i])) {
            // This also ends the loop, since i is no longer below whole.
            whole = i; // the text before a lone surrogate still counts its lines
            broken = true;
        }
    }
    // Appended before the throw below, whose line number comes from counting the newlines in the
    // buffer.
    AppendUtf8(m_buffer, std::u16string_view(units).substr(0, whole));
    m_utf16Bytes.erase(0, 2 * whole);
    if (broken)
        ThrowFormatError(m_file, m_line + static_cast<std::size_t>(std::count(m_buffer.begin(), m_buffer.end(), '\n')),
                         "text that is not UTF-16");
}

// Where the piece may end: the first line at or past pieceBytes that starts an entry after a
// msgstr, among the lines read whole so far; npos when there is none yet.
std::size_t PoPieceCutter::FindCut()
{
    if (m_first || m_buffer.size() <= m_pieceBytes)
        return std::string::npos;
    // The place of the search outlasts the call: when no cut is found, the next call goes on with
    // the lines read since.
    if (!m_searching) {
        // Starts one byte early so that a line beginning right at pieceBytes counts: with 100, a
        // newline at 99 gives a search from 100.
        const std::size_t newline = m_buffer.find('\n', m_pieceBytes - 1);
        if (newline == std::string::npos)
            return std::string::npos;
        m_searchAt = newline + 1;
        m_lastKeyword = LastKeywordBefore(m_searchAt);
        m_searching = true;
    }
    for (;;) {
        // A line is judged once its newline has been read, so a keyword split between two blocks
        // is not misread.
        const std::size_t newline = m_buffer.find('\n', m_searchAt);
        if (newline == std::string::npos)
            return std::string::npos;
        const PoKeyword keyword =
            PoKeywordOf(std::string_view(m_buffer).substr(m_searchAt, std::min<std::size_t>(newline - m_searchAt, 32)));
        // After a msgstr, "#. note" is a cut, and the msgid below it is not, as the last keyword
        // is then Comment. An entry's comments thus stay with it.
        if (StartsEntry(keyword) && m_lastKeyword == PoKeyword::String)
            return m_searchAt;
        if (IsKeywordLine(keyword))
            m_lastKeyword = keyword;
        m_searchAt = newline + 1;
    }
}

PoKeyword PoPieceCutter::LastKeywordBefore(std::size_t lineStart) const
{
    const std::string_view buffer(m_buffer);
    std::size_t end = lineStart; // the lines before it, from the last one back
    while (end > 0) {
        // end - 1 is the newline that closes the line, so the search for the one before starts at
        // end - 2. In "a\nb\n" with end 4 it finds 1, and the line begins at 2.
        const std::size_t newline = end >= 2 ? buffer.rfind('\n', end - 2) : std::string_view::npos;
        const std::size_t begin = newline == std::string_view::npos ? 0 : newline + 1;
        const PoKeyword keyword = PoKeywordOf(buffer.substr(begin, std::min<std::size_t>(end - begin, 32)));
        if (IsKeywordLine(keyword))
            return keyword;
        end = begin;
    }
    // No keyword in the buffer: the one the last piece ended with still holds.
    return m_keywordBefore;
}

void PoPieceCutter::CheckLengths()
{
    // Tested before the whole buffer, so that one endless line is reported as such and with its
    // own line number.
    if (m_buffer.size() - m_linesEnd > kMaxPieceBytes) {
        const std::size_t lines =
            static_cast<std::size_t>(std::count(m_buffer.begin(), m_buffer.begin() + m_linesEnd, '\n'));
        ThrowFormatError(m_file, m_line + lines, "line longer than 64 MiB");
    }
    // FindCut found no place to end the piece in all this text; without a limit the buffer would
    // go on growing.
    if (m_buffer.size() > kMaxPieceBytes)
        ThrowFormatError(m_file, m_line, "entry longer than 64 MiB");
}

void PoPieceCutter::Take(PoPiece& piece, std::size_t end)
{
    piece.firstLine = m_line;
    m_bufferStart += end;
    // A UTF-16 file's bytes are not the buffer's: what has been read stands for them.
    piece.endOffset = FromUtf16() ? m_file.Consumed() : m_bufferStart;
    // The swap hands over the text without copying it; the rest then goes back to the buffer,
    // which has to happen before the resize cuts it off.
    piece.bytes.swap(m_buffer);
    m_buffer.assign(piece.bytes, end);
    piece.bytes.resize(end);
    // m_line is still 1 for the first piece here, so this must stay before the line count moves
    // on.
    if (FromUtf16() && m_line == 1)
        NameUtf8InTheHeader(piece.bytes);
    m_line += static_cast<std::size_t>(std::count(piece.bytes.begin(), piece.bytes.end(), '\n'));
    // Positions in the buffer move back by what was taken; 0 means no whole line is left.
    m_linesEnd = m_linesEnd > end ? m_linesEnd - end : 0;
    m_keywordBefore = m_lastKeyword;
    // m_searchAt belonged to the old buffer, so the next search finds its start anew.
    m_searching = false;
}
