// The contiguous store of a dictionary's texts, and the first-of-equal index builds over
// rows whose hashes collide.
#include "dictionary/DictionaryStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/HashIndex.h"

namespace {

TEST(DictionaryStore, KeepsFourTextsARowOfAnyLength)
{
    const std::u16string longText(70'000, u'L'); // a length past 16 bits
    struct Case {
        std::u16string english, translated, level, description;
    };
    // A length cut to 16 bits would turn 70,000 into 4,464 and misplace what comes after the long
    // text. The unpaired surrogate must come back unchanged, as the store keeps code units without
    // checking them.
    const Case cases[] = {
        {u"File", u"Datei", u"1", u""},
        {u"a", u"", u"", u""},
        {longText, u"x", u"", longText + u"d"},
        {u"\0z", u"\xD800", u"2", u"\uFFFF"},
    };
    DictionaryStore store;
    std::vector<std::uint32_t> offsets;
    for (const Case& c : cases)
        offsets.push_back(store.Append(c.english, c.translated, c.level, c.description));
    DictionaryStore piece;
    piece.Append(u"piece", u"St\u00FCck", u"3", u"last");
    // The returned shift is where the first row of the appended store begins, so it equals the
    // offset of row 4 and can be passed to TextAt.
    const std::uint32_t shift = store.AppendStore(piece);
    ASSERT_EQ(store.Rows(), 5u);
    for (std::size_t row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(store.OffsetOf(row), offsets[row]);
        EXPECT_EQ(store.Text(row, Col_English), cases[row].english);
        EXPECT_EQ(store.Text(row, Col_Translated), cases[row].translated);
        EXPECT_EQ(store.Text(row, Col_Level), cases[row].level);
        EXPECT_EQ(store.Text(row, Col_Description), cases[row].description);
    }
    EXPECT_EQ(store.OffsetOf(4), shift);
    EXPECT_EQ(store.Text(4, Col_Translated), u"St\u00FCck");
    EXPECT_EQ(store.TextAt(shift, Col_Description), u"last");

    // Rows left out keep the others' texts and order.
    store.KeepRows({1, 0, 1, 0, 0});
    ASSERT_EQ(store.Rows(), 3u);
    EXPECT_EQ(store.Text(0, Col_English), u"a");
    EXPECT_EQ(store.Text(1, Col_Description), u"\uFFFF");
    EXPECT_EQ(store.Text(2, Col_English), u"piece");
}

TEST(HashIndex, TheFirstOfEqualRowsIsKeptWhateverTheHashesShare)
{
    // Rows named by a small number: rows with equal numbers are equal. The hashes collide in
    // every way: all the same, the same part and fingerprint, or spread.
    const std::size_t rows = 6000;
    std::vector<unsigned> value(rows);
    // 7919 shares no factor with 1500, so rows 0 to 1499 take each value once and the pattern then
    // repeats: rows 0, 1500, 3000 and 4500 all get 0. The first 1500 rows are therefore kept and
    // the other 4500 dropped.
    for (std::size_t r = 0; r < rows; ++r)
        value[r] = static_cast<unsigned>((r * 7919) % 1500);
    struct Case {
        const char* name;
        std::size_t (*hashOf)(unsigned value);
    };
    // The shift by 32 needs a 64-bit size_t; it leaves three hashes whose low halves are all zero.
    const Case cases[] = {
        {"one hash for all", [](unsigned) { return std::size_t(42); }},
        {"few hashes", [](unsigned v) { return std::size_t(v % 3) << 32; }},
        {"spread", [](unsigned v) { return static_cast<std::size_t>(v * 0x9E3779B97F4A7C15ull); }},
    };
    // The expected flags come from a plain scan in row order that uses neither hashes nor threads.
    std::vector<std::uint8_t> expected(rows, 0);
    {
        std::vector<bool> seen(1500, false);
        for (std::size_t r = 0; r < rows; ++r) {
            expected[r] = seen[value[r]] ? 1 : 0;
            seen[value[r]] = true;
        }
    }
    for (const Case& c : cases) {
        // The thread count must not change which row wins: with 4 threads the lowest of equal rows
        // is kept, as with 1.
        for (const unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " threads");
            std::vector<std::size_t> hashes(rows);
            for (std::size_t r = 0; r < rows; ++r)
                hashes[r] = c.hashOf(value[r]);
            std::vector<std::uint8_t> drop;
            EXPECT_TRUE(DropLaterEqual(
                hashes, threads, [&](std::size_t a, std::size_t b) { return value[a] == value[b]; }, drop));
            EXPECT_EQ(drop, expected);

            HashIndex index;
            std::vector<std::uint8_t> dropped;
            // The index stores the row number itself, so a value read back from it can serve as a
            // row in the equality test.
            EXPECT_TRUE(IndexFirstOfEqual(
                index, hashes, threads, [](std::size_t row) { return static_cast<std::uint32_t>(row); },
                [&](std::uint32_t kept, std::size_t row) { return value[kept] == value[row]; }, dropped));
            EXPECT_EQ(dropped, expected);
            // Every kept row is found under its hash, as itself.
            for (std::size_t r = 0; r < rows; ++r) {
                const std::size_t slot =
                    index.Find(hashes[r], [&](std::uint32_t kept) { return value[kept] == value[r]; });
                // Ends the test here on a miss, before Value is called with kNone.
                ASSERT_NE(slot, HashIndex::kNone);
                EXPECT_EQ(value[index.Value(slot)], value[r]);
                // A dropped row finds the earlier row equal to it, so only a kept row must give
                // back its own number.
                if (!expected[r]) {
                    EXPECT_EQ(index.Value(slot), r);
                }
            }
        }
    }
}

} // namespace
