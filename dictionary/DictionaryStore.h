#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "dictionary/DictionaryColumns.h"

/// The texts of a dictionary's rows in one contiguous UTF-16 store. A row is a record: the
/// lengths of its four texts (two units each), then English, Translated, Level and
/// Description Text one after the other. A record is known by its offset, so the index can
/// name it directly and a lookup finds the English and the Translated Text in one place.
/// The rows are a list of record offsets in their order; a row taken out of the list may
/// leave its record behind, unused.
class DictionaryStore {
public:
    using Field = Column;

    std::size_t Rows() const { return m_rows.size(); }
    std::uint32_t OffsetOf(std::size_t row) const { return m_rows[row]; }
    std::u16string_view Text(std::size_t row, Field field) const { return TextAt(m_rows[row], field); }
    /// Where the record at offset begins: for prefetching it, without reading it.
    const char16_t* RecordAt(std::uint32_t offset) const { return m_units.data() + offset; }
    /// A text of the record at offset.
    std::u16string_view TextAt(std::uint32_t offset, Field field) const;

    /// The one writer of a record: appends the row and returns its record's offset. Throws
    /// std::length_error when the store would pass 2^32 units (some 8 GB).
    std::uint32_t Append(std::u16string_view english, std::u16string_view translated, std::u16string_view level,
                         std::u16string_view description);
    /// The units of a text of the record at offset, to change them in place.
    std::span<char16_t> MutableText(std::uint32_t offset, Field field);
    /// Appends the rows of another store, in their order; returns the offset their records
    /// moved by.
    std::uint32_t AppendStore(const DictionaryStore& other);
    /// Keeps the rows not marked in drop (one mark per row), in their order.
    void KeepRows(const std::vector<std::uint8_t>& drop);

    /// The units a record takes whose four texts have this many units together.
    static constexpr std::size_t RecordUnits(std::size_t textUnits) { return kHeaderUnits + textUnits; }
    /// Room for this many rows and units in all, so that growing does not copy.
    void Reserve(std::size_t rows, std::size_t units);
    std::size_t RowCapacity() const { return m_rows.capacity(); }
    std::size_t Units() const { return m_units.size(); }
    std::size_t UnitCapacity() const { return m_units.capacity(); }
    void Clear();

private:
    static constexpr std::size_t kHeaderUnits = 8;
    std::size_t LengthAt(std::uint32_t offset, Field field) const
    {
        const char16_t* header = m_units.data() + offset + 2 * field;
        return static_cast<std::size_t>(header[0]) | (static_cast<std::size_t>(header[1]) << 16);
    }
    std::vector<char16_t> m_units;
    std::vector<std::uint32_t> m_rows;
};

/// One column of a dictionary as a view over its store: column[row] is that row's text.
class DictionaryColumn {
public:
    DictionaryColumn(const DictionaryStore& store, DictionaryStore::Field field) : m_store(&store), m_field(field) {}
    std::u16string_view operator[](std::size_t row) const { return m_store->Text(row, m_field); }
    std::size_t size() const { return m_store->Rows(); }

private:
    const DictionaryStore* m_store;
    DictionaryStore::Field m_field;
};
