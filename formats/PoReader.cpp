// A gettext catalogue read with gettext's own parser (libgettextpo). The bytes come through
// InputFile (its rules for what is readable and for a file that changes) and go to the parser
// in pieces of whole entries (PoPieces), so a large catalogue never lives in the parser at
// once. The first piece, whose header names the charset and language, is parsed here; a large
// catalogue's other pieces go to parser processes (PoParserProcesses) at the same time,
// several at once, and their rows come back in file order.
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "formats/FormatEntries.h"
#include "formats/PoParserProcesses.h"
#include "formats/PoPieces.h"
#include "text/FileError.h"
#include "text/InputFile.h"
#include "text/WorkerThreads.h"

namespace {

// Pieces of about this many bytes go to the parser at a time.
constexpr std::size_t kPieceBytes = 256u << 10;
// A smaller catalogue is parsed in this process: starting processes would cost more than
// they save.
constexpr std::uint64_t kProcessesFrom = 4 * kPieceBytes;

// A piece's rows into the taker's slot, on the thread that has them.
void GiveRows(const PoPieceRows& rows, FormatRunTaker& taker, std::size_t slot)
{
    if (!rows.failed)
        rows.rows.ForEach([&](const FormatRow& row) { taker.Row(slot, row); });
}

// The rest of a piece, on the calling thread in file order: its failure, or its counts and
// the end of its run.
void EndRun(const InputFile& file, const PoPiece& piece, const PoPieceRows& rows, FormatRunTaker& taker,
            std::size_t slot, FormatEntrySink& sink)
{
    if (rows.failed)
        ThrowFormatError(file, rows.errorLine, rows.reason);
    if (!rows.language.empty())
        sink.NameLanguage(rows.language);
    sink.CountLineBreaks(rows.lineBreaks);
    taker.Done(slot, piece.endOffset);
}

// The charset of the catalogue, which the header in the first piece names. The other pieces
// start in the processes while the first is parsed here, with the charset its header's text
// seems to name; one that turns out parsed with another is parsed again.
class CatalogueCharset {
public:
    void Guess(std::string_view firstPiece)
    {
        const std::size_t at = firstPiece.find("charset=");
        if (at == std::string_view::npos)
            return;
        const std::string_view rest = firstPiece.substr(at + 8);
        const std::lock_guard lock(m_mutex);
        m_charset = rest.substr(0, std::min(rest.find_first_of(" \t;\\\"\r\n"), rest.size()));
    }
    std::string Current() const
    {
        const std::lock_guard lock(m_mutex);
        return m_charset;
    }
    /// From the parse of the first piece; a failed one names none.
    void Learn(const PoPieceRows* first)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_known = true;
            m_failed = !first || first->failed;
            if (!m_failed)
                m_charset = first->charset;
        }
        m_learned.notify_all();
    }
    /// Waits for the first piece: false when it failed (its failure is the read's).
    bool Await(std::string& charset)
    {
        std::unique_lock lock(m_mutex);
        m_learned.wait(lock, [this] { return m_known; });
        charset = m_charset;
        return !m_failed;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_learned;
    std::string m_charset;
    bool m_known = false, m_failed = false;
};

// A piece on its way through the processes, with what went wrong on the way: a failure is
// given in file order, as reading the pieces one after another would give it.
struct PieceSlot {
    PoPiece piece;
    bool first = false;
    PoPieceRows rows;
    std::exception_ptr failure;
};

// A few pieces more than processes, so that one slow piece keeps none waiting; each holds
// a piece's bytes and its rows, about three times its size, beside the dictionary.
std::size_t SlotsFor(const PoParserProcesses& processes)
{
    return processes.Count() + 4;
}

void ParseInProcesses(InputFile& file, PoPieceCutter& cutter, PoParserProcesses& processes, FormatRunTaker& taker,
                      FormatEntrySink& sink)
{
    std::vector<PieceSlot> slots(SlotsFor(processes));
    PoPieceParser parser;
    CatalogueCharset charset;
    // libgettextpo's globals: one piece at a time is parsed here.
    std::mutex here;
    bool ended = false, first = true;
    const auto parseElsewhere = [&](PieceSlot& slot, const std::string& named) {
        if (processes.Parse(slot.piece, named, slot.rows))
            return;
        const std::lock_guard lock(here);
        parser.Parse(slot.piece.bytes, slot.piece.firstLine, &named, slot.rows);
    };
    const auto parse = [&](PieceSlot& slot) {
        if (slot.first) {
            {
                const std::lock_guard lock(here);
                parser.Parse(slot.piece.bytes, slot.piece.firstLine, nullptr, slot.rows);
            }
            charset.Learn(&slot.rows);
            return;
        }
        const std::string guess = charset.Current();
        parseElsewhere(slot, guess);
        std::string known;
        if (charset.Await(known) && known != guess)
            parseElsewhere(slot, known);
    };
    // One worker more than processes, so that a process that has answered gets its next
    // piece while the worker it answered gives the rows.
    OrderedPipeline::Run(
        static_cast<unsigned>(processes.Count() + 1), slots.size(),
        [&](std::size_t i) {
            PieceSlot& slot = slots[i];
            slot.failure = nullptr;
            if (ended)
                return false;
            try {
                if (!cutter.Next(slot.piece))
                    return false;
                slot.first = first;
                if (first)
                    charset.Guess(slot.piece.bytes);
                first = false;
            } catch (...) {
                slot.failure = std::current_exception();
                ended = true;
            }
            return true;
        },
        [&](std::size_t i) {
            PieceSlot& slot = slots[i];
            if (slot.failure)
                return;
            try {
                parse(slot);
                GiveRows(slot.rows, taker, i);
            } catch (...) {
                slot.failure = std::current_exception();
                if (slot.first)
                    charset.Learn(nullptr);
            }
        },
        [&](std::size_t i) {
            const PieceSlot& slot = slots[i];
            if (slot.failure)
                std::rethrow_exception(slot.failure);
            EndRun(file, slot.piece, slot.rows, taker, i, sink);
        });
}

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

void ReadPoEntries(InputFile& file, FormatRunTaker& taker, FormatEntrySink& sink)
{
    file.Rewind();
    const std::size_t pieceBytes = LineBlockUnits(kPieceBytes);
    PoPieceCutter cutter(file, pieceBytes);
    const unsigned threads = ParsingThreadCount();
    if (threads > 1 && file.SizeAtOpen() >= kProcessesFrom) {
        // No more processes than pieces after the first, which is parsed here: each process
        // costs its start (tens of milliseconds of the program's libraries loaded again).
        const std::uint64_t pieces = file.SizeAtOpen() / pieceBytes;
        PoParserProcesses processes(file.Path(), static_cast<unsigned>(std::min<std::uint64_t>(threads, pieces)));
        if (processes.Count() > 0) {
            taker.Open(SlotsFor(processes));
            ParseInProcesses(file, cutter, processes, taker, sink);
            return;
        }
    }
    taker.Open(1);
    PoPieceParser parser;
    PoPiece piece;
    PoPieceRows rows;
    std::string charset;
    for (bool first = true; cutter.Next(piece); first = false) {
        parser.Parse(piece.bytes, piece.firstLine, first ? nullptr : &charset, rows);
        if (first)
            charset = rows.charset;
        GiveRows(rows, taker, 0);
        EndRun(file, piece, rows, taker, 0, sink);
    }
}
