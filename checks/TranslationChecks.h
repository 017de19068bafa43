#pragma once
// What a translation of a menu text must keep: its accelerator, its shortcut suffix, the
// "..." that says a dialog follows, a closing colon and the placeholders the program fills in.
// Texts are taken as they are after the dictionary's load rules and the INI key rule.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The kinds of findings, in the order they are reported for one text. A new kind gets its
/// row in the table of kinds (FindingKinds), which everything that lists kinds reads.
enum class Finding : unsigned {
    AcceleratorMissing,
    AcceleratorExtra,
    AcceleratorSeveral,
    ShortcutMissing,
    Ellipsis,
    Colon,
    Placeholders,
    AcceleratorClash,
    Count, // not a kind: how many there are
};
constexpr unsigned kFindingCount = static_cast<unsigned>(Finding::Count);

/// A set of findings, one bit per kind.
using FindingBits = std::uint16_t;
static_assert(kFindingCount <= 8 * sizeof(FindingBits), "FindingBits has no bit left for every kind of finding");

class Findings {
public:
    constexpr Findings() = default;
    static constexpr Findings FromBits(FindingBits bits)
    {
        Findings findings;
        findings.m_bits = bits;
        return findings;
    }
    constexpr bool Has(Finding f) const { return (m_bits >> static_cast<unsigned>(f)) & 1u; }
    constexpr void Add(Finding f) { m_bits = static_cast<FindingBits>(m_bits | (1u << static_cast<unsigned>(f))); }
    constexpr bool Empty() const { return m_bits == 0; }
    constexpr FindingBits Bits() const { return m_bits; }
    constexpr bool operator==(const Findings&) const = default;

private:
    FindingBits m_bits = 0;
};

/// What a kind of finding is called and says, and where it applies.
struct FindingKind {
    Finding finding;
    /// The name in the command line's output: "accelerator-missing", ...
    const char* name;
    /// A short sentence for the user: "The translation has lost the accelerator (&)."
    const char* description;
    /// Checked in a dictionary's rows too, not only in an INI file's entries.
    bool dictionaryRow;
    /// The message of the finding for one pair of texts, quoting both; nullptr for a kind
    /// found across the entries of a menu (the clashes, which have messages of their own).
    std::u16string (*describe)(std::u16string_view source, std::u16string_view translation);
};

/// Every kind, in the order of Finding.
std::span<const FindingKind> FindingKinds();
const FindingKind& KindOf(Finding finding);
inline const char* FindingName(Finding finding)
{
    return KindOf(finding).name;
}
inline const char* FindingDescription(Finding finding)
{
    return KindOf(finding).description;
}

/// The accelerators of a text read from the left: "&&" is a literal ampersand, '&' before any
/// other character marks that character, a '&' at the very end is none.
struct AcceleratorScan {
    std::size_t count = 0;
    /// The first accelerator's letter (one code unit, or a surrogate pair), empty when none.
    std::u16string_view first;
};
AcceleratorScan ScanAccelerators(std::u16string_view text);
/// Every accelerator letter of text, in order.
std::vector<std::u16string_view> AcceleratorLetters(std::u16string_view text);
/// The letter compared under the A-Z fold, as one number (a surrogate pair as its code point).
std::uint32_t AcceleratorKey(std::u16string_view letter);

/// What follows the first "\t" (backslash, t) when that is not empty; else empty.
std::u16string_view ShortcutSuffix(std::u16string_view text);
/// The text before the first "\t" (all of it when there is none).
std::u16string_view Label(std::u16string_view text);
/// The label ends in "..." or U+2026, white space after it ignored.
bool EndsInEllipsis(std::u16string_view label);
/// The label ends in ':', white space after it ignored.
bool EndsInColon(std::u16string_view label);

/// The placeholders of text, in order: at a '%' the longest match of [number '$'] [-+#0]*
/// [width] ['.' precision] [hh h ll l L z j t] and one of d i u o x X f F e E g G c s S p;
/// where none matches, '%' and one digit 1-9; "%%" is a literal percent sign.
std::vector<std::u16string_view> FindPlaceholders(std::u16string_view text);
/// The length of the placeholder at text[at] (a '%'), 0 when there is none.
std::size_t PlaceholderLength(std::u16string_view text, std::size_t at);

/// Which checks run: a dictionary row only those of the kinds marked dictionaryRow (it
/// leaves out AcceleratorExtra: a bare command text carries the accelerator its menu texts
/// have).
enum class CheckScope { DictionaryRow, IniEntry };

/// Checks a source text and its translation; reuses its scratch memory from call to call.
class TranslationChecker {
public:
    Findings Check(std::u16string_view source, std::u16string_view translation, CheckScope scope);

private:
    bool PlaceholdersDiffer(std::u16string_view source, std::u16string_view translation);
    std::vector<std::u16string_view> m_source, m_translation;
};

/// The message of one finding of the pair, quoting the texts involved (empty for clashes).
std::u16string DescribeFinding(Finding finding, std::u16string_view source, std::u16string_view translation);
