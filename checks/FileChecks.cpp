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

namespace {

// A quoted text as the file has it, but one line: control characters escaped as on stderr,
// backslashes kept (QUORL texts write their shortcut separator as a backslash and a t).
void AppendShownText(std::string& out, std::u16string_view text)
{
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
    for (unsigned kind = 0; kind < kFindingCount; ++kind) {
        const auto finding = static_cast<Finding>(kind);
        if (findings.Has(finding))
            report(line, finding, DescribeFinding(finding, source, translation));
    }
}

} // namespace

void CheckDictionaryFile(const std::u16string& dictionaryPath, const WarningCallback& warn,
                         const FindingCallback& report)
{
    InputFile file(CleanUpPath(dictionaryPath));
    // Room for the lines of the rows up front (two bytes a line at least; untouched reserve
    // costs no memory, and the cap keeps a huge file from asking for much address space): a
    // growing vector frees its earlier buffers, glibc then serves the dictionary's large
    // columns from the heap, and their release at the end merges millions of freed texts.
    std::vector<std::size_t> lines;
    lines.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(file.SizeAtOpen() / 2 + 1, 1u << 22)));
    const TranslationDictionary dictionary(file, warn, &lines);
    TranslationChecker checker;
    std::u16string english, translated, level, description;
    for (int row = 0; row < dictionary.GetCount(); ++row) {
        dictionary.GetEntry(row, english, translated, level, description);
        if (translated.empty())
            continue;
        const Findings findings = checker.Check(english, translated, CheckScope::DictionaryRow);
        if (!findings.Empty())
            ReportFindings(lines[static_cast<std::size_t>(row)], findings, english, translated, report);
    }
}

namespace {

struct Reported {
    std::size_t line;
    Finding finding;
    std::u16string message;
};

} // namespace

void CheckIniFile(const std::u16string& dictionaryPath, const std::u16string& iniPath, const WarningCallback& warn,
                  const FindingCallback& report)
{
    InputFile dictionaryFile(CleanUpPath(dictionaryPath));
    InputFile iniFile(CleanUpPath(iniPath));
    const TranslationDictionary dictionary(dictionaryFile, warn);

    // The clashes of a section are known only at its end, so the findings wait for them.
    std::vector<Reported> findings;
    const FindingCallback collect = [&](std::size_t line, Finding finding, std::u16string_view message) {
        findings.push_back(Reported{line, finding, std::u16string(message)});
    };
    TranslationChecker checker;
    AcceleratorClashFinder clashes;
    Utf16LineReader reader(iniFile);
    std::u16string_view view;
    std::u16string key, translation;
    std::size_t line = 0;
    while (reader.ReadLineView(view)) {
        ++line;
        // A leading mark is not part of the first line.
        if (line == 1 && !view.empty() && view.front() == ini_line::kByteOrderMark)
            view.remove_prefix(1);
        if (!view.empty() && view.front() == u'[')
            clashes.OpenSection();
        if (!ini_line::KeyOfLine(view, key) || key.empty() || !dictionary.LookupMenuText(key, translation))
            continue;
        const Findings found = checker.Check(key, translation, CheckScope::IniEntry);
        if (!found.Empty())
            ReportFindings(line, found, key, translation, collect);
        clashes.Add(line, translation);
    }
    for (const AcceleratorClash& clash : clashes.Finish())
        findings.push_back(Reported{clash.entries[1].line, Finding::AcceleratorClash, DescribeClash(clash)});
    // File order; on one line the kinds in their order (the clash last).
    std::stable_sort(findings.begin(), findings.end(), [](const Reported& a, const Reported& b) {
        return a.line != b.line ? a.line < b.line : a.finding < b.finding;
    });
    for (const Reported& finding : findings)
        report(finding.line, finding.finding, finding.message);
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
