#include "dictionary/TranslationDictionary.h"

#include <cstring>
#include <stdexcept>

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

// The first '"' at or after from, or npos. Fields are short: a plain loop beats a call.
std::size_t FindQuote(std::u16string_view text, std::size_t from)
{
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    for (std::size_t i = from; i < n; ++i)
        if (p[i] == u'"')
            return i;
    return std::u16string_view::npos;
}

// The first '"' followed by the given units (one or two of them).
std::size_t FindQuoteThen(std::u16string_view text, std::u16string_view after)
{
    for (std::size_t q = FindQuote(text, 0); q != std::u16string_view::npos; q = FindQuote(text, q + 1))
        if (text.substr(q + 1, after.size()) == after)
            return q;
    return std::u16string_view::npos;
}

// The first ",\"": a '"' right after a ','.
std::size_t FindCommaQuote(std::u16string_view text)
{
    for (std::size_t q = FindQuote(text, 1); q != std::u16string_view::npos; q = FindQuote(text, q + 1))
        if (text[q - 1] == u',')
            return q - 1;
    return std::u16string_view::npos;
}

void ReplaceQuotes(std::u16string& text)
{
    for (std::size_t q = FindQuote(text, 0); q != std::u16string_view::npos; q = FindQuote(text, q + 1))
        text[q] = u' ';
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

    // Rows are seldom shorter than 20 characters; reserving for that spares the copying of
    // growing columns on a large file, and untouched reserve costs no memory.
    const std::uint64_t unitBytes = (encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE) ? 2 : 1;
    const auto rows = static_cast<std::size_t>(file.SizeAtOpen() / (unitBytes * 20));
    m_arrEnglish.reserve(rows);
    m_arrTranslated.reserve(rows);
    m_arrLevel.reserve(rows);
    m_arrDescription.reserve(rows);
    m_hashes.reserve(rows);
    m_entries.reserve(rows);
    m_texts.reserve(static_cast<std::size_t>(file.SizeAtOpen() / unitBytes));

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
    BuildIndex(true);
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
    // Each field ends at the first separator of its kind: "\",\"", "\",", ",\"", '"'.
    const std::size_t endEnglish = FindQuoteThen(text, u",\"");
    if (endEnglish == std::u16string_view::npos)
        return;
    const std::u16string_view english = TrimView(text.substr(0, endEnglish));
    const std::u16string_view rest = text.substr(endEnglish + 3);
    std::u16string_view translated = rest, level, description;
    const std::size_t endTranslated = FindQuoteThen(rest, u",");
    if (endTranslated != std::u16string_view::npos) {
        translated = rest.substr(0, endTranslated);
        const std::u16string_view s = rest.substr(endTranslated + 2);
        level = s;
        const std::size_t endLevel = FindCommaQuote(s);
        if (endLevel != std::u16string_view::npos) {
            level = s.substr(0, endLevel);
            const std::u16string_view t = s.substr(endLevel + 2);
            const std::size_t quote = FindQuote(t, 0);
            if (quote != std::u16string_view::npos)
                description = t.substr(0, quote);
        }
    }
    translated = TrimView(translated);
    // AddEntry's rules, in its order; only the test against earlier rows waits for the index.
    if (english.empty() || english == translated)
        return;
    m_arrEnglish.emplace_back(english);
    ReplaceQuotes(m_arrTranslated.emplace_back(translated));
    m_arrLevel.emplace_back(TrimView(level));
    m_arrDescription.emplace_back(TrimView(description));
    AppendTexts(HashNoCase(english));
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
    if (Find(english, hash))
        return false;
    ReplaceQuotes(translated);
    m_arrEnglish.push_back(english);
    m_arrTranslated.push_back(translated);
    m_arrLevel.push_back(level);
    m_arrDescription.push_back(description);
    AppendTexts(hash);
    if (!InsertLast())
        BuildIndex(false);
    return true;
}

namespace {

std::uint32_t TagOf(std::size_t hash)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
}

void PutLength(std::vector<char16_t>& texts, std::size_t length)
{
    texts.push_back(static_cast<char16_t>(length & 0xFFFF));
    texts.push_back(static_cast<char16_t>(length >> 16));
}

std::size_t GetLength(const char16_t* at)
{
    return static_cast<std::size_t>(at[0]) | (static_cast<std::size_t>(at[1]) << 16);
}

std::u16string_view EnglishOf(const char16_t* entry)
{
    return {entry + 2, GetLength(entry)};
}

std::u16string_view TranslatedOf(const char16_t* entry)
{
    const char16_t* at = entry + 2 + GetLength(entry);
    return {at + 2, GetLength(at)};
}

} // namespace

void TranslationDictionary::AppendTexts(std::size_t hash)
{
    const std::u16string& english = m_arrEnglish.back();
    const std::u16string& translated = m_arrTranslated.back();
    // Offsets are 32 bits, lengths too: that is some 8 GB of text.
    const std::size_t offset = m_texts.size();
    if (offset + english.size() + translated.size() + 4 >= 0xFFFFFFFFu)
        throw std::length_error("dictionary too large");
    PutLength(m_texts, english.size());
    m_texts.insert(m_texts.end(), english.begin(), english.end());
    PutLength(m_texts, translated.size());
    m_texts.insert(m_texts.end(), translated.begin(), translated.end());
    m_entries.push_back(static_cast<std::uint32_t>(offset));
    m_hashes.push_back(hash);
}

const char16_t* TranslationDictionary::Find(std::u16string_view english, std::size_t hash) const
{
    if (m_parts.empty())
        return nullptr;
    const std::size_t bit = (hash >> 7) & (m_filter.size() * 64 - 1);
    if (!(m_filter[bit / 64] & (std::uint64_t(1) << (bit % 64))))
        return nullptr;
    const std::uint32_t tag = TagOf(hash);
    const Part& part = m_parts[m_partBits == 0 ? 0 : tag >> (32 - m_partBits)];
    const Slot* slots = m_slots.data() + part.offset;
    for (std::size_t i = hash & part.mask;; i = (i + 1) & part.mask) {
        const Slot slot = slots[i];
        if (slot.entry == 0)
            return nullptr;
        if (slot.tag == tag) {
            const char16_t* entry = m_texts.data() + (slot.entry - 1);
            if (EqualsNoCase(EnglishOf(entry), english))
                return entry;
        }
    }
}

bool TranslationDictionary::InsertLast()
{
    if (m_parts.empty())
        return false;
    const std::size_t hash = m_hashes.back();
    const std::uint32_t tag = TagOf(hash);
    Part& part = m_parts[m_partBits == 0 ? 0 : tag >> (32 - m_partBits)];
    // Kept at most half full so that probes stay short.
    if ((part.count + 1) * 2 > part.mask + 1)
        return false;
    Slot* slots = m_slots.data() + part.offset;
    std::size_t i = hash & part.mask;
    while (slots[i].entry != 0)
        i = (i + 1) & part.mask;
    slots[i] = Slot{m_entries.back() + 1, tag};
    ++part.count;
    const std::size_t bit = (hash >> 7) & (m_filter.size() * 64 - 1);
    m_filter[bit / 64] |= std::uint64_t(1) << (bit % 64);
    return true;
}

void TranslationDictionary::BuildIndex(bool dropDuplicates)
{
    const std::size_t rows = m_arrEnglish.size();
    // Parts of about 2048 rows: small enough for the cache, few enough to be cheap.
    m_partBits = 0;
    while (m_partBits < 20 && (rows >> (m_partBits + 1)) >= 2048)
        ++m_partBits;
    const std::size_t partCount = std::size_t(1) << m_partBits;
    const auto partOf = [this](std::size_t hash) -> std::size_t {
        return m_partBits == 0 ? 0 : TagOf(hash) >> (32 - m_partBits);
    };

    std::vector<std::size_t> start(partCount + 1, 0);
    for (std::size_t row = 0; row < rows; ++row)
        ++start[partOf(m_hashes[row]) + 1];
    m_parts.assign(partCount, Part{});
    std::size_t total = 0;
    for (std::size_t p = 0; p < partCount; ++p) {
        const std::size_t count = start[p + 1];
        start[p + 1] += start[p];
        // Room for three times the rows, so that many rows can be added before a rebuild.
        std::size_t size = 16;
        while (size < count * 3)
            size *= 2;
        m_parts[p].offset = total;
        m_parts[p].mask = size - 1;
        total += size;
    }
    std::size_t filterBits = 1024;
    while (filterBits < rows * 16)
        filterBits *= 2;
    m_filter.assign(filterBits / 64, 0);

    // Rows sorted by part, each part in row order, so the first of equal texts comes first.
    // The hash travels with the row: the build then reads memory in order.
    struct Entry {
        std::size_t hash;
        std::uint32_t row;
    };
    std::vector<Entry> order(rows);
    {
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (std::size_t row = 0; row < rows; ++row) {
            const std::size_t hash = m_hashes[row];
            order[next[partOf(hash)]++] = Entry{hash, static_cast<std::uint32_t>(row)};
        }
    }
    m_slots.assign(total, Slot{});
    std::vector<bool> duplicate;
    bool anyDuplicate = false;
    for (const Entry& entry : order) {
        const std::uint32_t tag = TagOf(entry.hash);
        Part& part = m_parts[partOf(entry.hash)];
        Slot* slots = m_slots.data() + part.offset;
        std::size_t i = entry.hash & part.mask;
        bool found = false;
        for (; slots[i].entry != 0; i = (i + 1) & part.mask) {
            if (dropDuplicates && slots[i].tag == tag &&
                EqualsNoCase(EnglishOf(m_texts.data() + (slots[i].entry - 1)), m_arrEnglish[entry.row])) {
                found = true;
                break;
            }
        }
        if (found) {
            if (!anyDuplicate)
                duplicate.assign(rows, false);
            anyDuplicate = true;
            duplicate[entry.row] = true;
            continue;
        }
        slots[i] = Slot{m_entries[entry.row] + 1, tag};
        ++part.count;
        const std::size_t bit = (entry.hash >> 7) & (filterBits - 1);
        m_filter[bit / 64] |= std::uint64_t(1) << (bit % 64);
    }
    if (!anyDuplicate)
        return;

    // The texts of a dropped row stay in m_texts unreferenced; they are few.
    std::size_t kept = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        if (duplicate[row])
            continue;
        if (kept != row) {
            m_arrEnglish[kept] = std::move(m_arrEnglish[row]);
            m_arrTranslated[kept] = std::move(m_arrTranslated[row]);
            m_arrLevel[kept] = std::move(m_arrLevel[row]);
            m_arrDescription[kept] = std::move(m_arrDescription[row]);
            m_entries[kept] = m_entries[row];
            m_hashes[kept] = m_hashes[row];
        }
        ++kept;
    }
    m_arrEnglish.resize(kept);
    m_arrTranslated.resize(kept);
    m_arrLevel.resize(kept);
    m_arrDescription.resize(kept);
    m_entries.resize(kept);
    m_hashes.resize(kept);
    BuildIndex(false);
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
    return Find(english, HashNoCase(english)) != nullptr;
}

bool TranslationDictionary::Lookup(std::u16string_view english, std::u16string& translated) const
{
    // English Texts are unique under the fold, so the one matching row is the only
    // candidate: an empty translation means not found.
    const char16_t* entry = Find(english, HashNoCase(english));
    if (!entry)
        return false;
    const std::u16string_view text = TranslatedOf(entry);
    if (text.empty())
        return false;
    translated.assign(text);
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
