#include "checks/FileChecks.h"

#include <algorithm>
#include <vector>

#include "checks/AcceleratorClashes.h"
#include "ini/IniLine.h"
#include "text/InputFile.h"
#include "text/Paths.h"
#include "text/TerminalText.h"
#include "text/Text.h"
#include "text/Utf16LineReader.h"
#include "text/WorkerThreads.h"

namespace {

// A quoted text as the file has it, but one line: control characters escaped as on stderr,
// backslashes kept (QUORL texts write their shortcut separator as a backslash and a t).
void AppendShownText(std::string& out, std::u16string_view text)
{
    // Most messages have no control character and no surrogate: their UTF-8 goes straight in.
    const bool plain = std::all_of(text.begin(), text.end(), [](char16_t c) {
        return c >= 0x20 && (c < 0x7F || c > 0x9F) && (c < 0xD800 || c > 0xDFFF);
    });
    if (plain) {
        for (const char16_t c : text) {
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return;
    }
    for (;;) {
        const std::size_t backslash = text.find(u'\\');
        out += EscapeForTerminal(text.substr(0, backslash));
        if (backslash == std::u16string_view::npos)
            return;
        out += '\\';
        text.remove_prefix(backslash + 1);
    }
}

// Each finding of the pair, in the order of the kinds.
void ReportFindings(std::size_t line, Findings findings, std::u16string_view source, std::u16string_view translation,
                    const FindingCallback& report)
{
    for (const FindingKind& kind : FindingKinds())
        if (findings.Has(kind.finding))
            report(line, kind.finding, DescribeFinding(kind.finding, source, translation));
}

} // namespace

namespace {

// A dictionary file loaded with the line of each row.
struct CheckedDictionary {
    explicit CheckedDictionary(const std::u16string& path, const WarningCallback& warn)
        : file(CleanUpPath(path)), lines(ReservedLines(file)), dictionary(file, warn, &lines)
    {}
    // Room for the lines of the rows up front (two bytes a line at least; untouched reserve
    // costs no memory, and the cap keeps a huge file from asking for much address space), so
    // the vector does not grow by copies while the file loads.
    static std::vector<std::size_t> ReservedLines(const InputFile& file)
    {
        std::vector<std::size_t> lines;
        lines.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(file.SizeAtOpen() / 2 + 1, 1u << 22)));
        return lines;
    }

    InputFile file;
    std::vector<std::size_t> lines;
    const TranslationDictionary dictionary;
};

// Calls found(line, findings, english, translated) for each row in [begin, end) with findings.
template <typename Found>
void CheckRows(const CheckedDictionary& checked, std::size_t begin, std::size_t end, TranslationChecker& checker,
               Found found)
{
    std::u16string_view english, translated;
    for (std::size_t row = begin; row < end; ++row) {
        checked.dictionary.GetTexts(static_cast<int>(row), english, translated);
        if (translated.empty())
            continue;
        const Findings findings = checker.Check(english, translated, CheckScope::DictionaryRow);
        if (!findings.Empty())
            found(checked.lines[row], findings, english, translated);
    }
}

} // namespace

void CheckDictionaryFile(const std::u16string& dictionaryPath, const WarningCallback& warn,
                         const FindingCallback& report)
{
    const CheckedDictionary checked(dictionaryPath, warn);
    TranslationChecker checker;
    CheckRows(checked, 0, checked.lines.size(), checker,
              [&](std::size_t line, Findings findings, std::u16string_view english, std::u16string_view translated) {
                  ReportFindings(line, findings, english, translated, report);
              });
}

std::size_t WriteDictionaryFindings(const std::u16string& dictionaryPath, const WarningCallback& warn,
                                    std::string_view shownPath, const std::function<void(std::string_view)>& write,
                                    InputWatcher* watcher)
{
    const CheckedDictionary checked(dictionaryPath, warn);
    TellDictionaryLoaded(watcher, checked.file.Path(), checked.dictionary);
    // The rows in pieces checked and formatted on several threads, written in file order:
    // the load is spread over the cores, so the checks are too.
    constexpr std::size_t kPieceRows = 16384;
    const std::size_t rows = checked.lines.size();
    const std::size_t pieces = (rows + kPieceRows - 1) / kPieceRows;
    std::vector<std::string> text(pieces);
    std::vector<std::size_t> counts(pieces, 0);
    ParallelFor(WorkerThreadCount(), pieces, [&](std::size_t first, std::size_t last) {
        TranslationChecker checker;
        for (std::size_t piece = first; piece < last; ++piece) {
            std::string& out = text[piece];
            std::size_t& count = counts[piece];
            CheckRows(
                checked, piece * kPieceRows, std::min(rows, (piece + 1) * kPieceRows), checker,
                [&](std::size_t line, Findings findings, std::u16string_view english, std::u16string_view translated) {
                    for (const FindingKind& kind : FindingKinds()) {
                        if (!findings.Has(kind.finding))
                            continue;
                        AppendFindingLine(out, shownPath, line, kind.finding,
                                          DescribeFinding(kind.finding, english, translated));
                        ++count;
                    }
                });
        }
    });
    std::size_t findings = 0;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        if (!text[piece].empty())
            write(text[piece]);
        findings += counts[piece];
    }
    return findings;
}

namespace {

struct Reported {
    std::size_t line;
    Finding finding;
    std::u16string message;
};

} // namespace

void CheckIniFile(const std::u16string& dictionaryPath, const std::u16string& iniPath, const WarningCallback& warn,
                  const FindingCallback& report, InputWatcher* watcher)
{
    InputFile dictionaryFile(CleanUpPath(dictionaryPath));
    InputFile iniFile(CleanUpPath(iniPath));
    const TranslationDictionary dictionary(dictionaryFile, warn);
    TellDictionaryLoaded(watcher, dictionaryFile.Path(), dictionary);

    // A clash is reported on the line of its letter's second entry but names every entry of
    // the section, so from the first clash of a section on its findings wait for the section's
    // end; the others go out at once, and memory stays that of one section.
    AcceleratorClashFinder clashes;
    std::vector<Reported> waiting;
    const FindingCallback collect = [&](std::size_t line, Finding finding, std::u16string_view message) {
        if (clashes.SectionHasClash())
            waiting.push_back(Reported{line, finding, std::u16string(message)});
        else
            report(line, finding, message);
    };
    const auto reportWaiting = [&](std::vector<AcceleratorClash> sectionClashes) {
        for (const AcceleratorClash& clash : sectionClashes)
            waiting.push_back(Reported{clash.entries[1].line, Finding::AcceleratorClash, DescribeClash(clash)});
        // File order; on one line the kinds in their order (the clash last).
        std::stable_sort(waiting.begin(), waiting.end(), [](const Reported& a, const Reported& b) {
            return a.line != b.line ? a.line < b.line : a.finding < b.finding;
        });
        for (const Reported& finding : waiting)
            report(finding.line, finding.finding, finding.message);
        waiting.clear();
    };
    TranslationChecker checker;
    Utf16LineReader reader(iniFile);
    std::u16string_view view;
    std::u16string key, translation;
    std::size_t line = 0;
    std::uint64_t entryLines = 0;
    while (reader.ReadLineView(view)) {
        ++line;
        // A leading mark is not part of the first line.
        if (line == 1 && !view.empty() && view.front() == ini_line::kByteOrderMark)
            view.remove_prefix(1);
        if (!view.empty() && view.front() == u'[') {
            clashes.OpenSection();
            reportWaiting(clashes.TakeClashes());
        }
        if (!ini_line::KeyOfLine(view, key))
            continue;
        ++entryLines;
        if (key.empty() || !dictionary.LookupMenuText(key, translation))
            continue;
        // The line's own findings come before its clash, which Add may only now make.
        const Findings found = checker.Check(key, translation, CheckScope::IniEntry);
        if (!found.Empty())
            ReportFindings(line, found, key, translation, collect);
        clashes.Add(line, translation);
    }
    reportWaiting(clashes.Finish());
    if (watcher)
        watcher->OnIniRead(iniFile.Path(), entryLines);
}

void AppendFindingLine(std::string& out, std::string_view shownPath, std::size_t line, Finding finding,
                       std::u16string_view message)
{
    out += shownPath;
    out += ':';
    out += std::to_string(line);
    out += ": ";
    out += FindingName(finding);
    out += ": ";
    AppendShownText(out, message);
    out += '\n';
}
