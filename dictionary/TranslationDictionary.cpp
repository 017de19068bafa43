#include "dictionary/TranslationDictionary.h"

#include <stdexcept>

#include "formats/DictionaryWriter.h"
#include "text/AtomicOutputFile.h"
#include "text/Text.h"

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

void ReplaceQuotes(std::u16string& text)
{
    for (char16_t& c : text)
        if (c == u'"')
            c = u' ';
}

// A hint that p is read soon: the lookups of many keys overlap their cache misses this way.
inline void Prefetch(const void* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

} // namespace

TranslationDictionary::TranslationDictionary(const TranslationDictionary& other)
    : m_store(other.m_store),
      m_index(other.m_index),
      m_fileLineCount(other.m_fileLineCount),
      m_language(other.m_language)
{}

TranslationDictionary::TranslationDictionary(TranslationDictionary&& other) noexcept
    : m_store(std::move(other.m_store)),
      m_index(std::move(other.m_index)),
      m_fileLineCount(other.m_fileLineCount),
      m_language(std::move(other.m_language))
{}

// The columns view this object's own store, so only the store and the index are taken over.
TranslationDictionary& TranslationDictionary::operator=(const TranslationDictionary& other)
{
    if (this != &other) {
        m_store = other.m_store;
        m_index = other.m_index;
        m_fileLineCount = other.m_fileLineCount;
        m_language = other.m_language;
    }
    return *this;
}

TranslationDictionary& TranslationDictionary::operator=(TranslationDictionary&& other) noexcept
{
    m_store = std::move(other.m_store);
    m_index = std::move(other.m_index);
    m_fileLineCount = other.m_fileLineCount;
    m_language = std::move(other.m_language);
    return *this;
}

TranslationDictionary::~TranslationDictionary() = default;

bool TranslationDictionary::AddEntry(std::u16string& english, std::u16string& translated, const std::u16string& level,
                                     const std::u16string& description)
{
    return TryAddEntry(english, translated, level, description) == EntryResult::Added;
}

TranslationDictionary::EntryResult TranslationDictionary::TryAddEntry(std::u16string& english,
                                                                      std::u16string& translated,
                                                                      const std::u16string& level,
                                                                      const std::u16string& description)
{
    Trim(english);
    if (english.empty())
        return EntryResult::EmptyEnglish;
    Trim(translated);
    // Compared before the quotes are replaced.
    if (english == translated)
        return EntryResult::SameAsEnglish;
    const std::size_t hash = HashNoCase(english);
    if (Find(english, hash) != kNone)
        return EntryResult::RepeatedEnglish;
    ReplaceQuotes(translated);
    const std::uint32_t record = m_store.Append(english, translated, level, description);
    m_index.Insert(record, hash, [this](std::uint32_t moved) { return HashNoCase(EnglishAt(moved)); });
    return EntryResult::Added;
}

std::size_t TranslationDictionary::Find(std::u16string_view english, std::size_t hash) const
{
    return m_index.Find(hash, [&](std::uint32_t record) { return EqualsNoCase(EnglishAt(record), english); });
}

int TranslationDictionary::GetCount() const
{
    return static_cast<int>(m_store.Rows());
}

void TranslationDictionary::GetEntry(int index, std::u16string& english, std::u16string& translated,
                                     std::u16string& level, std::u16string& description) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_store.Rows())
        return;
    const auto row = static_cast<std::size_t>(index);
    english = m_arrEnglish[row];
    translated = m_arrTranslated[row];
    level = m_arrLevel[row];
    description = m_arrDescription[row];
}

void TranslationDictionary::GetTexts(int index, std::u16string_view& english, std::u16string_view& translated) const
{
    english = {};
    translated = {};
    if (index < 0 || static_cast<std::size_t>(index) >= m_store.Rows())
        return;
    english = m_arrEnglish[static_cast<std::size_t>(index)];
    translated = m_arrTranslated[static_cast<std::size_t>(index)];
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
    return m_store.TextAt(m_index.Value(slot), Col_Translated);
}

bool TranslationDictionary::Lookup(std::u16string_view english, std::u16string& translated) const
{
    const std::u16string_view text = TranslationOf(english, HashNoCase(english));
    if (text.empty())
        return false;
    translated.assign(text);
    return true;
}

namespace {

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
    const char16_t* record = m_store.RecordAt(m_index.Value(slot.index));
    Prefetch(record);
    Prefetch(record + 32);
    Prefetch(record + 56);
}

void TranslationDictionary::CompareAttempt(Attempt& attempt) const
{
    std::size_t slot = attempt.slot;
    if (slot == kNone)
        return;
    // English Texts are unique under the fold: the matching row is the only candidate, and
    // an empty translation means not found.
    if (!EqualsNoCase(EnglishAt(m_index.Value(slot)), attempt.key)) {
        // Another key with the same fingerprint: the whole probe, as Find does it.
        slot = Find(attempt.key, attempt.hash);
        if (slot == kNone)
            return;
    }
    attempt.english = EnglishAt(m_index.Value(slot));
    attempt.translation = m_store.TextAt(m_index.Value(slot), Col_Translated);
}

void TranslationDictionary::LookupMenuTexts(std::span<const std::u16string_view> texts,
                                            std::span<std::u16string_view> found) const
{
    LookupMenuTexts(texts, found, m_scratch);
}

void TranslationDictionary::LookupMenuTexts(std::span<const std::u16string_view> texts,
                                            std::span<std::u16string_view> found, LookupScratch& scratch) const
{
    const std::size_t count = RunAttempts(texts, scratch);
    const Attempt* attempts = scratch.m_attempts.data();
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
    LookupMenuTexts(texts, matches, m_scratch);
}

void TranslationDictionary::LookupMenuTexts(std::span<const std::u16string_view> texts,
                                            std::span<MenuTextMatch> matches, LookupScratch& scratch) const
{
    const std::size_t count = RunAttempts(texts, scratch);
    const Attempt* attempts = scratch.m_attempts.data();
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

std::size_t TranslationDictionary::RunAttempts(std::span<const std::u16string_view> texts, LookupScratch& scratch) const
{
    // Every key of every text first; then the work of Find for all of them as a pipeline,
    // each step some keys behind the one before: hash a key and fetch its fingerprint and
    // value; probe the fingerprints and fetch the candidate's texts; compare. By the time a
    // step needs memory, the step before has fetched it.
    std::size_t units = 0;
    for (const std::u16string_view text : texts)
        units += text.size();
    if (scratch.m_keys.size() < units)
        scratch.m_keys.resize(units);
    char16_t* out = scratch.m_keys.data();
    if (scratch.m_attempts.size() < texts.size() * 4)
        scratch.m_attempts.resize(texts.size() * 4);
    Attempt* attempts = scratch.m_attempts.data();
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

void TranslationDictionary::SaveFile(const std::u16string& path, DictionaryFormat format,
                                     std::u16string_view language) const
{
    AtomicOutputFile out(path);
    WriteDictionaryRows(
        out, format, m_arrEnglish.size(),
        [this](std::size_t row) {
            return FormatRow{m_arrEnglish[row], m_arrTranslated[row], m_arrLevel[row], m_arrDescription[row]};
        },
        language);
    out.Commit();
}
