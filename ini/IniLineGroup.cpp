/*
 * Collects lines, finds their keys and has the dictionary look them up in one call. Add gives each
 * line with a non-empty key the next lookup number, which is its place in the arrays of keys,
 * translations and matches. The order is Add, LookUp, then reading or writing the results, then
 * Clear.
 */
#include "ini/IniLineGroup.h"

#include <span>

#include "ini/IniLine.h"

IniLineGroup::IniLineGroup() : m_lines(kCapacity), m_keys(kCapacity), m_translations(kCapacity) {}

bool IniLineGroup::Add(std::u16string_view text, bool firstOfFile)
{
    // There is no bounds check: once Add has returned true, Clear must come before the next Add.
    Line& line = m_lines[m_count++];
    line.text = text;
    line.lookup = kNoLookup;
    line.unquoted = false;
    line.isEntry = false;
    line.hasMark = firstOfFile && !text.empty() && text.front() == ini_line::kByteOrderMark;
    // Only the local view loses the mark; line.text keeps it, so an unchanged line is written with
    // it.
    if (line.hasMark)
        text.remove_prefix(1);
    const ini_line::KeySpan key = ini_line::FindKey(text);
    if (!key.hasEquals)
        return m_count == kCapacity;
    line.isEntry = true;
    // A key whose only quote is the opening one is used in place, without a copy.
    if (key.hasInnerQuotes) {
        ini_line::AssignWithoutQuotes(key.text, m_keyWithoutQuotes);
        line.unquoted = true;
        line.keyBegin = m_keysWithoutQuotes.size();
        line.keyLength = m_keyWithoutQuotes.size();
        m_keysWithoutQuotes += m_keyWithoutQuotes;
    } else {
        // Counted from line.text, mark included: for a mark followed by "File"="x" the key begins
        // at 2 and is 4 long.
        line.keyBegin = static_cast<std::size_t>(key.text.data() - line.text.data());
        line.keyLength = key.text.size();
    }
    // The dictionary never holds an empty English Text.
    if (line.keyLength > 0)
        line.lookup = m_lookups++;
    return m_count == kCapacity;
}

std::u16string_view IniLineGroup::Key(std::size_t i) const
{
    const Line& line = m_lines[i];
    // This also keeps keyBegin and keyLength from being read for a line without '=', where Add
    // leaves them as an earlier group set them.
    if (line.lookup == kNoLookup)
        return {};
    return line.unquoted ? std::u16string_view(m_keysWithoutQuotes).substr(line.keyBegin, line.keyLength)
                         : line.text.substr(line.keyBegin, line.keyLength);
}

std::u16string_view IniLineGroup::Translation(std::size_t i) const
{
    const std::size_t lookup = m_lines[i].lookup;
    return lookup == kNoLookup ? std::u16string_view() : m_translations[lookup];
}

MenuTextMatch IniLineGroup::Match(std::size_t i) const
{
    const std::size_t lookup = m_lines[i].lookup;
    return lookup == kNoLookup ? MenuTextMatch{} : m_matches[lookup];
}

void IniLineGroup::LookUp(const TranslationDictionary& dictionary, bool withMatches)
{
    // The keys are made views only now: m_keysWithoutQuotes may have moved while it grew.
    for (std::size_t i = 0; i < m_count; ++i)
        if (m_lines[i].lookup != kNoLookup)
            m_keys[m_lines[i].lookup] = Key(i);
    // Lookup numbers have no gaps, so the first m_lookups places are exactly this group's keys: an
    // entry, a line without '=' and another entry use places 0 and 1.
    const std::span<const std::u16string_view> keys(m_keys.data(), m_lookups);
    if (!withMatches) {
        dictionary.LookupMenuTexts(keys, std::span<std::u16string_view>(m_translations.data(), m_lookups), m_scratch);
        return;
    }
    // The same lookups, keeping how each was found; the translations are the matches' own.
    m_matches.resize(kCapacity);
    dictionary.LookupMenuTexts(keys, std::span<MenuTextMatch>(m_matches.data(), m_lookups), m_scratch);
    // Translation and Write read m_translations, whichever way the lookup was made.
    for (std::size_t i = 0; i < m_lookups; ++i)
        m_translations[i] = m_matches[i].translation;
}

void IniLineGroup::Clear()
{
    // The vectors keep their size, and what they hold is overwritten by the next group.
    m_count = 0;
    m_lookups = 0;
    m_keysWithoutQuotes.clear();
}
