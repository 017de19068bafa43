#include "ini/IniWordExtractor.h"

#include "ini/IniLine.h"
#include "text/AtomicOutputFile.h"
#include "text/InputFile.h"
#include "text/Paths.h"
#include "text/Text.h"
#include "text/Utf16LineReader.h"

#include <cstdint>
#include <string_view>

std::u16string WordListPath(const std::u16string& iniPath)
{
    return CutExtensionInFolder(iniPath) + u".txt";
}

namespace {

using ini_line::AssignWithoutQuotes;
using ini_line::FindUnit;
using ini_line::kByteOrderMark;

/// Writes the word list line of a key, its '"'s still in: U+0001-U+00FF as that byte, every
/// other character (U+0000, a pair, a lone surrogate, anything above U+00FF) as one '?', then
/// CR LF. The quotes go first, so a pair they split is still one character.
void WriteWordListLine(std::u16string_view key, AtomicOutputFile& output)
{
    char chunk[4096];
    std::size_t used = 0;
    bool afterHighSurrogate = false;
    for (const char16_t c : key) {
        if (c == u'"')
            continue;
        if (afterHighSurrogate && IsLowSurrogate(c)) {
            afterHighSurrogate = false; // the pair's '?' is written already
            continue;
        }
        afterHighSurrogate = IsHighSurrogate(c);
        if (used == sizeof chunk) {
            output.Write(chunk, used);
            used = 0;
        }
        chunk[used++] = (c >= 0x0001 && c <= 0x00FF) ? static_cast<char>(c) : '?';
    }
    if (used + 2 > sizeof chunk) {
        output.Write(chunk, used);
        used = 0;
    }
    chunk[used++] = '\r';
    chunk[used++] = '\n';
    output.Write(chunk, used);
}

/// Writes the word list file of iniPath; words, when given, receives the entries on success.
void ExtractWords(const std::u16string& iniPath, std::vector<std::u16string>* words, InputWatcher* watcher,
                  const BeforeWordListCommit& beforeCommit = {})
{
    // The path comes from a file chooser or --harvest and is used as given.
    InputFile iniFile(iniPath);
    const std::u16string listPath = WordListPath(iniPath);
    RefuseIfSameFile(listPath, {iniFile.Identity()});

    AtomicOutputFile output(listPath);
    Utf16LineReader reader(iniFile);
    std::vector<std::u16string> found;
    std::u16string line;
    std::u16string word;
    bool firstLine = true;
    std::uint64_t entryLines = 0;
    while (reader.ReadLine(line)) {
        std::u16string_view text = line;
        if (firstLine && !text.empty() && text.front() == kByteOrderMark)
            text.remove_prefix(1);
        firstLine = false;

        const std::size_t equalsPos = FindUnit(text, u'=');
        if (equalsPos == std::u16string_view::npos)
            continue;
        const std::u16string_view key = text.substr(0, equalsPos);
        ++entryLines;
        WriteWordListLine(key, output);
        if (words) {
            AssignWithoutQuotes(key, word);
            word.push_back(u'\n');
            found.push_back(word);
        }
    }
    if (watcher)
        watcher->OnIniRead(iniPath, entryLines);
    if (beforeCommit)
        beforeCommit(found);
    output.Commit();
    // Only a written list reaches the caller.
    if (words)
        *words = std::move(found);
}

} // namespace

void ExtractIniWords(const std::u16string& iniPath, std::vector<std::u16string>& words,
                     const BeforeWordListCommit& beforeCommit)
{
    ExtractWords(iniPath, &words, nullptr, beforeCommit);
}

void WriteIniWordList(const std::u16string& iniPath, InputWatcher* watcher)
{
    ExtractWords(iniPath, nullptr, watcher);
}
