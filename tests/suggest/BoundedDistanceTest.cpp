/*
 * Checks BoundedDistance against EditDistance on random texts and against distances counted by
 * hand. Within takes a text, its length in code points and a limit, and gives the distance, or
 * nullopt if that exceeds the limit.
 */
#include "suggest/BoundedDistance.h"

#include "suggest/MenuTextForm.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// length counts pieces of one code point each, so the result can have more UTF-16 units than
// length.
std::u16string RandomText(std::mt19937& random, std::size_t length)
{
    // Few letters, so that texts match in long stretches; one outside the BMP.
    static const std::u16string pieces[] = {u"a", u"b", u"c", u"\u00E9", u"\U0001F600"};
    std::u16string text;
    for (std::size_t i = 0; i < length; ++i)
        text += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
    return text;
}

} // namespace

TEST(BoundedDistance, SameAsThePlainTableAcrossBlocks)
{
    std::mt19937 random(42);
    const std::size_t lengths[] = {1, 2, 63, 64, 65, 127, 128, 129, 200, 300};
    for (std::size_t keyLength : lengths)
        for (std::size_t textLength : lengths)
            for (int round = 0; round < 3; ++round) {
                const std::u16string key = RandomText(random, keyLength);
                std::u16string text = RandomText(random, textLength);
                if (round == 0 && textLength == keyLength)
                    text = key;
                const std::u32string keyPoints = CodePoints(key);
                const std::size_t expected = EditDistance(keyPoints, CodePoints(text));
                const BoundedDistance distance(keyPoints);
                SCOPED_TRACE(std::to_string(keyLength) + " against " + std::to_string(textLength));
                // No distance exceeds the sum of both lengths, so this limit cuts nothing off. The
                // next checks put the limit exactly at the distance and one below it; the guard
                // keeps expected - 1 from wrapping at 0.
                EXPECT_EQ(distance.Within(text, textLength, textLength + keyLength), expected);
                EXPECT_EQ(distance.Within(text, textLength, expected), expected);
                if (expected > 0) {
                    EXPECT_EQ(distance.Within(text, textLength, expected - 1), std::nullopt);
                }
            }
}

TEST(BoundedDistance, UnknownCodePointsNeverMatch)
{
    const BoundedDistance distance(U"ab\u00E9");
    EXPECT_EQ(distance.Within(u"xy\u00E8", 3, 5), 3u);
    EXPECT_EQ(distance.Within(u"ab\u00E9", 3, 0), 0u);
    // An empty text costs one edit per code point of the key: 3 fits a limit of 3 but not of 2.
    EXPECT_EQ(distance.Within(u"", 0, 3), 3u);
    EXPECT_EQ(distance.Within(u"", 0, 2), std::nullopt);
}
