#include "dictionary/TranslationDictionary.h"

#include <cstring>

#include "text/AnsiLineReader.h"
#include "text/AtomicOutputFile.h"
#include "text/ByteLineReader.h"
#include "text/InputFile.h"
#include "text/Text.h"
#include "text/Utf16LineReader.h"

namespace {

enum class Encoding { Utf16LE, Utf16BE, Utf8, Ansi };

// Reads the first bytes of the file and leaves it at its first byte.
Encoding DetectEncoding(InputFile& file, std::size_t& markSize)
{
    file.Rewind();
    unsigned char mark[3] = {};
    const std::size_t got = file.ReadFull(mark, sizeof mark);
    file.Rewind();
    markSize = 2;
    if (got >= 2 && mark[0] == 0xFF && mark[1] == 0xFE)
        return Encoding::Utf16LE;
    if (got >= 2 && mark[0] == 0xFE && mark[1] == 0xFF)
        return Encoding::Utf16BE;
    markSize = 3;
    if (got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)
        return Encoding::Utf8;
    markSize = 0;
    return Encoding::Ansi;
}

void Warn(InputFile& file, const WarningCallback& warn)
{
    if (warn)
        warn(file.Path() + u"Is ANSI File");
}

} // namespace

bool IsUnicodeFile(InputFile& file, const WarningCallback& warn)
{
    std::size_t markSize = 0;
    if (DetectEncoding(file, markSize) != Encoding::Ansi)
        return true;
    Warn(file, warn);
    return false;
}

bool IsUnicodeFile(const std::u16string& path, const WarningCallback& warn)
{
    InputFile file(path);
    return IsUnicodeFile(file, warn);
}

TranslationDictionary::TranslationDictionary(const std::u16string& path, const WarningCallback& warn)
{
    if (!path.empty())
        LoadFile(path, warn);
}

TranslationDictionary::TranslationDictionary(InputFile& file, const WarningCallback& warn)
{
    LoadFile(file, warn);
}

void TranslationDictionary::LoadFile(const std::u16string& path, const WarningCallback& warn)
{
    InputFile file(path);
    LoadFile(file, warn);
}

void TranslationDictionary::LoadFile(InputFile& file, const WarningCallback& warn)
{
    std::size_t markSize = 0;
    const Encoding encoding = DetectEncoding(file, markSize);
    if (encoding == Encoding::Ansi)
        Warn(file, warn);
    unsigned char mark[3];
    file.ReadFull(mark, markSize);

    // A typical row is some 30 characters; reserving for that keeps the columns and the
    // index from being copied and rehashed again and again on a large file.
    const std::uint64_t unitBytes = (encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE) ? 2 : 1;
    Reserve(static_cast<std::size_t>(file.SizeAtOpen() / (unitBytes * 32)));

    std::u16string line;
    switch (encoding) {
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        // An odd trailing byte is not a character and is ignored.
        Utf16LineReader reader(file, encoding == Encoding::Utf16BE);
        while (reader.ReadLine(line))
            ParseLine(line);
        break;
    }
    case Encoding::Utf8: {
        ByteLineReader reader(file);
        std::string bytes;
        while (reader.ReadLine(bytes)) {
            line.clear();
            AppendUtf8Replacing(line, bytes);
            ParseLine(line);
        }
        break;
    }
    case Encoding::Ansi: {
        AnsiLineReader reader(file);
        while (reader.ReadLine(line))
            ParseLine(line);
        break;
    }
    }
}

void TranslationDictionary::ParseLine(std::u16string& line)
{
    // The first character is dropped whatever it is: it is the opening quote of a row as
    // written.
    if (line.empty())
        return;
    line[0] = u' ';
    const std::u16string_view text = TrimView(line);
    if (text.size() < 6)
        return;
    const std::size_t endEnglish = text.find(u"\",\"");
    if (endEnglish == std::u16string_view::npos)
        return;
    const std::u16string_view english = text.substr(0, endEnglish);
    const std::u16string_view rest = text.substr(endEnglish + 3);
    std::u16string_view translated = rest, level, description;
    const std::size_t endTranslated = rest.find(u"\",");
    if (endTranslated != std::u16string_view::npos) {
        translated = rest.substr(0, endTranslated);
        const std::u16string_view s = rest.substr(endTranslated + 2);
        level = s;
        const std::size_t endLevel = s.find(u",\"");
        if (endLevel != std::u16string_view::npos) {
            level = s.substr(0, endLevel);
            const std::u16string_view t = s.substr(endLevel + 2);
            const std::size_t quote = t.find(u'"');
            if (quote != std::u16string_view::npos)
                description = t.substr(0, quote);
        }
    }
    AddTrimmed(TrimView(english), TrimView(translated), TrimView(level), TrimView(description));
}

bool TranslationDictionary::AddTrimmed(std::u16string_view english, std::u16string_view translated,
                                       std::u16string_view level, std::u16string_view description)
{
    if (english.empty() || english == translated)
        return false;
    const std::size_t hash = HashNoCase(english);
    std::size_t slot = 0;
    if (FindRow(english, hash, slot) != kNoRow)
        return false;
    std::u16string stored(translated);
    for (char16_t& c : stored)
        if (c == u'"')
            c = u' ';
    Append(std::u16string(english), std::move(stored), std::u16string(level), std::u16string(description),
           hash, slot);
    return true;
}

bool TranslationDictionary::AddEntry(std::u16string& english, std::u16string& translated,
                                     const std::u16string& level, const std::u16string& description)
{
    Trim(english);
    if (english.empty())
        return false;
    Trim(translated);
    // Compared before the quotes are replaced.
    if (english == translated)
        return false;
    const std::size_t hash = HashNoCase(english);
    std::size_t slot = 0;
    if (FindRow(english, hash, slot) != kNoRow)
        return false;
    for (char16_t& c : translated)
        if (c == u'"')
            c = u' ';
    Append(english, translated, level, description, hash, slot);
    return true;
}

std::uint32_t TranslationDictionary::FindRow(std::u16string_view english, std::size_t hash, std::size_t& slot) const
{
    if (m_slots.empty()) {
        slot = 0;
        return kNoRow;
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    for (;;) {
        const std::uint32_t entry = m_slots[i];
        if (entry == 0) {
            slot = i;
            return kNoRow;
        }
        const std::uint32_t row = entry - 1;
        if (m_hashes[row] == hash && EqualsNoCase(m_arrEnglish[row], english)) {
            slot = i;
            return row;
        }
        i = (i + 1) & mask;
    }
}

void TranslationDictionary::Append(std::u16string english, std::u16string translated, std::u16string level,
                                   std::u16string description, std::size_t hash, std::size_t slot)
{
    const std::size_t row = m_arrEnglish.size();
    m_arrEnglish.push_back(std::move(english));
    m_arrTranslated.push_back(std::move(translated));
    m_arrLevel.push_back(std::move(level));
    m_arrDescription.push_back(std::move(description));
    m_hashes.push_back(hash);
    // Kept at most half full so that probes stay short.
    if ((row + 1) * 2 > m_slots.size()) {
        Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
        return;
    }
    m_slots[slot] = static_cast<std::uint32_t>(row + 1);
}

void TranslationDictionary::Rehash(std::size_t slots)
{
    std::size_t size = 16;
    while (size < slots)
        size *= 2;
    m_slots.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t row = 0; row < m_hashes.size(); ++row) {
        std::size_t i = m_hashes[row] & mask;
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = static_cast<std::uint32_t>(row + 1);
    }
}

void TranslationDictionary::Reserve(std::size_t rows)
{
    if (rows <= m_arrEnglish.size())
        return;
    m_arrEnglish.reserve(rows);
    m_arrTranslated.reserve(rows);
    m_arrLevel.reserve(rows);
    m_arrDescription.reserve(rows);
    m_hashes.reserve(rows);
    if (rows * 2 > m_slots.size())
        Rehash(rows * 2);
}

int TranslationDictionary::GetCount() const
{
    return static_cast<int>(m_arrEnglish.size());
}

void TranslationDictionary::GetEntry(int index, std::u16string& english, std::u16string& translated,
                                     std::u16string& level, std::u16string& description) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_arrEnglish.size())
        return;
    const auto row = static_cast<std::size_t>(index);
    english = m_arrEnglish[row];
    translated = m_arrTranslated[row];
    level = m_arrLevel[row];
    description = m_arrDescription[row];
}

bool TranslationDictionary::Contains(std::u16string_view english) const
{
    std::size_t slot = 0;
    return FindRow(english, HashNoCase(english), slot) != kNoRow;
}

bool TranslationDictionary::Lookup(std::u16string_view english, std::u16string& translated) const
{
    // English Texts are unique under the fold, so the one matching row is the only
    // candidate: an empty translation means not found.
    std::size_t slot = 0;
    const std::uint32_t row = FindRow(english, HashNoCase(english), slot);
    if (row == kNoRow || m_arrTranslated[row].empty())
        return false;
    translated = m_arrTranslated[row];
    return true;
}

bool TranslationDictionary::LookupMenuText(std::u16string_view text, std::u16string& translated) const
{
    if (Lookup(text, translated))
        return true;
    std::u16string withoutAmpersands;
    std::u16string_view key = text;
    if (text.find(u'&') != std::u16string_view::npos) {
        withoutAmpersands.reserve(text.size());
        for (char16_t c : text)
            if (c != u'&')
                withoutAmpersands.push_back(c);
        key = withoutAmpersands;
        if (Lookup(key, translated))
            return true;
    }
    // Without an ampersand the key is the same as before and cannot be found now either.
    const std::size_t ctrl = key.find(u"\\tCtrl");
    if (ctrl != std::u16string_view::npos) {
        key = key.substr(0, ctrl);
        if (Lookup(key, translated))
            return true;
    }
    const std::size_t tabSpace = key.find(u"\\t ");
    if (tabSpace == std::u16string_view::npos)
        return false;
    return Lookup(key.substr(0, tabSpace), translated);
}

void TranslationDictionary::SaveFile(const std::u16string& path) const
{
    AtomicOutputFile out(path, true);
    out.WriteUtf16(u"\uFEFF");
    for (std::size_t row = 0; row < m_arrEnglish.size(); ++row) {
        out.WriteUtf16(u"\"");
        out.WriteUtf16(m_arrEnglish[row]);
        out.WriteUtf16(u"\",\"");
        out.WriteUtf16(m_arrTranslated[row]);
        out.WriteUtf16(u"\",");
        out.WriteUtf16(m_arrLevel[row]);
        out.WriteUtf16(u",\"");
        out.WriteUtf16(m_arrDescription[row]);
        out.WriteUtf16(u"\"\r\n");
    }
    out.Commit();
}
