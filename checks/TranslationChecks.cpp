/*
 * Compares a menu text with its translation and reports which of a fixed set of differences they
 * show. Check scans each text once through FactsOf, turns the facts into finding bits and masks
 * them by scope. The kFindingKinds table ties each kind to its name, description, scope and
 * message function, which DescribeFinding calls when a message is wanted. Those functions read the
 * texts again through the public helpers, so the helpers and FactsOf must keep the same rules for
 * '&' and backslash-t. The views handed out point into the caller's text, which must outlive them.
 */
#include "checks/TranslationChecks.h"

#include <algorithm>
#include <array>

#include "text/Text.h"

namespace {

constexpr std::size_t npos = std::u16string_view::npos;

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The letter after the '&' at text[at]: one unit, or a whole surrogate pair.
std::u16string_view LetterAt(std::u16string_view text, std::size_t at)
{
    // A high surrogate without its low half counts as a single unit, so the view stays inside the
    // text. The caller makes sure that at is a valid index.
    const std::size_t size =
        (IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) ? 2 : 1;
    return text.substr(at, size);
}

// Calls letter(view) for every accelerator until it returns false.
template <typename Visit>
void ForEachAccelerator(std::u16string_view text, Visit visit)
{
    // Reading in pairs from the left decides what each '&' means: in "&&&F" the first two are a
    // literal ampersand and the third marks F. The bound on at + 1 leaves out a '&' at the very
    // end.
    for (std::size_t at = text.find(u'&'); at != npos && at + 1 < text.size(); at = text.find(u'&', at)) {
        if (text[at + 1] == u'&') {
            at += 2;
            continue;
        }
        const std::u16string_view letter = LetterAt(text, at + 1);
        if (!visit(letter))
            return;
        at += 1 + letter.size();
    }
}

std::u16string_view TrimRightView(std::u16string_view s)
{
    std::size_t end = s.size();
    while (end > 0 && IsWhiteSpace(s[end - 1]))
        --end;
    return s.substr(0, end);
}

bool IsLengthModifier(char16_t c)
{
    return c == u'h' || c == u'l' || c == u'L' || c == u'z' || c == u'j' || c == u't';
}

// This set must share no letter with IsLengthModifier: PlaceholderLength takes a modifier first
// and does not go back to try it as a conversion.
bool IsConversion(char16_t c)
{
    switch (c) {
    case u'd':
    case u'i':
    case u'u':
    case u'o':
    case u'x':
    case u'X':
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'c':
    case u's':
    case u'S':
    case u'p':
        return true;
    default:
        return false;
    }
}

template <typename Visit>
void ForEachPlaceholder(std::u16string_view text, Visit visit)
{
    for (std::size_t at = text.find(u'%'); at != npos; at = text.find(u'%', at)) {
        // Both signs are skipped together, so that "%%d" is a literal percent and a plain d, not
        // the placeholder "%d".
        if (at + 1 < text.size() && text[at + 1] == u'%') {
            at += 2;
            continue;
        }
        const std::size_t length = PlaceholderLength(text, at);
        if (length == 0) {
            // Only the '%' itself is passed over, so a later one is still found: "100% %s" gives
            // "%s".
            ++at;
            continue;
        }
        visit(text.substr(at, length));
        at += length;
    }
}

std::u16string Quoted(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size() + 2);
    out += u'"';
    out += text;
    out += u'"';
    return out;
}

// The prefix goes before each part and a space between parts: D and t with the prefix "&" give "&D
// &t".
std::u16string Joined(const std::vector<std::u16string_view>& parts, std::u16string_view prefix)
{
    std::u16string out;
    for (const std::u16string_view part : parts) {
        if (!out.empty())
            out += u' ';
        out += prefix;
        out += part;
    }
    return out;
}

// none is the whole phrase to use when text has no placeholder, so each side of a message can word
// it differently.
std::u16string PlaceholderList(std::u16string_view text, std::u16string_view none)
{
    const std::vector<std::u16string_view> found = FindPlaceholders(text);
    return found.empty() ? std::u16string(none) : u"has " + Joined(found, u"");
}

std::u16string Number(std::size_t n)
{
    return DecodeUtf8Lossless(std::to_string(n));
}

std::u16string AcceleratorCount(std::size_t n)
{
    if (n == 0)
        return u"has no accelerator";
    if (n == 1)
        return u"has one accelerator";
    return u"has " + Number(n) + u" accelerators";
}

// "<source> <about source>, its translation <translation> <about translation>".
std::u16string Pair(std::u16string_view source, std::u16string_view aboutSource, std::u16string_view translation,
                    std::u16string_view aboutTranslation)
{
    return Quoted(source) + u' ' + std::u16string(aboutSource) + u", its translation " + Quoted(translation) + u' ' +
           std::u16string(aboutTranslation);
}

// What Check needs of a text, in one pass: its accelerators (two are enough), where its
// first backslash-t is, and whether it has a '%' at all.
struct TextFacts {
    std::size_t accelerators = 0;
    std::size_t tab = npos;
    bool percent = false;
};

// Must agree with ForEachAccelerator, Label and ShortcutSuffix: Check decides by these facts,
// while the messages are worded by those functions.
TextFacts FactsOf(std::u16string_view text)
{
    TextFacts facts;
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = p[i];
        // '%' 0x25, '&' 0x26 and '\\' 0x5C; one test passes over every other unit.
        constexpr std::uint64_t kPercentAmpersand = (std::uint64_t(1) << 0x25) | (std::uint64_t(1) << 0x26);
        // The shift is defined only for counts below 64, so the bit mask serves the low units and
        // the backslash, 0x5C, is compared directly.
        if (c < 64 ? ((kPercentAmpersand >> c) & 1u) == 0 : c != u'\\')
            continue;
        if (c == u'&') {
            // A '&' as the last unit marks nothing, and no unit is left to look at.
            if (i + 1 == n)
                break;
            if (p[i + 1] == u'&')
                ++i; // a literal ampersand
            else
                ++facts.accelerators; // its letter is looked at for the other roles too
        } else if (c == u'%') {
            // Set for "%%" and a stray '%' too: it tells Check that a placeholder is possible, not
            // that there is one.
            facts.percent = true;
        } else if (c == u'\\' && facts.tab == npos && i + 1 < n && p[i + 1] == u't') {
            // Only the first backslash-t is kept, as the label ends there and everything after it
            // is the suffix.
            facts.tab = i;
        }
    }
    return facts;
}

} // namespace

// count stops at 2, so it tells none, one and several apart; AcceleratorLetters gives the exact
// number.
AcceleratorScan ScanAccelerators(std::u16string_view text)
{
    AcceleratorScan scan;
    ForEachAccelerator(text, [&](std::u16string_view letter) {
        if (scan.count++ == 0)
            scan.first = letter;
        // Two are enough to know there are several.
        return scan.count < 2;
    });
    return scan;
}

std::vector<std::u16string_view> AcceleratorLetters(std::u16string_view text)
{
    std::vector<std::u16string_view> letters;
    ForEachAccelerator(text, [&](std::u16string_view letter) {
        letters.push_back(letter);
        return true;
    });
    return letters;
}

std::uint32_t AcceleratorKey(std::u16string_view letter)
{
    // Joins the pair into its code point: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    // Such keys start at 0x10000, above any single unit, so the two forms cannot collide.
    if (letter.size() == 2)
        return 0x10000u + ((static_cast<std::uint32_t>(letter[0]) - 0xD800u) << 10) +
               (static_cast<std::uint32_t>(letter[1]) - 0xDC00u);
    return letter.empty() ? 0 : FoldAZ(letter[0]);
}

std::u16string_view ShortcutSuffix(std::u16string_view text)
{
    // The text "Open\tCtrl+O", with a backslash and a t, gives "Ctrl+O". With nothing after the t,
    // at + 2 equals the size and substr returns an empty view, the same answer as for no suffix.
    const std::size_t at = text.find(u"\\t");
    return at == npos ? std::u16string_view() : text.substr(at + 2);
}

// Without a backslash-t find returns npos, and substr up to npos is the whole text.
std::u16string_view Label(std::u16string_view text)
{
    // A backslash-t with nothing after it still ends the label: the menu shows the text before it.
    return text.substr(0, text.find(u"\\t"));
}

// Expects the label, not the whole text: in "Save as...\tCtrl+S" the shortcut would hide the dots.
bool EndsInEllipsis(std::u16string_view label)
{
    const std::u16string_view s = TrimRightView(label);
    return s.ends_with(u"...") || s.ends_with(u'\u2026');
}

bool EndsInColon(std::u16string_view label)
{
    return TrimRightView(label).ends_with(u':');
}

// Expects text[at] to be '%', which it does not test. In "%1$-5.2lf" the steps take "1$", "-",
// "5", ".2", "l" and "f", giving 9. A space is no flag here, so "50% done" holds no placeholder.
std::size_t PlaceholderLength(std::u16string_view text, std::size_t at)
{
    const std::size_t n = text.size();
    std::size_t i = at + 1;
    // An argument number counts only with its '$'; otherwise its digits are flags and width.
    std::size_t j = i;
    // j runs ahead on trial: for "%5d" no '$' follows the digit, so i stays put and the 5 is read
    // again as the width.
    while (j < n && IsDigit(text[j]))
        ++j;
    if (j > i && j < n && text[j] == u'$')
        i = j + 1;
    while (i < n && (text[i] == u'-' || text[i] == u'+' || text[i] == u'#' || text[i] == u'0'))
        ++i;
    while (i < n && IsDigit(text[i]))
        ++i;
    // The dot is taken only with a digit after it, so "%.f" matches nothing.
    if (i + 1 < n && text[i] == u'.' && IsDigit(text[i + 1])) {
        i += 2;
        while (i < n && IsDigit(text[i]))
            ++i;
    }
    // No length modifier is a conversion, so taking the longest one never loses a match.
    if (i < n && IsLengthModifier(text[i])) {
        const bool doubled = (text[i] == u'h' || text[i] == u'l') && i + 1 < n && text[i + 1] == text[i];
        i += doubled ? 2 : 1;
    }
    if (i < n && IsConversion(text[i]))
        return i + 1 - at;
    // Reached only when no conversion matched: "%1x" is a whole placeholder of 3 units, while
    // "%12" at the end of a text gives just "%1" and leaves the 2 as plain text.
    if (at + 1 < n && text[at + 1] >= u'1' && text[at + 1] <= u'9')
        return 2;
    return 0;
}

std::vector<std::u16string_view> FindPlaceholders(std::u16string_view text)
{
    std::vector<std::u16string_view> found;
    ForEachPlaceholder(text, [&](std::u16string_view placeholder) { found.push_back(placeholder); });
    return found;
}

namespace {

// Rows stand in the order of Finding because KindOf indexes by its value. The message functions
// take it as given that the pair has the finding; they do not check it again.
constexpr std::array<FindingKind, kFindingCount> kFindingKinds{{
    {Finding::AcceleratorMissing, "accelerator-missing",
     "The English text has an accelerator (&), the translation has none.", true,
     [](std::u16string_view source, std::u16string_view translation) {
         return Pair(source, u"has an accelerator", translation, u"has none");
     }},
    {Finding::AcceleratorExtra, "accelerator-extra",
     "The translation has an accelerator (&), the English text has none.", false,
     [](std::u16string_view source, std::u16string_view translation) {
         return Pair(source, u"has no accelerator", translation, u"has one");
     }},
    {Finding::AcceleratorSeveral, "accelerator-several", "The translation has more than one accelerator (&).", true,
     [](std::u16string_view source, std::u16string_view translation) {
         // All letters are collected here, since the message lists them: "&Da&tei" is described as
         // "has 2: &D &t".
         const std::vector<std::u16string_view> letters = AcceleratorLetters(translation);
         return Pair(source, AcceleratorCount(AcceleratorLetters(source).size()), translation,
                     u"has " + Number(letters.size()) + u": " + Joined(letters, u"&"));
     }},
    {Finding::ShortcutMissing, "shortcut-missing",
     "The English text has a shortcut suffix (\\t...), the translation has none.", true,
     [](std::u16string_view source, std::u16string_view translation) {
         return Pair(source, u"has the shortcut suffix " + Quoted(ShortcutSuffix(source)), translation, u"has none");
     }},
    {Finding::Ellipsis, "ellipsis", "Only one of the English text and the translation ends in \"...\".", true,
     [](std::u16string_view source, std::u16string_view translation) {
         // The finding means that exactly one side ends in an ellipsis, so testing the source
         // tells which.
         return EndsInEllipsis(Label(source)) ? Pair(source, u"ends in an ellipsis", translation, u"does not")
                                              : Pair(source, u"does not end in an ellipsis", translation, u"does");
     }},
    {Finding::Colon, "colon", "Only one of the English text and the translation ends in \":\".", true,
     [](std::u16string_view source, std::u16string_view translation) {
         return EndsInColon(Label(source)) ? Pair(source, u"ends in a colon", translation, u"does not")
                                           : Pair(source, u"does not end in a colon", translation, u"does");
     }},
    {Finding::Placeholders, "placeholders",
     "The placeholders (such as %s or %d) of the translation differ from those of the English text.", true,
     [](std::u16string_view source, std::u16string_view translation) {
         // Placeholders are listed in text order, although the check itself ignores their order.
         return Pair(source, PlaceholderList(source, u"has no placeholder"), translation,
                     PlaceholderList(translation, u"has none"));
     }},
    {Finding::AcceleratorClash, "accelerator-clash",
     "Another entry of the same section has the same accelerator letter.", false, nullptr},
}};

// A kind left out of the table would leave a row of defaults (the first kind, no name).
constexpr bool EveryKindInOrder()
{
    for (unsigned kind = 0; kind < kFindingCount; ++kind)
        if (kFindingKinds[kind].finding != static_cast<Finding>(kind) || kFindingKinds[kind].name == nullptr ||
            kFindingKinds[kind].description == nullptr)
            return false;
    return true;
}
static_assert(EveryKindInOrder(), "every kind of finding needs its row in kFindingKinds, in the order of Finding");

// Builds the mask from the table: IniEntry gives all eight bits, 0xFF, and DictionaryRow gives
// 0x7D, without AcceleratorExtra (bit 1) and AcceleratorClash (bit 7).
constexpr FindingBits ScopeBits(CheckScope scope)
{
    FindingBits bits = 0;
    for (const FindingKind& kind : kFindingKinds)
        if (scope == CheckScope::IniEntry || kind.dictionaryRow)
            bits = static_cast<FindingBits>(bits | (1u << static_cast<unsigned>(kind.finding)));
    return bits;
}

} // namespace

std::span<const FindingKind> FindingKinds()
{
    return kFindingKinds;
}

const FindingKind& KindOf(Finding finding)
{
    // The remainder keeps the index inside the table for any value; Finding::Count, for one, gives
    // the first row.
    return kFindingKinds[static_cast<unsigned>(finding) % kFindingCount];
}

// Compares the placeholders as sorted lists, so a translation may reorder them: "%s of %d" matches
// "%d von %s". Repeats count: "%s %s" differs from "%s".
bool TranslationChecker::PlaceholdersDiffer(std::u16string_view source, std::u16string_view translation)
{
    // The vectors still hold views from the previous call, whose texts may be gone, so they are
    // emptied before anything reads them.
    m_source.clear();
    m_translation.clear();
    ForEachPlaceholder(source, [&](std::u16string_view p) { m_source.push_back(p); });
    ForEachPlaceholder(translation, [&](std::u16string_view p) { m_translation.push_back(p); });
    // Different counts settle the answer without sorting.
    if (m_source.size() != m_translation.size())
        return true;
    std::sort(m_source.begin(), m_source.end());
    std::sort(m_translation.begin(), m_translation.end());
    return m_source != m_translation;
}

Findings TranslationChecker::Check(std::u16string_view source, std::u16string_view translation, CheckScope scope)
{
    // One pass over each text; the rules' own functions (used by the messages) would take
    // one pass each, and this runs for every row of a large dictionary.
    Findings findings;
    // The facts give positions and counts only; the label and suffix tests below work them out
    // against the same texts.
    const TextFacts s = FactsOf(source), t = FactsOf(translation);
    if (s.accelerators > 0 && t.accelerators == 0)
        findings.Add(Finding::AcceleratorMissing);
    if (s.accelerators == 0 && t.accelerators > 0)
        findings.Add(Finding::AcceleratorExtra);
    // Can come together with AcceleratorExtra, when the source has none and the translation two,
    // but not with AcceleratorMissing.
    if (t.accelerators > 1)
        findings.Add(Finding::AcceleratorSeveral);
    // Something must follow the two units of the backslash-t, the same condition under which
    // ShortcutSuffix is not empty.
    const bool sourceHasSuffix = s.tab != npos && s.tab + 2 < source.size();
    const bool translationHasSuffix = t.tab != npos && t.tab + 2 < translation.size();
    // One direction only: a suffix found just in the translation is not reported.
    if (sourceHasSuffix && !translationHasSuffix)
        findings.Add(Finding::ShortcutMissing);
    // A tab of npos makes the label the whole text. The cut comes first so that the endings are
    // compared without the shortcuts.
    const std::u16string_view sourceLabel = source.substr(0, s.tab), translationLabel = translation.substr(0, t.tab);
    if (EndsInEllipsis(sourceLabel) != EndsInEllipsis(translationLabel))
        findings.Add(Finding::Ellipsis);
    if (EndsInColon(sourceLabel) != EndsInColon(translationLabel))
        findings.Add(Finding::Colon);
    // With no '%' in either text both lists would be empty, so the two scans and sorts are
    // skipped.
    if ((s.percent || t.percent) && PlaceholdersDiffer(source, translation))
        findings.Add(Finding::Placeholders);
    // The rules above run whatever the scope; kinds that do not apply to it are removed here, in
    // one place. AcceleratorClash is never added by this method, as it needs other entries to
    // compare with.
    return Findings::FromBits(static_cast<FindingBits>(findings.Bits() & ScopeBits(scope)));
}

// The result is empty for a kind whose describe is null. The caller should pass a finding that
// Check gave for this same pair, or the message will state something untrue.
std::u16string DescribeFinding(Finding finding, std::u16string_view source, std::u16string_view translation)
{
    const FindingKind& kind = KindOf(finding);
    return kind.describe ? kind.describe(source, translation) : std::u16string();
}
