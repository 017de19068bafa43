/*
 * Packs each row's four texts behind a header of their lengths in one growing array, and keeps a
 * separate list of record offsets for row order. Append and AppendStore are the two ways the array
 * grows, and both refuse to pass what a 32-bit offset can name. Reads walk the header lengths to
 * find a text. Views and spans point into the array, so growth can invalidate them.
 */
#include "dictionary/DictionaryStore.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr std::size_t kMaxUnits = 0xFFFFFFFFu;

void PutLength(char16_t* at, std::size_t length)
{
    // Low half first, as LengthAt reads it: 70000 is stored as 4464, 1.
    at[0] = static_cast<char16_t>(length & 0xFFFF);
    at[1] = static_cast<char16_t>(length >> 16);
}

} // namespace

std::u16string_view DictionaryStore::TextAt(std::uint32_t offset, Field field) const
{
    std::size_t at = offset + kHeaderUnits;
    // Lengths 5 and 7 in a record at 100 put English at 108, Translated at 113 and Level at 120.
    for (int f = Col_English; f < field; ++f)
        at += LengthAt(offset, static_cast<Field>(f));
    return {m_units.data() + at, LengthAt(offset, field)};
}

std::uint32_t DictionaryStore::Append(std::u16string_view english, std::u16string_view translated,
                                      std::u16string_view level, std::u16string_view description)
{
    const std::size_t offset = m_units.size();
    const std::size_t size = kHeaderUnits + english.size() + translated.size() + level.size() + description.size();
    // Subtracting cannot wrap, since the store never holds more than kMaxUnits.
    if (size > kMaxUnits - offset)
        throw std::length_error("dictionary too large");
    m_rows.push_back(static_cast<std::uint32_t>(offset));
    // Appended piece by piece: no unit is written twice.
    char16_t header[kHeaderUnits];
    const std::u16string_view texts[] = {english, translated, level, description};
    for (std::size_t f = 0; f < 4; ++f)
        PutLength(header + 2 * f, texts[f].size());
    m_units.insert(m_units.end(), header, header + kHeaderUnits);
    for (const std::u16string_view& text : texts)
        m_units.insert(m_units.end(), text.begin(), text.end());
    return static_cast<std::uint32_t>(offset);
}

std::span<char16_t> DictionaryStore::MutableText(std::uint32_t offset, Field field)
{
    const std::u16string_view text = TextAt(offset, field);
    // The span's size is fixed: the next text or record follows directly.
    return {m_units.data() + (text.data() - m_units.data()), text.size()};
}

std::uint32_t DictionaryStore::AppendStore(const DictionaryStore& other)
{
    const std::size_t shift = m_units.size();
    if (other.m_units.size() > kMaxUnits - shift)
        throw std::length_error("dictionary too large");
    m_units.insert(m_units.end(), other.m_units.begin(), other.m_units.end());
    const std::size_t first = m_rows.size();
    m_rows.insert(m_rows.end(), other.m_rows.begin(), other.m_rows.end());
    // With shift 500, a record at 20 in the other store is now at 520.
    for (std::size_t row = first; row < m_rows.size(); ++row)
        m_rows[row] += static_cast<std::uint32_t>(shift);
    return static_cast<std::uint32_t>(shift);
}

void DictionaryStore::KeepRows(const std::vector<std::uint8_t>& drop)
{
    std::size_t kept = 0;
    // kept never passes row, so no offset is overwritten before it is read. Records stay put, so
    // offsets held elsewhere remain valid.
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        if (!drop[row])
            m_rows[kept++] = m_rows[row];
    m_rows.resize(kept);
}

void DictionaryStore::Reserve(std::size_t rows, std::size_t units)
{
    m_rows.reserve(rows);
    m_units.reserve(units);
}

void DictionaryStore::Clear()
{
    m_units.clear();
    m_rows.clear();
}
