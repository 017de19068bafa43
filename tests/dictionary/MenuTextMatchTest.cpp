/*
 * Checks the menu text lookup, which tries a text under several keys in turn and tells which of
 * them found a row. One test compares a table of written-out cases, another compares random texts
 * with ModelExpected, a slow scan that follows the same rules. Both feed the same texts to the
 * batched LookupMenuTexts and to LookupMenuText, so that the two cannot drift apart. The rows come
 * from Make, and ExpectMatch compares a result field by field.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dictionary/MenuTextMatch.h"
#include "dictionary/TranslationDictionary.h"
#include "text/Text.h"

namespace {

struct Entry {
    std::u16string english, translated;
};

TranslationDictionary Make(const std::vector<Entry>& entries)
{
    TranslationDictionary dictionary;
    // The entry is copied because AddEntry edits its texts. Refused entries, such as duplicates
    // under the fold, drop out silently, which the random test counts on.
    for (Entry entry : entries)
        dictionary.AddEntry(entry.english, entry.translated, {}, {});
    return dictionary;
}

// Turns texts into bytes that googletest can print readably when a comparison fails.
std::string Utf8(std::u16string_view text)
{
    return EncodeUtf8Lossless(text);
}

struct Expected {
    MenuTextResult result;
    // The English Text as the row has it, not the key that was tried: "fILE" is found as "File".
    std::u16string foundAs;
    std::u16string translation;
};

// The lookup as written down, one key after the other over a plain scan of the rows: the
// model the indexed, batched lookup is checked against.
Expected ModelExpected(const TranslationDictionary& dictionary, std::u16string_view text)
{
    // Holds two to four keys in the order of the attempts; the scan below relies on that order to
    // let the earliest translation win.
    std::vector<std::pair<MenuTextResult, std::u16string>> keys;
    keys.emplace_back(MenuTextResult::Exact, std::u16string(text));
    std::u16string key;
    for (char16_t c : text)
        if (c != u'&')
            key += c;
    keys.emplace_back(MenuTextResult::NoAmpersand, key);
    if (const std::size_t at = key.find(u"\\tCtrl"); at != std::u16string::npos) {
        // The key itself is shortened, so the next step works on what is left. "E&xit\\t
        // \\tCtrl+Q" loses its ampersand, is cut here to "Exit\\t " and then gives "Exit" as the
        // last key.
        key.resize(at);
        keys.emplace_back(MenuTextResult::NoCtrlSuffix, key);
    }
    if (const std::size_t at = key.find(u"\\t "); at != std::u16string::npos)
        keys.emplace_back(MenuTextResult::NoTabSuffix, key.substr(0, at));

    Expected expected{MenuTextResult::Missing, {}, {}};
    std::u16string english, translated, level, description;
    for (const auto& [result, attempt] : keys) {
        for (int row = 0; row < dictionary.GetCount(); ++row) {
            dictionary.GetEntry(row, english, translated, level, description);
            if (!EqualsNoCase(english, attempt))
                continue;
            // A translation ends the search at once, even when an earlier key met a row without
            // one: "&Edit" passes over its own empty row and returns "Bearbeiten" from "Edit".
            if (!translated.empty())
                return {result, english, translated};
            // Keeps the first empty row met. For "x&y" that is "X&Y"; the later key "xy" meets
            // "XY", but the result is no longer Missing, so it stays.
            if (expected.result == MenuTextResult::Missing)
                expected = {MenuTextResult::Untranslated, english, {}};
        }
    }
    return expected;
}

void ExpectMatch(const MenuTextMatch& match, const Expected& expected)
{
    // The results are compared by name so that a failure prints words in place of enum numbers.
    EXPECT_EQ(ResultName(match.result), ResultName(expected.result));
    EXPECT_EQ(Utf8(match.foundAs), Utf8(expected.foundAs));
    EXPECT_EQ(Utf8(match.translation), Utf8(expected.translation));
}

TEST(MenuTextMatch, TellsWhichAttemptFoundTheTranslation)
{
    // In the texts, "\\t" is a backslash and a t, as QUORL files write them; "\t" is a tab.
    const TranslationDictionary dictionary = Make({
        {u"File", u"Datei"},
        {u"Open...", u"\u00D6ffnen..."},
        {u"Exit", u"Beenden"},
        {u"Find", u"Suchen"},
        {u"&Edit", u""},
        {u"Edit", u"Bearbeiten"},
        {u"Save", u""},
        {u"X&Y", u""},
        {u"XY", u""},
        {u"&Close", u"Schlie\u00DFen"},
        {u"Print\\t Setup", u"Druckereinrichtung"},
        {u"Paste", u""},
        {u"Paste\\t Special", u"Inhalte einf\u00FCgen"},
    });
    using R = MenuTextResult;
    const struct Case {
        std::u16string text;
        Expected expected;
    } cases[] = {
        {u"File", {R::Exact, u"File", u"Datei"}},
        {u"fILE", {R::Exact, u"File", u"Datei"}},
        {u"&File", {R::NoAmpersand, u"File", u"Datei"}},
        {u"&Open...\\tCtrl+O", {R::NoCtrlSuffix, u"Open...", u"\u00D6ffnen..."}},
        {u"open...\\tCtrl+O", {R::NoCtrlSuffix, u"Open...", u"\u00D6ffnen..."}},
        {u"E&xit\\t Alt+F4", {R::NoTabSuffix, u"Exit", u"Beenden"}},
        {u"Find\\t Ctrl+F", {R::NoTabSuffix, u"Find", u"Suchen"}},
        {u"Open \\tCtrl+O", {R::Missing, u"", u""}},
        {u"Open...\tCtrl+O", {R::Missing, u"", u""}},
        {u"Open...\\tctrl+O", {R::Missing, u"", u""}},
        // An empty translation on the way does not stop a later attempt.
        {u"&Edit", {R::NoAmpersand, u"Edit", u"Bearbeiten"}},
        {u"&edit\\tCtrl+E", {R::NoCtrlSuffix, u"Edit", u"Bearbeiten"}},
        {u"Save", {R::Untranslated, u"Save", u""}},
        {u"S&ave", {R::Untranslated, u"Save", u""}},
        {u"&Save\\tCtrl+S", {R::Untranslated, u"Save", u""}},
        {u"save\\t Alt+S", {R::Untranslated, u"Save", u""}},
        // Of two rows with empty translations, the first one reached is named.
        {u"x&y", {R::Untranslated, u"X&Y", u""}},
        {u"&Close", {R::Exact, u"&Close", u"Schlie\u00DFen"}},
        {u"Close", {R::Missing, u"", u""}},
        {u"Print\\t Setup\\tCtrl+P", {R::NoCtrlSuffix, u"Print\\t Setup", u"Druckereinrichtung"}},
        {u"Paste\\t Special", {R::Exact, u"Paste\\t Special", u"Inhalte einf\u00FCgen"}},
        {u"Paste\\t Other", {R::Untranslated, u"Paste", u""}},
        {u"", {R::Missing, u"", u""}},
        {u" File", {R::Missing, u"", u""}},
        {u"Nothing", {R::Missing, u"", u""}},
    };
    // The views point into the strings of the cases, which have to stay in place until the lookups
    // are done.
    std::vector<std::u16string_view> texts;
    for (const Case& c : cases)
        texts.push_back(c.text);
    // Sized beforehand, one slot per text, since the lookup writes its results into existing
    // elements.
    std::vector<MenuTextMatch> matches(texts.size());
    dictionary.LookupMenuTexts(texts, matches);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(Utf8(c.text));
        ExpectMatch(matches[i], c.expected);
        ExpectMatch(dictionary.MatchMenuText(c.text), c.expected);
        // The plain lookup, which the translation uses, gives the same translation.
        std::u16string translated;
        EXPECT_EQ(dictionary.LookupMenuText(c.text, translated), IsTranslated(c.expected.result));
        // For a text without a translation this expects the string to be still empty, as it was
        // before the call.
        EXPECT_EQ(Utf8(translated), Utf8(c.expected.translation));
    }
}

// Pins the exact words, so renaming one fails here. A row found without a translation does not
// count as translated.
TEST(MenuTextMatch, ResultWords)
{
    using R = MenuTextResult;
    EXPECT_EQ(ResultName(R::Exact), "exact");
    EXPECT_EQ(ResultName(R::NoAmpersand), "no-ampersand");
    EXPECT_EQ(ResultName(R::NoCtrlSuffix), "no-ctrl-suffix");
    EXPECT_EQ(ResultName(R::NoTabSuffix), "no-tab-suffix");
    EXPECT_EQ(ResultName(R::Untranslated), "untranslated");
    EXPECT_EQ(ResultName(R::Missing), "missing");
    EXPECT_TRUE(IsTranslated(R::Exact));
    EXPECT_TRUE(IsTranslated(R::NoTabSuffix));
    EXPECT_FALSE(IsTranslated(R::Untranslated));
    EXPECT_FALSE(IsTranslated(R::Missing));
}

TEST(MenuTextMatch, AgreesWithTheModelOnRandomTexts)
{
    // Few letters, so keys meet rows often, and every piece of the suffix rules.
    const std::u16string pieces[] = {u"a", u"B", u"b", u"&", u"\\t", u"\\tCtrl", u"\\t ", u"Ctrl", u" ", u"\t", u"t"};
    // The fixed seed makes a failing round come back on the next run.
    std::mt19937 random(20261222);
    const auto randomText = [&](int maxPieces) {
        std::u16string text;
        // Gives 0 to maxPieces pieces, so the empty text turns up too.
        const int n = int(random() % unsigned(maxPieces + 1));
        for (int i = 0; i < n; ++i)
            text += pieces[random() % std::size(pieces)];
        return text;
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<Entry> entries;
        for (int i = 0; i < 40; ++i) {
            // A third of the rows without a translation.
            std::u16string translated;
            // The second character differs for each row, from '0' for row 0 to 'W' for row 39, so
            // a translation taken from the wrong row shows. No capital T occurs in the pieces, so
            // no row is refused for equalling its English Text.
            if (random() % 3 != 0)
                translated.assign({u'T', char16_t(u'0' + i)});
            entries.push_back({randomText(4), translated});
        }
        const TranslationDictionary dictionary = Make(entries);
        std::vector<std::u16string> texts;
        for (int i = 0; i < 300; ++i)
            texts.push_back(randomText(6));
        // The views refer to the strings in texts, so nothing may be added to texts from here on.
        std::vector<std::u16string_view> views(texts.begin(), texts.end());
        std::vector<MenuTextMatch> matches(views.size());
        dictionary.LookupMenuTexts(views, matches);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(Utf8(texts[i]));
            // The model reads the rows back from the dictionary, not from entries, because
            // AddEntry has refused the duplicates and the empty texts.
            ExpectMatch(matches[i], ModelExpected(dictionary, texts[i]));
            std::u16string translated;
            dictionary.LookupMenuText(texts[i], translated);
            EXPECT_EQ(Utf8(translated), Utf8(matches[i].translation));
            // Stops at the first text that fails; up to 60,000 are tried, and one fault could
            // otherwise fill the log.
            if (HasFailure())
                return;
        }
    }
}

} // namespace
