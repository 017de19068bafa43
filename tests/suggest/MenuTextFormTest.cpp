/*
 * Pins down the steps behind a match score: menu texts are normalised, lengths are counted in code
 * points, and the edit distance becomes a percentage of the longer length. MaxDistanceFor is
 * checked as the inverse of that last step.
 */
#include "suggest/MenuTextForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(MenuTextForm, Normalises)
{
    struct Case {
        std::u16string text;
        std::u16string form;
    };
    // A doubled & stands for one, a single & is dropped, and a & at the very end stays. The
    // shortcut suffix is cut before that is decided, so "Cut &" keeps its mark. Only a lower-case
    // \t starts a suffix, and only ASCII letters are lowered.
    const Case cases[] = {
        {u"Save &As...\\tCtrl+Shift+S", u"save as..."},
        {u"&Open File...\\tCtrl+O", u"open file..."},
        {u"Fish && Chips", u"fish & chips"},
        {u"Fish &&& Chips", u"fish & chips"},
        {u"Last &", u"last &"},
        {u"Last &&&", u"last &&"},
        {u"&", u"&"},
        {u"&&", u"&"},
        {u"Save\u2026", u"save..."},
        {u"  Many \t\u00A0 spaces\u3000 here \r\n", u"many spaces here"},
        {u"Tab\tchar", u"tab char"},
        {u"\\tCtrl+O", u""},
        {u"Cut &\\tCtrl+X", u"cut &"},
        {u"Back\\slash \\T", u"back\\slash \\t"},
        {u"\u00C4RGER \u0130", u"\u00C4rger \u0130"},
        {u"ABCXYZ@[`{", u"abcxyz@[`{"},
        {u"& Space", u"space"},
        {u"", u""},
        {u"   ", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(NormaliseMenuText(c.text), c.form);
        // Appended after other text, leading white space still goes.
        std::vector<char16_t> appended = {u'x'};
        AppendNormalisedMenuText(c.text, appended);
        EXPECT_EQ(std::u16string(appended.begin(), appended.end()), u"x" + c.form);
    }
}

TEST(MenuTextForm, CountsCodePoints)
{
    EXPECT_EQ(CodePoints(u"a\U0001F600b"), (std::u32string{U'a', U'\U0001F600', U'b'}));
    // A surrogate without its partner counts as one code point of its own, and so do both halves
    // of a pair in the wrong order.
    const std::u16string lone = {u'a', char16_t(0xD800), u'b', char16_t(0xDC00)};
    EXPECT_EQ(CodePoints(lone), (std::u32string{U'a', 0xD800, U'b', 0xDC00}));
    const std::u16string reversed = {char16_t(0xDC00), char16_t(0xD800)};
    EXPECT_EQ(CodePoints(reversed).size(), 2u);
    for (const std::u16string& text : {std::u16string(u"a\U0001F600b"), lone, reversed, std::u16string()})
        EXPECT_EQ(CountCodePoints(text), CodePoints(text).size());
}

TEST(MenuTextForm, ScoresByDistance)
{
    struct Case {
        std::u16string a;
        std::u16string b;
        std::optional<int> score;
    };
    // The two emoji share their first UTF-16 unit, so counting units would score them 50 instead
    // of 0. Two empty forms have no length to divide by and get no score.
    const Case cases[] = {
        {u"save as...", u"save as...", 100},
        {u"save as...", u"save all...", 81}, // d 2, L 11: floor(900 / 11)
        {u"kitten", u"sitting", 57},         // d 3, L 7
        {u"a", u"", 0},
        {u"", u"", std::nullopt},
        {u"\U0001F600", u"\U0001F601", 0}, // one code point each: one substitution
        {u"x\U0001F600", u"x\U0001F600", 100},
        {u"abcd", u"abce", 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a.begin(), c.a.end()) + " / " + std::string(c.b.begin(), c.b.end()));
        EXPECT_EQ(ScoreForms(c.a, c.b), c.score);
        EXPECT_EQ(ScoreForms(c.b, c.a), c.score);
    }
}

TEST(MenuTextForm, MaxDistanceIsTheLargestThatReachesTheMinimum)
{
    for (std::size_t longer = 1; longer <= 400; ++longer)
        for (int minimum = 1; minimum <= 100; ++minimum) {
            // Distance 0 scores 100 and meets every minimum; scores only fall as d grows, so the
            // last hit is the largest. For longer 11 and minimum 75, d 2 gives 81 and d 3 gives
            // 72, so 2 is expected.
            std::size_t expected = 0;
            for (std::size_t d = 0; d <= longer; ++d)
                if (*MatchScore(longer, longer, d) >= minimum)
                    expected = d;
            ASSERT_EQ(MaxDistanceFor(longer, minimum), expected) << longer << " " << minimum;
        }
}
