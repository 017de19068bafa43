#pragma once
// How two menu texts are compared for suggestions: the normalised form that ignores the
// accelerator mark, the shortcut suffix, case and spacing, and the score of two forms.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The form a menu text is matched in: cut from the first backslash-t on, '&' before a
/// character removed ("&&" gives "&", a last lone '&' stays), U+2026 as "...", every run of
/// white space as one space, both ends trimmed, A-Z folded to a-z.
std::u16string NormaliseMenuText(std::u16string_view text);
/// The same appended to out, with no allocation but out's growth.
void AppendNormalisedMenuText(std::u16string_view text, std::vector<char16_t>& out);

/// How many code points CodePoints would give.
std::size_t CountCodePoints(std::u16string_view text);

/// The code points of a UTF-16 text: a surrogate pair is one, a lone surrogate is one too.
std::u32string CodePoints(std::u16string_view text);

/// Levenshtein distance (insert, delete, substitute, each 1) by the plain table: the
/// reference the fast matcher is tested against.
std::size_t EditDistance(std::u32string_view a, std::u32string_view b);

/// floor(100 * (L - distance) / L), L the longer length; nothing when both are empty.
std::optional<int> MatchScore(std::size_t lengthA, std::size_t lengthB, std::size_t distance);

/// The score of two normalised forms by the plain table; nothing when both are empty.
std::optional<int> ScoreForms(std::u16string_view formA, std::u16string_view formB);

/// The largest distance that still reaches minimum when the longer form has `longer` code
/// points: the largest d with floor(100 * (longer - d) / longer) >= minimum.
std::size_t MaxDistanceFor(std::size_t longer, int minimum);
