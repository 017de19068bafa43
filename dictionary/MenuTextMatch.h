#pragma once
// How a menu text was looked up: which of the keys LookupMenuText tries gave its answer.
#include <cstdint>
#include <string_view>

/// The attempt that found a row with a translation (the first four), or why none did.
enum class MenuTextResult : std::uint8_t {
    Exact,        // the text itself
    NoAmpersand,  // without its ampersands
    NoCtrlSuffix, // cut at the first "\tCtrl"
    NoTabSuffix,  // cut at the first "\t "
    Untranslated, // only rows with an empty Translated Text were reached
    Missing,      // no key reached a row
};

/// One text's answer. The views point into the dictionary and last until it changes.
struct MenuTextMatch {
    MenuTextResult result = MenuTextResult::Missing;
    /// The English Text of the row that gave the translation; for Untranslated, the first row
    /// with an empty translation that a key reached; empty for Missing.
    std::u16string_view foundAs;
    /// The translation, empty unless translated.
    std::u16string_view translation;
};

/// True for the four results that found a translation.
constexpr bool IsTranslated(MenuTextResult result)
{
    return result <= MenuTextResult::NoTabSuffix;
}

/// The word the run report uses: "exact", "no-ampersand", "no-ctrl-suffix", "no-tab-suffix",
/// "untranslated", "missing".
constexpr std::string_view ResultName(MenuTextResult result)
{
    switch (result) {
    case MenuTextResult::Exact:
        return "exact";
    case MenuTextResult::NoAmpersand:
        return "no-ampersand";
    case MenuTextResult::NoCtrlSuffix:
        return "no-ctrl-suffix";
    case MenuTextResult::NoTabSuffix:
        return "no-tab-suffix";
    case MenuTextResult::Untranslated:
        return "untranslated";
    case MenuTextResult::Missing:
        break;
    }
    return "missing";
}
