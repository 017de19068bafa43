#include "dictionary/TranslationDictionary.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "text/AnsiLineReader.h"
#include "text/AtomicOutputFile.h"
#include "text/ByteLineReader.h"
#include "text/FileError.h"
#include "text/InputFile.h"
#include "text/Text.h"
#include "text/Utf16LineReader.h"

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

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
    if (path.empty())
        return;
    // Whatever fails while the file loads (memory too) is a failure of that file.
    try {
        LoadFile(path, warn);
    } catch (...) {
        throw DescribeCurrentException(path);
    }
}

TranslationDictionary::TranslationDictionary(InputFile& file, const WarningCallback& warn,
                                             std::vector<std::size_t>* rowLines)
    : m_loadLines(rowLines)
{
    if (m_loadLines)
        m_loadLines->clear();
    try {
        LoadFile(file, warn);
    } catch (...) {
        m_loadLines = nullptr;
        throw DescribeCurrentException(file.Path());
    }
    m_loadLines = nullptr;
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

    std::u16string line;
    std::size_t lineNumber = 0;
    const auto parse = [&](std::u16string_view text) {
        ++lineNumber;
        if (ParseLine(text, file) && m_loadLines)
            m_loadLines->push_back(lineNumber);
    };
    switch (encoding) {
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        // An odd trailing byte is not a character and is ignored.
        Utf16LineReader reader(file, encoding == Encoding::Utf16BE);
        std::u16string_view view;
        while (reader.ReadLineView(view))
            parse(view);
        break;
    }
    case Encoding::Utf8: {
        ByteLineReader reader(file);
        std::string bytes;
        while (reader.ReadLine(bytes)) {
            line.clear();
            AppendUtf8Replacing(line, bytes);
            parse(line);
        }
        break;
    }
    case Encoding::Ansi: {
        AnsiLineReader reader(file);
        while (reader.ReadLine(line))
            parse(line);
        break;
    }
    }
    BuildIndex(true);
    std::vector<std::size_t>().swap(m_loadHashes);
}

void TranslationDictionary::ReserveRowsAhead(const InputFile& file)
{
    // The rows kept per byte read so far, times the file's size, but at most 8 times the rows
    // kept: memory follows the rows a file gives, not its length (a file of blank or refused
    // lines asks for little), and a large file of rows is not copied at every doubling.
    const std::size_t kept = m_arrEnglish.size();
    const std::uint64_t read = std::max<std::uint64_t>(file.Consumed(), 1);
    const std::uint64_t estimate = static_cast<std::uint64_t>(kept) * std::max(file.SizeAtOpen(), read) / read;
    const std::size_t rows =
        std::max<std::size_t>(static_cast<std::size_t>(std::min<std::uint64_t>(estimate + estimate / 16, kept * 8)),
                              std::max<std::size_t>(kept * 2, 64));
    m_arrEnglish.reserve(rows);
    m_arrTranslated.reserve(rows);
    m_arrLevel.reserve(rows);
    m_arrDescription.reserve(rows);
    m_loadHashes.reserve(rows);
}

bool TranslationDictionary::ParseLine(std::u16string_view line, const InputFile& file)
{
    // The first character is dropped whatever it is: it is the opening quote of a row as
    // written. (Made a space and trimmed away, as it was, it leaves the same text.)
    if (line.empty())
        return false;
    const std::u16string_view text = TrimView(line.substr(1));
    if (text.size() < 6)
        return false;
    // Each field ends at the first separator of its kind: "\",\"", "\",", ",\"", '"'.
    const std::size_t endEnglish = FindQuoteThen(text, u",\"");
    if (endEnglish == std::u16string_view::npos)
        return false;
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
        return false;
    if (m_arrEnglish.size() == m_arrEnglish.capacity())
        ReserveRowsAhead(file);
    m_arrEnglish.emplace_back(english);
    ReplaceQuotes(m_arrTranslated.emplace_back(translated));
    m_arrLevel.emplace_back(TrimView(level));
    m_arrDescription.emplace_back(TrimView(description));
    m_loadHashes.push_back(HashNoCase(english));
    return true;
}

bool TranslationDictionary::AddEntry(std::u16string& english, std::u16string& translated, const std::u16string& level,
                                     const std::u16string& description)
{
    Trim(english);
    if (english.empty())
        return false;
    Trim(translated);
    // Compared before the quotes are replaced.
    if (english == translated)
        return false;
    const std::size_t hash = HashNoCase(english);
    if (Find(english, hash) != kNone)
        return false;
    ReplaceQuotes(translated);
    m_arrEnglish.push_back(english);
    m_arrTranslated.push_back(translated);
    m_arrLevel.push_back(level);
    m_arrDescription.push_back(description);
    const std::uint32_t value = m_lookupsPrepared ? AppendLookupRecord(english, translated)
                                                  : static_cast<std::uint32_t>(m_arrEnglish.size() - 1);
    m_index.Insert(value, hash, [this](std::uint32_t moved) { return HashNoCase(EnglishAt(moved)); });
    return true;
}

namespace {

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

std::uint32_t TranslationDictionary::AppendLookupRecord(std::u16string_view english,
                                                        std::u16string_view translated) const
{
    // Offsets are 32 bits, lengths too: that is some 8 GB of text.
    const std::size_t offset = m_texts.size();
    if (offset + english.size() + translated.size() + 4 >= 0xFFFFFFFFu)
        throw std::length_error("dictionary too large");
    PutLength(m_texts, english.size());
    m_texts.insert(m_texts.end(), english.begin(), english.end());
    PutLength(m_texts, translated.size());
    m_texts.insert(m_texts.end(), translated.begin(), translated.end());
    return static_cast<std::uint32_t>(offset);
}

std::u16string_view TranslationDictionary::EnglishAt(std::uint32_t value) const
{
    return m_lookupsPrepared ? EnglishOf(m_texts.data() + value) : std::u16string_view(m_arrEnglish[value]);
}

std::size_t TranslationDictionary::Find(std::u16string_view english, std::size_t hash) const
{
    return m_index.Find(hash, [&](std::uint32_t value) { return EqualsNoCase(EnglishAt(value), english); });
}

void TranslationDictionary::PrepareLookups() const
{
    if (m_lookupsPrepared)
        return;
    std::size_t units = 0;
    for (std::size_t row = 0; row < m_arrEnglish.size(); ++row)
        units += m_arrEnglish[row].size() + m_arrTranslated[row].size() + 4;
    if (units >= 0xFFFFFFFFu)
        throw std::length_error("dictionary too large");
    m_texts.reserve(units);
    std::vector<std::uint32_t> offsets(m_arrEnglish.size());
    for (std::size_t row = 0; row < m_arrEnglish.size(); ++row)
        offsets[row] = AppendLookupRecord(m_arrEnglish[row], m_arrTranslated[row]);
    for (std::size_t slot = 0; slot < m_index.SlotCount(); ++slot)
        if (m_index.IsUsed(slot))
            m_index.SetValue(slot, offsets[m_index.Value(slot)]);
    m_lookupsPrepared = true;
}

void TranslationDictionary::BuildIndex(bool dropDuplicates)
{
    const std::size_t rows = m_arrEnglish.size();
    m_index.Reset(rows, m_loadHashes);
    // Rows sorted by part, each part in row order, so the first of equal texts comes first.
    // The hash travels with the row: the build then reads memory in order.
    std::vector<std::size_t> next(m_index.PartCount() + 1, 0);
    for (const std::size_t hash : m_loadHashes)
        ++next[m_index.PartOf(hash) + 1];
    for (std::size_t p = 1; p < next.size(); ++p)
        next[p] += next[p - 1];
    struct Entry {
        std::size_t hash;
        std::uint32_t row;
    };
    std::vector<Entry> order(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        const std::size_t hash = m_loadHashes[row];
        order[next[m_index.PartOf(hash)]++] = Entry{hash, static_cast<std::uint32_t>(row)};
    }

    std::vector<bool> duplicate;
    for (const Entry& entry : order) {
        const HashIndex::Slot slot = m_index.Probe(entry.hash, [&](std::uint32_t row) {
            return dropDuplicates && EqualsNoCase(m_arrEnglish[row], m_arrEnglish[entry.row]);
        });
        if (!slot.found) {
            m_index.Write(slot.index, entry.row, entry.hash);
            continue;
        }
        if (duplicate.empty())
            duplicate.assign(rows, false);
        duplicate[entry.row] = true;
    }
    if (!duplicate.empty())
        DropRows(duplicate);
}

void TranslationDictionary::DropRows(const std::vector<bool>& drop)
{
    const std::size_t rows = m_arrEnglish.size();
    std::size_t kept = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        if (drop[row])
            continue;
        if (kept != row) {
            m_arrEnglish[kept] = std::move(m_arrEnglish[row]);
            m_arrTranslated[kept] = std::move(m_arrTranslated[row]);
            m_arrLevel[kept] = std::move(m_arrLevel[row]);
            m_arrDescription[kept] = std::move(m_arrDescription[row]);
            m_loadHashes[kept] = m_loadHashes[row];
            if (m_loadLines)
                (*m_loadLines)[kept] = (*m_loadLines)[row];
        }
        ++kept;
    }
    if (m_loadLines)
        m_loadLines->resize(kept);
    m_arrEnglish.resize(kept);
    m_arrTranslated.resize(kept);
    m_arrLevel.resize(kept);
    m_arrDescription.resize(kept);
    m_loadHashes.resize(kept);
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
    return Find(english, HashNoCase(english)) != kNone;
}

std::u16string_view TranslationDictionary::TranslationOf(std::u16string_view english, std::size_t hash) const
{
    // English Texts are unique under the fold, so the one matching row is the only
    // candidate: an empty translation means not found.
    const std::size_t slot = Find(english, hash);
    if (slot == kNone)
        return {};
    return TranslatedOf(m_texts.data() + m_index.Value(slot));
}

bool TranslationDictionary::Lookup(std::u16string_view english, std::u16string& translated) const
{
    PrepareLookups();
    const std::u16string_view text = TranslationOf(english, HashNoCase(english));
    if (text.empty())
        return false;
    translated.assign(text);
    return true;
}

namespace {

// A hint that p is read soon: the lookups of many keys overlap their cache misses this way.
inline void Prefetch(const void* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// The keys LookupMenuText tries for text, in their order: the text; without its ampersands
// (only when it has one: otherwise that key is the first again, which was not found); then
// that cut at the first "\tCtrl"; then cut at the first "\t " (backslash, t: no tab). The
// key without ampersands is written at out, which advances; out has room for text.size().
// Returns the number of keys.
unsigned MenuTextKeys(std::u16string_view text, char16_t*& out, std::u16string_view* keys, MenuTextResult* steps)
{
    unsigned count = 0;
    steps[count] = MenuTextResult::Exact;
    keys[count++] = text;
    // One pass finds whether there is an ampersand and the first backslash; most texts
    // have neither.
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    std::size_t firstAmpersand = n, firstBackslash = n;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if ((c == u'&') | (c == u'\\')) {
            if (c == u'&') {
                firstAmpersand = i;
                break;
            }
            if (firstBackslash == n)
                firstBackslash = i;
        }
    }
    std::u16string_view key = text;
    std::size_t backslash = firstBackslash;
    if (firstAmpersand != n) {
        std::size_t length = 0;
        for (char16_t c : text)
            if (c != u'&')
                out[length++] = c;
        key = std::u16string_view(out, length);
        out += length;
        steps[count] = MenuTextResult::NoAmpersand;
        keys[count++] = key;
        backslash = key.find(u'\\');
    }
    // The first "\tCtrl" and the first "\t " in one pass over the backslashes. A "\t "
    // before the "\tCtrl" lies wholly before it, so it is also the first of the shorter key;
    // one after it is not in that key.
    std::size_t ctrl = std::u16string_view::npos, tabSpace = std::u16string_view::npos;
    for (std::size_t b = backslash; b < key.size() && b + 2 < key.size(); b = key.find(u'\\', b + 1)) {
        if (key[b + 1] != u't')
            continue;
        if (tabSpace == std::u16string_view::npos && key[b + 2] == u' ')
            tabSpace = b;
        if (key.substr(b + 2, 4) == u"Ctrl") {
            ctrl = b;
            break;
        }
    }
    if (ctrl != std::u16string_view::npos) {
        key = key.substr(0, ctrl);
        steps[count] = MenuTextResult::NoCtrlSuffix;
        keys[count++] = key;
    }
    if (tabSpace != std::u16string_view::npos) {
        steps[count] = MenuTextResult::NoTabSuffix;
        keys[count++] = key.substr(0, tabSpace);
    }
    return count;
}

} // namespace

bool TranslationDictionary::LookupMenuText(std::u16string_view text, std::u16string& translated) const
{
    std::u16string_view found;
    LookupMenuTexts(std::span<const std::u16string_view>(&text, 1), std::span<std::u16string_view>(&found, 1));
    if (found.empty())
        return false;
    translated.assign(found);
    return true;
}

void TranslationDictionary::ProbeAttempt(Attempt& attempt) const
{
    // The first slot with the key's fingerprint, whatever its text; then its English Text
    // and, most often, the translation (some 100 bytes) are fetched.
    const HashIndex::Slot slot = m_index.Probe(attempt.hash, [](std::uint32_t) { return true; });
    if (!slot.found)
        return;
    attempt.slot = slot.index;
    const char16_t* entry = m_texts.data() + m_index.Value(slot.index);
    Prefetch(entry);
    Prefetch(entry + 32);
    Prefetch(entry + 56);
}

void TranslationDictionary::CompareAttempt(Attempt& attempt) const
{
    std::size_t slot = attempt.slot;
    if (slot == kNone)
        return;
    // English Texts are unique under the fold: the matching row is the only candidate, and
    // an empty translation means not found.
    if (!EqualsNoCase(EnglishOf(m_texts.data() + m_index.Value(slot)), attempt.key)) {
        // Another key with the same fingerprint: the whole probe, as Find does it.
        slot = Find(attempt.key, attempt.hash);
        if (slot == kNone)
            return;
    }
    const char16_t* entry = m_texts.data() + m_index.Value(slot);
    attempt.english = EnglishOf(entry);
    attempt.translation = TranslatedOf(entry);
}

void TranslationDictionary::LookupMenuTexts(std::span<const std::u16string_view> texts,
                                            std::span<std::u16string_view> found) const
{
    const std::size_t count = RunAttempts(texts);
    const Attempt* attempts = m_attempts.data();
    // Each text takes the first of its keys that was found.
    for (std::size_t i = 0; i < texts.size(); ++i)
        found[i] = {};
    for (std::size_t a = 0; a < count; ++a)
        if (found[attempts[a].text].empty())
            found[attempts[a].text] = attempts[a].translation;
}

void TranslationDictionary::LookupMenuTexts(std::span<const std::u16string_view> texts,
                                            std::span<MenuTextMatch> matches) const
{
    const std::size_t count = RunAttempts(texts);
    const Attempt* attempts = m_attempts.data();
    for (std::size_t i = 0; i < texts.size(); ++i)
        matches[i] = {};
    // The first key with a translation decides; failing that, the first that reached a row.
    for (std::size_t a = 0; a < count; ++a) {
        const Attempt& attempt = attempts[a];
        MenuTextMatch& match = matches[attempt.text];
        if (IsTranslated(match.result) || attempt.english.empty())
            continue;
        if (!attempt.translation.empty())
            match = {attempt.step, attempt.english, attempt.translation};
        else if (match.result == MenuTextResult::Missing)
            match = {MenuTextResult::Untranslated, attempt.english, {}};
    }
}

MenuTextMatch TranslationDictionary::MatchMenuText(std::u16string_view text) const
{
    MenuTextMatch match;
    LookupMenuTexts(std::span<const std::u16string_view>(&text, 1), std::span<MenuTextMatch>(&match, 1));
    return match;
}

std::size_t TranslationDictionary::RunAttempts(std::span<const std::u16string_view> texts) const
{
    PrepareLookups();
    // Every key of every text first; then the work of Find for all of them as a pipeline,
    // each step some keys behind the one before: hash a key and fetch its fingerprint and
    // value; probe the fingerprints and fetch the candidate's texts; compare. By the time a
    // step needs memory, the step before has fetched it.
    std::size_t units = 0;
    for (const std::u16string_view text : texts)
        units += text.size();
    if (m_scratch.size() < units)
        m_scratch.resize(units);
    char16_t* out = m_scratch.data();
    m_attempts.resize(texts.size() * 4);
    Attempt* attempts = m_attempts.data();
    std::size_t count = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::u16string_view keys[4];
        MenuTextResult steps[4];
        const unsigned n = MenuTextKeys(texts[i], out, keys, steps);
        for (unsigned k = 0; k < n; ++k)
            attempts[count++] = Attempt{keys[k], 0, kNone, {}, i, {}, steps[k]};
    }

    if (!m_index.Empty()) {
        constexpr std::size_t kDistance = 12;
        for (std::size_t a = 0; a < count + 2 * kDistance; ++a) {
            if (a < count) {
                attempts[a].hash = HashNoCase(attempts[a].key);
                m_index.Prefetch(attempts[a].hash);
            }
            if (a >= kDistance && a - kDistance < count)
                ProbeAttempt(attempts[a - kDistance]);
            if (a >= 2 * kDistance)
                CompareAttempt(attempts[a - 2 * kDistance]);
        }
    }
    return count;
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
