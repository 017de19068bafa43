/*
 * Checks that converting between UTF-16 text and wxString loses nothing in either direction. Valid
 * surrogate pairs must become single characters, while lone surrogates and NUL, which a strict
 * converter might drop or replace, must come back unchanged.
 */
#include <gtest/gtest.h>

#include "ui/WxText.h"

TEST(WxText, EveryCodeUnitSurvivesARoundTrip)
{
    // The counter is wider than 16 bits, since a char16_t would wrap from 0xFFFF to 0 and never
    // end the loop. The letters on both sides keep a surrogate unpaired.
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const std::u16string text{u'a', static_cast<char16_t>(unit), u'b'};
        ASSERT_EQ(FromWx(ToWx(text)), text) << "code unit " << static_cast<unsigned>(unit);
    }
}

TEST(WxText, PairsBecomeOneCharacter)
{
    const std::u16string text = u"x\U0001F600y";
    const wxString wide = ToWx(text);
    // Four code units, x, D83D, DE00 and y, make three characters.
    EXPECT_EQ(wide.length(), 3u);
    EXPECT_EQ(static_cast<char32_t>(wide[1].GetValue()), U'\U0001F600');
    EXPECT_EQ(FromWx(wide), text);
}

TEST(WxText, LoneSurrogatesAndNulAreKept)
{
    struct Case {
        std::u16string text;
    };
    // The lengths are given because a plain literal would end at its NUL, making "a\0b" just "a".
    const Case cases[] = {
        {std::u16string(u"\xD800", 1)},
        {std::u16string(u"\xDC00\xD800", 2)},
        {std::u16string(u"a\0b", 3)},
        {std::u16string(u"\xDBFF\xDFFF\xDBFF", 3)},
        {u"Ünïcödé €"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text.size()));
        EXPECT_EQ(FromWx(ToWx(c.text)), c.text);
    }
    EXPECT_EQ(ToWx(u"Grüße"), wxString::FromUTF8("Grüße"));
    EXPECT_EQ(FromWx(wxString::FromUTF8("€ und ü")), u"€ und ü");
}
