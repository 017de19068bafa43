/*
 * Pins down the rules that compare a source text with its translation, from checks of whole pairs
 * down to the helpers that find accelerators, shortcut suffixes, placeholders and end punctuation.
 * The checker returns a set of findings, which Names turns into one string by walking the table of
 * kinds, so a failed case prints readable names. The scope given to the checker decides whether an
 * added accelerator counts. The table of kinds also carries the scope flags and the describe
 * functions, and its order has to match the enum values.
 */
#include "checks/TranslationChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Text.h"

namespace {

using F = Finding;

// Names come out in table order, joined by blanks, so an expected string must list its kinds in
// that order, as in "accelerator-extra accelerator-several". An empty set gives an empty string.
std::string Names(Findings findings)
{
    std::string out;
    for (const FindingKind& kind : FindingKinds()) {
        if (!findings.Has(kind.finding))
            continue;
        if (!out.empty())
            out += ' ';
        out += kind.name;
    }
    return out;
}

// Copies the views into UTF-8 strings, which gtest prints readably; the encoding keeps unpaired
// surrogates, so those can be compared too.
std::vector<std::string> Utf8(const std::vector<std::u16string_view>& texts)
{
    std::vector<std::string> out;
    for (const std::u16string_view text : texts)
        out.push_back(EncodeUtf8Lossless(text));
    return out;
}

TEST(TranslationChecks, FindingsOfPairsAndTheirNearMisses)
{
    struct Case {
        std::u16string_view source, translation;
        std::string expected; // the names of the findings of an INI entry
    };
    // Ampersands pair up from the left: in "&&&File" the first two are one literal ampersand and
    // the third marks F, so "Datei" lacks an accelerator. A shortcut is missing only if the source
    // suffix has text and the translation's has none. Ellipsis and colon are judged on the label
    // before the suffix, so a colon ahead of the backslash-t still counts. Placeholders may change
    // order, but not number or spelling: "%s and %s" against "%s" is a finding.
    const Case cases[] = {
        {u"File", u"Datei", ""},
        {u"&File", u"&Datei", ""},
        {u"&File", u"Da&tei", ""},
        // Accelerators: "&&" is a literal ampersand, a '&' at the very end none.
        {u"&File", u"Datei", "accelerator-missing"},
        {u"&File", u"Datei && mehr", "accelerator-missing"},
        {u"&File", u"Datei&", "accelerator-missing"},
        {u"&&File", u"Datei", ""},
        {u"File&", u"Datei", ""},
        {u"File", u"&Datei", "accelerator-extra"},
        {u"Fish && Chips", u"&Fisch", "accelerator-extra"},
        {u"&&&File", u"Datei", "accelerator-missing"},
        {u"&File", u"&&&Datei", ""},
        {u"& File", u"Datei", "accelerator-missing"}, // '&' before a blank marks the blank
        {u"&File", u"&Da&tei", "accelerator-several"},
        {u"File", u"&Da&tei", "accelerator-extra accelerator-several"},
        {u"&File", u"&Datei&&", ""},
        {u"&File", u"&Datei&&x&", ""},
        // Shortcut suffixes: a backslash and a t, never a tab character; only missing counts.
        {u"&Open...\\tCtrl+O", u"Ö&ffnen...\\tStrg+O", ""},
        {u"&Open...\\tCtrl+O", u"Ö&ffnen...", "shortcut-missing"},
        {u"&Open...\\tCtrl+O", u"Ö&ffnen...\\t", "shortcut-missing"},
        {u"&Open...\\t", u"Ö&ffnen...", ""},
        {u"&Open...\tCtrl+O", u"Ö&ffnen...", "ellipsis"}, // a tab: no suffix, the label ends in O
        {u"Open...", u"Ö&ffnen...\\tStrg+O", "accelerator-extra"},
        {u"E&xit\\t Alt+F4", u"&Beenden\\t Alt+F4", ""},
        // Ellipsis: "..." and U+2026 alike, white space after it ignored, on the labels.
        {u"Open...", u"Öffnen", "ellipsis"},
        {u"Open", u"Öffnen...", "ellipsis"},
        {u"Open...", u"Öffnen\u2026", ""},
        {u"Open\u2026", u"Öffnen...", ""},
        {u"Open... ", u"Öffnen...", ""},
        {u"Open...\\tCtrl+O", u"Öffnen...\\tStrg+O", ""},
        {u"Open...\\tCtrl+O", u"Öffnen\\tStrg+O...", "ellipsis"},
        {u"Open..", u"Öffnen", ""},
        {u"Open..", u"Öffnen...", "ellipsis"},
        {u"Open. . .", u"Öffnen", ""},
        // Colon: after trailing white space too.
        {u"Name:", u"Name", "colon"},
        {u"Name", u"Name:", "colon"},
        {u"Name:  ", u"Name:", ""},
        {u"Name: ", u"Name", "colon"},
        {u"Name:\\tCtrl+N", u"Name\\tStrg+N", "colon"},
        {u"Name:", u"Name\uFF1A", "colon"}, // a full-width colon is another character
        {u"Ratio: 1:2", u"Verh\u00E4ltnis 1:2", ""},
        // Placeholders: as multisets of their exact texts.
        {u"%s files", u"%s Dateien", ""},
        {u"%s of %d", u"%d von %s", ""},
        {u"%s files", u"Dateien", "placeholders"},
        {u"Files", u"%s Dateien", "placeholders"},
        {u"%s and %s", u"%s", "placeholders"},
        {u"%1$s of %2$s", u"%2$s von %1$s", ""},
        {u"%1$s", u"%s", "placeholders"},
        {u"%d", u"%i", "placeholders"},
        {u"%5.2f", u"%5.2f", ""},
        {u"%5.2f", u"%.2f", "placeholders"},
        {u"100%% sure", u"100% sicher", ""},
        {u"50% off", u"50 % Rabatt", ""},
        {u"%%s", u"%s", "placeholders"},
        {u"%1 of %2", u"%2 von %1", ""},
        {u"%1 of %2", u"%1 von %3", "placeholders"},
        {u"%ld", u"%d", "placeholders"},
        {u"%-10s", u"%10s", "placeholders"},
        // Everything at once.
        {u"&Save %s as...\\tCtrl+S", u"%d speichern:",
         "accelerator-missing shortcut-missing ellipsis colon placeholders"},
    };
    // One checker serves the whole table, so a result leaking from one pair into the next would
    // show as a wrong name in a later case.
    TranslationChecker checker;
    for (const Case& c : cases) {
        SCOPED_TRACE(EncodeUtf8Lossless(c.source) + " -> " + EncodeUtf8Lossless(c.translation));
        EXPECT_EQ(Names(checker.Check(c.source, c.translation, CheckScope::IniEntry)), c.expected);
    }
}

// Of the findings of a pair, accelerator-extra is the one the scope switches off. "File" with
// "&Da&tei" shows the difference: an INI entry reports extra and several, a dictionary row just
// several, because two marks are too many even where one may be added.
TEST(TranslationChecks, ADictionaryRowMayGainAnAccelerator)
{
    TranslationChecker checker;
    EXPECT_EQ(Names(checker.Check(u"Open...", u"Ö&ffnen...", CheckScope::DictionaryRow)), "");
    EXPECT_EQ(Names(checker.Check(u"Open...", u"Ö&ffnen...", CheckScope::IniEntry)), "accelerator-extra");
    EXPECT_EQ(Names(checker.Check(u"File", u"&Da&tei", CheckScope::DictionaryRow)), "accelerator-several");
    EXPECT_EQ(Names(checker.Check(u"&File", u"Datei", CheckScope::DictionaryRow)), "accelerator-missing");
}

// A blank after '%' ends the match at once, which keeps prose out: "50% off" would otherwise read
// as a space flag followed by the conversion o.
TEST(TranslationChecks, PlaceholderGrammar)
{
    struct Case {
        std::u16string_view text;
        std::vector<std::string> expected;
    };
    // A "%%" is consumed as a pair, so "%%d" holds nothing and "%%%d" holds "%d". Where no full
    // conversion can be read, '%' and one digit other than 0 still form a placeholder: "%12" has
    // no conversion letter and gives "%1", and "%5.s" gives "%5" because a precision needs digits.
    // In "%0" and "%-1" no such digit follows the '%' directly, so they give nothing.
    const Case cases[] = {
        {u"", {}},
        {u"%", {}},
        {u"%%", {}},
        {u"%%d", {}},
        {u"%%%d", {"%d"}},
        {u"50% off", {}},
        {u"% d", {}}, // no space flag
        {u"%s%d", {"%s", "%d"}},
        {u"%1$s %2$-5d", {"%1$s", "%2$-5d"}},
        {u"%12$s", {"%12$s"}},
        {u"%0$s", {"%0$s"}},
        {u"%$s", {}},
        {u"%+#0-8.3lf", {"%+#0-8.3lf"}},
        {u"%08.3f", {"%08.3f"}},
        {u"%.2f", {"%.2f"}},
        {u"%.f", {}},
        {u"%5.s", {"%5"}},
        {u"%hhd %hd %lld %ld %Lf %zu %jd %td", {"%hhd", "%hd", "%lld", "%ld", "%Lf", "%zu", "%jd", "%td"}},
        {u"%hhh", {}},
        {u"%lll", {}},
        {u"%lS %c %p %X %x %o %u %i %E %e %G %g %F",
         {"%lS", "%c", "%p", "%X", "%x", "%o", "%u", "%i", "%E", "%e", "%G", "%g", "%F"}},
        {u"%y", {}},
        {u"%ls", {"%ls"}},
        {u"%1", {"%1"}},
        {u"%10", {"%1"}}, // no conversion: '%' and one digit
        {u"%0", {}},
        {u"%9x", {"%9x"}},
        {u"%12", {"%1"}},
        {u"%1$", {"%1"}},
        {u"%-1", {}},
        {u"%1.5", {"%1"}},
        {u"100%", {}},
        {u"%n", {}},
        {u"%*d", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EncodeUtf8Lossless(c.text));
        EXPECT_EQ(Utf8(FindPlaceholders(c.text)), c.expected);
    }
}

TEST(TranslationChecks, AcceleratorsLabelsAndSuffixes)
{
    // The "&&" before b is a literal ampersand, so b is not marked, and the last '&' has nothing
    // after it to mark.
    EXPECT_EQ(Utf8(AcceleratorLetters(u"&a&&b&c&")), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Utf8(AcceleratorLetters(u"&&&&")), (std::vector<std::string>{}));
    EXPECT_EQ(Utf8(AcceleratorLetters(u"&&&x")), (std::vector<std::string>{"x"}));
    // A marked letter is a code point, not a code unit: the surrogate pair of U+1F600 stays whole,
    // and an unpaired surrogate is still returned, here as the bytes ED A0 80.
    EXPECT_EQ(Utf8(AcceleratorLetters(u"&\U0001F600x&\xD800")),
              (std::vector<std::string>{"\U0001F600", "\xED\xA0\x80"}));
    EXPECT_EQ(ScanAccelerators(u"a&b&c").count, 2u);
    EXPECT_EQ(EncodeUtf8Lossless(ScanAccelerators(u"a&b&c").first), "b");
    // Keys let accelerators be compared without regard to case, but only for A to Z; U+1F600 below
    // simply keeps its code point.
    EXPECT_EQ(AcceleratorKey(u"D"), AcceleratorKey(u"d"));
    EXPECT_NE(AcceleratorKey(u"\u00C4"), AcceleratorKey(u"\u00E4")); // only A-Z fold
    EXPECT_EQ(AcceleratorKey(u"\U0001F600"), 0x1F600u);

    // Label and suffix part at the first backslash-t; a second one stays in the suffix.
    EXPECT_EQ(EncodeUtf8Lossless(ShortcutSuffix(u"Open\\tCtrl+O\\tx")), "Ctrl+O\\tx");
    EXPECT_EQ(EncodeUtf8Lossless(Label(u"Open\\tCtrl+O\\tx")), "Open");
    EXPECT_EQ(EncodeUtf8Lossless(Label(u"Open...\\t")), "Open...");
    EXPECT_EQ(EncodeUtf8Lossless(ShortcutSuffix(u"Open...\\t")), "");
    EXPECT_EQ(EncodeUtf8Lossless(ShortcutSuffix(u"Open\\\\tCtrl")), "Ctrl"); // the first backslash-t
    // The separator needs a small t, so a backslash before "Tab" starts no suffix.
    EXPECT_EQ(EncodeUtf8Lossless(ShortcutSuffix(u"Open\\Tab")), "");
    // U+3000, the ideographic space, counts as trailing white space.
    EXPECT_TRUE(EndsInEllipsis(u"Open...\u3000"));
    EXPECT_FALSE(EndsInEllipsis(u"Open.. ."));
    EXPECT_TRUE(EndsInColon(u":\t"));
}

// The wording depends on both texts: a source without placeholders "has no placeholder", a
// translation without them "has none", and several accelerators are counted and listed in the
// order they stand.
TEST(TranslationChecks, MessagesQuoteTheTexts)
{
    struct Case {
        Finding finding;
        std::u16string_view source, translation;
        std::string expected;
    };
    // Some literals are split after \x96 because a hex escape takes in every hex digit that
    // follows and would swallow the f of "ffnen". Where '&' comes next, as in the shortcut case,
    // no split is needed.
    const Case cases[] = {
        {F::AcceleratorMissing, u"&File", u"Datei", "\"&File\" has an accelerator, its translation \"Datei\" has none"},
        {F::AcceleratorExtra, u"File", u"&Datei", "\"File\" has no accelerator, its translation \"&Datei\" has one"},
        {F::AcceleratorSeveral, u"&File", u"&Da&tei",
         "\"&File\" has one accelerator, its translation \"&Da&tei\" has 2: &D &t"},
        {F::AcceleratorSeveral, u"File", u"&D&a&tei",
         "\"File\" has no accelerator, its translation \"&D&a&tei\" has 3: &D &a &t"},
        {F::ShortcutMissing, u"&Open\\tCtrl+O", u"\u00D6&ffnen",
         "\"&Open\\tCtrl+O\" has the shortcut suffix \"Ctrl+O\", its translation \"\xC3\x96&ffnen\" has none"},
        {F::Ellipsis, u"Open...", u"\u00D6ffnen",
         "\"Open...\" ends in an ellipsis, its translation \"\xC3\x96"
         "ffnen\" does not"},
        {F::Ellipsis, u"Open", u"\u00D6ffnen\u2026",
         "\"Open\" does not end in an ellipsis, its translation \"\xC3\x96"
         "ffnen\xE2\x80\xA6\" does"},
        {F::Colon, u"Name:", u"Name", "\"Name:\" ends in a colon, its translation \"Name\" does not"},
        {F::Colon, u"Name", u"Name:", "\"Name\" does not end in a colon, its translation \"Name:\" does"},
        {F::Placeholders, u"%s of %d", u"%s von", "\"%s of %d\" has %s %d, its translation \"%s von\" has %s"},
        {F::Placeholders, u"Files", u"%s Dateien",
         "\"Files\" has no placeholder, its translation \"%s Dateien\" has %s"},
        {F::Placeholders, u"%d files", u"Dateien", "\"%d files\" has %d, its translation \"Dateien\" has none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FindingName(c.finding));
        EXPECT_EQ(EncodeUtf8Lossless(DescribeFinding(c.finding, c.source, c.translation)), c.expected);
    }
}

TEST(TranslationChecks, TheTableOfKinds)
{
    struct Case {
        const char* name;
        bool dictionaryRow, perPair;
    };
    // The false for accelerator-extra is what lets a dictionary row gain an accelerator. An
    // accelerator-clash is not a finding of one pair, so it has no describe function.
    const Case cases[] = {
        {"accelerator-missing", true, true}, {"accelerator-extra", false, true}, {"accelerator-several", true, true},
        {"shortcut-missing", true, true},    {"ellipsis", true, true},           {"colon", true, true},
        {"placeholders", true, true},        {"accelerator-clash", false, false}};
    // The sizes must agree before the loop, which indexes both tables with the same i.
    ASSERT_EQ(FindingKinds().size(), std::size(cases));
    for (unsigned i = 0; i < std::size(cases); ++i) {
        const FindingKind& kind = FindingKinds()[i];
        SCOPED_TRACE(cases[i].name);
        // The position in the table is the enum value, so a kind added or moved in only one of
        // them fails here.
        EXPECT_EQ(kind.finding, static_cast<Finding>(i));
        // Compares addresses: KindOf must return the table's own element, not an equal copy.
        EXPECT_EQ(&KindOf(kind.finding), &kind);
        EXPECT_STREQ(FindingName(kind.finding), cases[i].name);
        EXPECT_STRNE(FindingDescription(kind.finding), "");
        EXPECT_EQ(kind.dictionaryRow, cases[i].dictionaryRow);
        EXPECT_EQ(kind.describe != nullptr, cases[i].perPair);
    }
    // Every kind has its bit in a set.
    Findings all;
    for (const FindingKind& kind : FindingKinds())
        all.Add(kind.finding);
    for (const FindingKind& kind : FindingKinds())
        EXPECT_TRUE(all.Has(kind.finding)) << kind.name;
    // The bits carry the whole set, so a set rebuilt from them equals the first.
    EXPECT_EQ(Findings::FromBits(all.Bits()), all);
}

} // namespace
