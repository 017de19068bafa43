#pragma once
// How a cell's text is shown and edited: toolkits take text as NUL-terminated UTF-8, so a
// U+0000 would end the text there and a lone surrogate would be invalid. The grid shows both
// as a visible stand-in, and an edit gives back every code unit that the user did not touch.
#include <string>
#include <string_view>

/// Shown for U+0000: the symbol for NUL.
inline constexpr char16_t kNulSymbol = u'\u2400';
/// Shown for a lone surrogate: one replacement character per code unit.
inline constexpr char16_t kReplacementCharacter = u'\uFFFD';

/// The text with U+0000 as U+2400 and each lone surrogate as one U+FFFD; surrogate pairs and
/// everything else stay. One code unit of the result for each of text.
std::u16string CellDisplayText(std::u16string_view text);
/// The text as the one-line cell editor shows it: CellDisplayText with each line-break unit as
/// a space, again one unit for one.
std::u16string CellEditorText(std::u16string_view text);
/// Whether CellDisplayText changes anything.
bool NeedsCellDisplayText(std::u16string_view text);

/// The stored text after an edit: shown is CellDisplayText(original), edited what the editor
/// holds at the end. The units before and after the part the user changed come from original
/// (so an unchanged edit gives original back exactly, U+0000 and lone surrogates included);
/// the changed part is taken as typed.
std::u16string MergeCellEdit(std::u16string_view original, std::u16string_view shown, std::u16string_view edited);

/// The text on one line: each line break (CR LF, CR, LF, U+0085, U+2028, U+2029) becomes one
/// space, since a dictionary line cannot hold one.
std::u16string SingleLineText(std::u16string_view text);
/// Whether SingleLineText changes anything.
bool HasLineBreak(std::u16string_view text);
