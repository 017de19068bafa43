/*
 * Tests white space, case folding, hashing, comparison and the UTF-8 and Windows-1252 conversions.
 * Where the input space is small enough, each code unit, scalar value, byte or byte pair is tried.
 * Expected values come from simple reference functions such as InWhiteSpaceSet, Utf8Of and
 * Utf16Of, which do not call the tested code. Tables and random input with fixed seeds cover the
 * rest, such as ill-formed UTF-8 and text split between calls, and failures repeat from run to
 * run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "text/Text.h"

namespace {

bool InWhiteSpaceSet(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Reference encoder, written from the definition of UTF-8.
std::string Utf8Of(char32_t c)
{
    // Continuation bytes carry six bits each and the lead byte takes what is left. U+20AC gives E2
    // from 0x20AC >> 12 = 2, then 82 and AC from the groups 0x02 and 0x2C. Surrogates are not
    // refused, so callers must leave them out.
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

std::u16string Utf16Of(char32_t c)
{
    if (c < 0x10000)
        return std::u16string(1, static_cast<char16_t>(c));
    // The remaining 20 bits are split in half: U+1F600 leaves 0xF600, whose upper ten bits 0x3D
    // give D83D and lower ten bits 0x200 give DE00.
    c -= 0x10000;
    return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

std::string Hex(std::string_view bytes)
{
    std::string s;
    char buffer[4];
    // Going through unsigned char keeps 0xFF from becoming a negative int, which would print as
    // more digits than the buffer holds.
    for (unsigned char b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", b);
        s += buffer;
    }
    return s;
}

std::string Units(std::u16string_view text)
{
    std::string s;
    char buffer[8];
    for (char16_t c : text) {
        std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(c));
        s += buffer;
    }
    return s;
}

} // namespace

TEST(Text, WhiteSpaceIsExactlyTheFixedSet)
{
    // The counter is wider than a code unit; a char16_t would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (char32_t c = 0; c <= 0xFFFF; ++c)
        ASSERT_EQ(IsWhiteSpace(static_cast<char16_t>(c)), InWhiteSpaceSet(c)) << std::hex << static_cast<unsigned>(c);
}

TEST(Text, FoldChangesOnlyAtoZ)
{
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const auto unit = static_cast<char16_t>(c);
        const char16_t expected = (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : unit;
        ASSERT_EQ(FoldAZ(unit), expected) << std::hex << static_cast<unsigned>(c);
        const std::u16string one(1, unit), folded(1, expected);
        ASSERT_TRUE(EqualsNoCase(one, folded)) << std::hex << static_cast<unsigned>(c);
        ASSERT_EQ(HashNoCase(one), HashNoCase(folded)) << std::hex << static_cast<unsigned>(c);
        // Only A-Z have a partner: every other unit equals nothing but itself.
        const std::u16string next(1, static_cast<char16_t>(c ^ 0x20));
        // OR with 0x20 brings both cases into one range: 'A' and 'a' both give 0x61. '@' and '`'
        // also differ by 0x20 but give 0x60, just below 'a', so they must stay different.
        ASSERT_EQ(EqualsNoCase(one, next), (c | 0x20) >= 'a' && (c | 0x20) <= 'z')
            << std::hex << static_cast<unsigned>(c);
    }
}

TEST(Text, HashFollowsTheFold)
{
    // Texts of every length around the four-unit steps, in random case: equal under the
    // fold means equal hashes; a different unit almost always means a different hash.
    std::mt19937 random(3);
    // Letters at both ends of the alphabet, the units just outside those ranges, and accented and
    // full-width letters that a wider case mapping would fold but FoldAZ leaves alone. The last
    // unit is a lone surrogate.
    const std::u16string letters = u"AaZz@[`{\u00C0\u00E0\u0100\uFF21\uFF41\xD800";
    for (std::size_t length = 0; length <= 13; ++length) {
        for (int round = 0; round < 200; ++round) {
            std::u16string text(length, u' ');
            for (char16_t& c : text)
                c = letters[random() % letters.size()];
            std::u16string folded = text, changed = text;
            for (char16_t& c : folded)
                c = FoldAZ(c);
            SCOPED_TRACE(Units(text));
            ASSERT_EQ(HashNoCase(text), HashNoCase(folded));
            if (length > 0) {
                // This bit changes the unit even under the fold: 'A' (0x41) becomes 0x141, which
                // folds to itself. The fixed seed makes the texts, and so any collision, the same
                // on each run.
                changed[random() % length] ^= 0x0100;
                ASSERT_NE(HashNoCase(text), HashNoCase(changed));
            }
        }
    }
    // A single U+0000 must count, so a hash that merely added up the units would fail here, and on
    // the swapped letters below.
    EXPECT_NE(HashNoCase(u""), HashNoCase(std::u16string(1, u'\0')));
    EXPECT_NE(HashNoCase(u"ab"), HashNoCase(u"ba"));
}

TEST(Text, CompareAndEqualsNoCase)
{
    struct Case {
        std::u16string a, b;
        // The order is finer than equality: texts that differ only in case are equal for
        // EqualsNoCase but still compare as -1 or 1, and 0 is expected only for identical units.
        int compare;
        bool equal;
    } cases[] = {
        {u"File", u"fILE", -1, true}, // equal folded; the tie goes by raw units, 'F' < 'f'
        {u"abc", u"abd", -1, false},  {u"abc", u"ab", 1, false},
        {u"", u"", 0, true},          {u"\u00C9", u"\u00E9", -1, false}, // É and é are different letters here
        {u"[", u"a", -1, false}, // '[' (0x5B) sorts before 'a' once 'A'-'Z' fold
        {u"Z", u"[", 1, false},  // ... and 'Z' after it, folded to 'z'
        {u"same", u"same", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Units(c.a) + "| " + Units(c.b));
        EXPECT_EQ(CompareNoCase(c.a, c.b), c.compare);
        // Swapping the arguments must flip the sign, which a sort relies on.
        EXPECT_EQ(CompareNoCase(c.b, c.a), -c.compare);
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal);
        if (c.equal) {
            EXPECT_EQ(HashNoCase(c.a), HashNoCase(c.b));
        }
    }
}

TEST(Text, Trim)
{
    struct Case {
        // Strings with their length, because U+0000 is not white space and must survive at both
        // ends; a bare literal would stop at the first one.
        std::u16string in, out;
    } cases[] = {
        {u"", u""},
        {u" \t\r\n", u""},
        {u"  a b  ", u"a b"},
        {u"\u3000x\u00A0", u"x"},
        {u"\u200Bx", u"\u200Bx"}, // zero width space is not white space
        {u"\uFEFFx ", u"\uFEFFx"},
        {std::u16string(u"\0x\0", 3), std::u16string(u"\0x\0", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Units(c.in));
        EXPECT_EQ(TrimView(c.in), c.out);
        // Trim works in place, so it gets a copy and must agree with TrimView.
        std::u16string s = c.in;
        Trim(s);
        EXPECT_EQ(s, c.out);
    }
}

TEST(Utf8, EveryScalarValueConverts)
{
    std::u16string all;
    std::string allBytes;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are not scalar values and have no well-formed UTF-8 form; the lone-surrogate
        // test deals with them.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::string bytes = Utf8Of(c);
        const std::u16string units = Utf16Of(c);
        ASSERT_EQ(EncodeUtf8Lossless(units), bytes) << std::hex << static_cast<unsigned>(c);
        ASSERT_EQ(DecodeUtf8Lossless(bytes), units) << std::hex << static_cast<unsigned>(c);
        ASSERT_EQ(DecodeUtf8Replacing(bytes), units) << std::hex << static_cast<unsigned>(c);
        all += units;
        allBytes += bytes;
    }
    // Converting everything in one call also covers the change from one sequence to the next and
    // long input, which single characters cannot.
    EXPECT_EQ(EncodeUtf8Lossless(all), allBytes);
    // Comparing inside EXPECT_TRUE keeps a failure from printing more than a million characters.
    EXPECT_TRUE(DecodeUtf8Replacing(allBytes) == all);
}

TEST(Utf8, ReplacingGivesOneReplacementPerMaximalIllFormedSubsequence)
{
    // In the first case F1 80 80, E1 80 and C2 are each the start of a sequence cut short and give
    // one U+FFFD apiece, while a stray 80 or BF gives one for itself. In E0 80 80 the second byte
    // can never follow E0, so all three bytes are replaced separately.
    struct Case {
        // A hex escape swallows each hex digit after it, so the literal is split before the letter
        // A.
        std::string bytes;
        std::u16string text;
    } cases[] = {
        // The example of the Unicode standard (U+FFFD substitution of maximal subparts).
        {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong: C0 is never a lead
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},           // overlong three-byte form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xF0\x9F\x98", u"\uFFFD"},                       // truncated at the end
        {"\xF0\x9F\x98"
         "A",
         u"\uFFFDA"},
        {"\xE2\x82"
         "\n",
         u"\uFFFD\n"},
        {"\xFF\xFE", u"\uFFFD\uFFFD"},
        {std::string("\0", 1), std::u16string(1, u'\0')},
        {"\xC3\xA9", u"\u00E9"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        EXPECT_EQ(DecodeUtf8Replacing(c.bytes), c.text);
        std::u16string appended = u"x";
        // Appending must keep the text already there, hence the leading x.
        AppendUtf8Replacing(appended, c.bytes);
        EXPECT_EQ(appended, u"x" + c.text);
    }
}

TEST(Utf8, LosslessDecodingKeepsEveryByte)
{
    // A byte outside a well-formed sequence becomes U+DC00 plus its value, so FF becomes DCFF. ED
    // B2 80 would name U+DC80 itself; decoded to that single unit it would be encoded as the one
    // byte 80, so it has to stay three units.
    struct Case {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"\xFF", u"\xDCFF"},
        {"a\x80z", u"a\xDC80z"},
        {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"}, // an encoded surrogate stays three bytes
        {"\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"}, // ... also one that looks like U+DC80
        {"\xE2\x82", u"\xDCE2\xDC82"},
        {"caf\xC3\xA9 \xE9t\xE9", u"caf\u00E9 \xDCE9t\xDCE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        EXPECT_EQ(DecodeUtf8Lossless(c.bytes), c.text);
        EXPECT_EQ(EncodeUtf8Lossless(c.text), c.bytes);
    }
    // Every byte pair, and random strings biased to the bytes that matter.
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned b = 0; b < 256; ++b) {
            const std::string bytes{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(EncodeUtf8Lossless(DecodeUtf8Lossless(bytes)), bytes) << Hex(bytes);
        }
    std::mt19937 random(12345);
    // Mostly bytes on the borders of the lead and continuation ranges, where a wrong comparison
    // shows. About half the draws come from here and the rest from all 256 values.
    const unsigned char interesting[] = {0x00, 0x41, 0x7F, 0x80, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0, 0xED,
                                         0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0xA0, 0x9F, 0x90, 0x8F};
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 8, so empty strings and sequences cut off at the end both occur.
        std::string bytes(random() % 9, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random() % 2 ? interesting[random() % sizeof interesting] : random() % 256);
        ASSERT_EQ(EncodeUtf8Lossless(DecodeUtf8Lossless(bytes)), bytes) << Hex(bytes);
    }
}

TEST(Utf8, LoneSurrogatesAreEncodedWithoutLoss)
{
    // A lone surrogate gets the three-byte form its value would have, so D800 becomes ED A0 80.
    // Only DC80 to DCFF turn into single bytes, because the lossless decoder uses them for such
    // bytes. The decoder turns ED A0 80 into three units, so text like this does not come back as
    // it was.
    struct Case {
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {u"\xD800", "\xED\xA0\x80"},
        {u"\xDBFF"
         "a",
         "\xED\xAF\xBF"
         "a"},
        {u"\xDC00", "\xED\xB0\x80"},
        {u"\xDC7F", "\xED\xB1\xBF"},
        {u"\xDC80", "\x80"}, // the lossless form of the byte 0x80
        {u"\xDCFF", "\xFF"},
        {u"\xDD00", "\xED\xB4\x80"},
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Units(c.text));
        EXPECT_EQ(EncodeUtf8Lossless(c.text), c.bytes);
    }
}

TEST(Utf8, ValidatorAgreesWithTheDecoderWhereverThePiecesSplit)
{
    // Well-formed exactly when decoding and encoding again gives the same bytes.
    const auto wellFormed = [](const std::string& bytes) {
        // Ill-formed input cannot come back unchanged, because each bad part returns as EF BF BD,
        // the encoding of U+FFFD.
        std::string again;
        AppendUtf8(again, DecodeUtf8Replacing(bytes));
        return again == bytes;
    };
    // These sit at the limits of what is valid: ED 9F BF is the last character before the
    // surrogates, F4 8F BF BF is U+10FFFF, and F0 8F BF BF is overlong. The digits place a
    // two-byte character right after eight ASCII bytes, or across that boundary.
    std::vector<std::string> inputs = {
        "",
        "plain ASCII, more than eight bytes",
        "caf\xC3\xA9",
        "\xF0\x9F\x98\x80 and \xE2\x82\xAC",
        "\xC0\xAF",
        "\xE0\x80\x80",
        "\xE0\xA0\x80",
        "\xED\xA0\x80",
        "\xED\x9F\xBF",
        "\xF4\x8F\xBF\xBF",
        "\xF4\x90\x80\x80",
        "\xF0\x8F\xBF\xBF",
        "\xF0\x9F\x98",
        "caf\xE9",
        "\x80",
        "\xFF\xFE",
        "12345678\xC3\xA9"
        "12345678",
        "1234567\xC3"
        "\xA9",
        std::string("\0\xC3\xA9\0", 4),
    };
    std::uint32_t seed = 7;
    for (int n = 0; n < 300; ++n) {
        std::string bytes;
        for (int i = 0; i < 12; ++i) {
            // The generator wraps modulo 2^32, and the top byte is used because the low bits of
            // such a generator repeat after short periods.
            seed = seed * 1664525u + 1013904223u;
            const unsigned pick = seed >> 24;
            // Gives 'a' for 96 of the 256 values, a continuation byte for 80 and a byte from C0 to
            // FF for 80, so whole, broken and cut sequences all turn up. A pick of 96 is 0x60 and
            // becomes A0.
            bytes += static_cast<char>(pick < 96 ? 'a' : pick < 176 ? 0x80 | (pick & 0x3F) : 0xC0 | (pick & 0x3F));
        }
        inputs.push_back(bytes);
    }
    for (const std::string& bytes : inputs) {
        SCOPED_TRACE(Hex(bytes));
        const bool expected = wellFormed(bytes);
        // The first and last cuts feed an empty piece, which must change nothing. A cut between C3
        // and A9 forces the validator to remember an open sequence from one Feed to the next.
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            Utf8Validator validator;
            const std::string_view all = bytes;
            validator.Feed(all.substr(0, cut));
            validator.Feed(all.substr(cut));
            // Complete must also be false when the input ends inside a sequence, as with F0 9F 98.
            ASSERT_EQ(validator.Complete(), expected) << "cut at " << cut;
        }
    }
}

TEST(Windows1252, EveryByteDecodes)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // The x shows that the function appends. It also shifts the result, so byte b is found at
    // index b + 1 and the total is 257.
    std::u16string text = u"x";
    AppendWindows1252(text, all);
    ASSERT_EQ(text.size(), 257u);
    // The lower half is plain ASCII, so the UTF-8 decoder can supply the expected text.
    EXPECT_EQ(text.substr(1, 0x80), std::u16string(DecodeUtf8Replacing(all.substr(0, 0x80))));
    // 0x80-0x9F: the graphic characters Windows puts there; the five it leaves undefined
    // stay U+00nn.
    EXPECT_EQ(text.substr(0x81, 32),
              u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039"
              u"\u0152\u008D\u017D\u008F\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014"
              u"\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178");
    // From A0 up the byte value is the code point.
    for (int b = 0xA0; b < 256; ++b)
        EXPECT_EQ(text[1 + b], char16_t(b));
}
