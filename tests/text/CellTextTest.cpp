// The display form of cell texts and the merge of an edit back into the stored text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "text/CellText.h"

namespace {

// Writes a text as its UTF-16 units in hex, so that a failed comparison shows NULs and lone
// surrogates, which would not print: u"a\xD800" gives "0061 D800 ". A unit takes four digits and a
// space, so equal strings mean equal texts.
std::string Units(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%04X ", unsigned(c));
        out += buffer;
    }
    return out;
}

// Joined without operator+, which GCC 12 warns about wrongly (-Wrestrict) for a literal first.
std::u16string Cat(std::u16string_view a, std::u16string_view b)
{
    std::u16string joined(a);
    joined.append(b);
    return joined;
}

} // namespace

TEST(CellText, DisplayFormReplacesNulAndLoneSurrogatesOneForOne)
{
    struct Case {
        const char* name;
        std::u16string text, shown;
    };
    // The texts with a NUL are built with a length, since construction from the bare pointer would
    // end at the NUL. In the row of two highs the first D800 is followed by another high and is
    // replaced, while the second pairs with DC00 and stays as U+10000.
    const Case cases[] = {
        {"plain", u"Open", u"Open"},
        {"empty", u"", u""},
        {"NUL inside", std::u16string(u"ab\0cd", 5), u"ab\u2400cd"},
        {"NUL only", std::u16string(1, u'\0'), u"\u2400"},
        {"pair kept", u"a\U0001F600b", u"a\U0001F600b"},
        {"lone high", u"a\xD800z", u"a\uFFFDz"},
        {"lone low", u"a\xDC00z", u"a\uFFFDz"},
        {"high at the end", u"a\xD83D", u"a\uFFFD"},
        {"two highs then a low", u"\xD800\xD800\xDC00", u"\uFFFD\U00010000"},
        {"low then high", u"\xDC00\xD800", u"\uFFFD\uFFFD"},
        {"CJK", u"画像 フィルター", u"画像 フィルター"},
        {"a real U+2400 stays", u"\u2400", u"\u2400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Units(CellDisplayText(c.text)), Units(c.shown));
        // The quick test must agree with the conversion in both directions: the row with a real
        // U+2400 comes out unchanged, so it must give false.
        EXPECT_EQ(NeedsCellDisplayText(c.text), c.text != c.shown);
    }
}

TEST(CellText, EditKeepsEveryUnitTheUserDidNotTouch)
{
    const std::u16string nul(u"ab\0cd", 5);
    const std::u16string lone(u"x\xD800y");
    struct Case {
        const char* name;
        std::u16string original, edited, stored;
    };
    // Outside the edited stretch the stored text is the original. In the middle row the shown text
    // and the edit share two units at the start and two at the end, so XY replaces just the b and
    // both NULs come back.
    const Case cases[] = {
        {"unchanged NUL", nul, CellDisplayText(nul), nul},
        {"unchanged lone surrogate", lone, CellDisplayText(lone), lone},
        {"typed at the end", nul, Cat(CellDisplayText(nul), u"!"), Cat(nul, u"!")},
        {"typed at the start", lone, Cat(u"<", CellDisplayText(lone)), Cat(u"<", lone)},
        {"symbol deleted", nul, u"abcd", u"abcd"},
        {"replaced in the middle", std::u16string(u"a\0b\0c", 5), u"a\u2400XY\u2400c", std::u16string(u"a\0XY\0c", 6)},
        {"a typed U+2400 is a U+2400", u"ab", u"a\u2400b", u"a\u2400b"},
        {"everything replaced", nul, u"new", u"new"},
        {"emptied", lone, u"", u""},
        {"plain text", u"Open", u"Opened", u"Opened"},
        {"repeated letters", u"aaa", u"aaaa", u"aaaa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Units(MergeCellEdit(c.original, CellDisplayText(c.original), c.edited)), Units(c.stored));
    }
    // A shown text that is not the display form of the original: the edit as it is.
    EXPECT_EQ(MergeCellEdit(u"abc", u"ab", u"abX"), u"abX");
}

TEST(CellText, EachLineBreakBecomesOneSpace)
{
    struct Case {
        const char* name;
        std::u16string text, line;
    };
    const Case cases[] = {
        {"none", u"Open file", u"Open file"},
        {"LF", u"a\nb", u"a b"},
        {"CR LF is one break", u"a\r\nb", u"a b"},
        {"CR", u"a\rb", u"a b"},
        {"LF CR is two", u"a\n\rb", u"a  b"},
        {"at the end", u"key\n", u"key "},
        {"NEL, LS, PS", u"1\u00852\u20283\u20294", u"1 2 3 4"},
        {"tab stays", u"a\tb", u"a\tb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The line form may be shorter than the text: a, CR, LF, b has four units and its line
        // three. Positions no longer match then, so this form cannot serve for a merge.
        EXPECT_EQ(SingleLineText(c.text), c.line);
        // True just when the line form differs from the text, so the row with the tab must give
        // false.
        EXPECT_EQ(HasLineBreak(c.text), c.text != c.line);
    }
    // The editor's form keeps one unit for one, so an edit can be merged back.
    EXPECT_EQ(Units(CellEditorText(Cat(std::u16string(u"a\r\nb\0", 5), u"\xD800"))), Units(u"a  b\u2400\uFFFD"));
}
