/*
 * Turns cell text into forms that a toolkit can show, and turns an edit of such a form back into
 * stored text. The display and editor forms replace units in place and never change the length, so
 * index i means the same unit in the original and in the shown text. MergeCellEdit depends on
 * that. SingleLineText is apart from this: it may shorten the text.
 */
#include "CellText.h"

#include <algorithm>

#include "text/Text.h"

namespace {

bool IsLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

// Calls show(i, c) for each unit that the display form replaces by c.
template <typename Show>
void ForEachHiddenUnit(std::u16string_view text, Show show)
{
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (c == 0) {
            show(i, kNulSymbol);
        } else if (IsHighSurrogate(c)) {
            // A whole pair is stepped over, so its low half is not taken for a lone one on the
            // next turn.
            if (i + 1 < n && IsLowSurrogate(text[i + 1]))
                ++i;
            else
                show(i, kReplacementCharacter);
        } else if (IsLowSurrogate(c)) {
            show(i, kReplacementCharacter);
        }
    }
}

} // namespace

std::u16string CellDisplayText(std::u16string_view text)
{
    std::u16string shown(text);
    ForEachHiddenUnit(text, [&shown](std::size_t i, char16_t c) { shown[i] = c; });
    return shown;
}

std::u16string CellEditorText(std::u16string_view text)
{
    std::u16string shown = CellDisplayText(text);
    // CR LF becomes two spaces here, not one, which keeps the length that MergeCellEdit checks.
    std::replace_if(shown.begin(), shown.end(), IsLineBreak, u' ');
    return shown;
}

bool NeedsCellDisplayText(std::u16string_view text)
{
    bool needed = false;
    ForEachHiddenUnit(text, [&needed](std::size_t, char16_t) { needed = true; });
    return needed;
}

std::u16string MergeCellEdit(std::u16string_view original, std::u16string_view shown, std::u16string_view edited)
{
    if (shown.size() != original.size())
        return std::u16string(edited); // not the display form of original: nothing to give back
    const std::size_t limit = std::min(shown.size(), edited.size());
    std::size_t prefix = 0;
    while (prefix < limit && shown[prefix] == edited[prefix])
        ++prefix;
    std::size_t suffix = 0;
    // The bound limit - prefix keeps the two matches from overlapping. For shown "aa" and edited
    // "a", prefix is 1 and suffix must stay 0; otherwise the length of the middle part below would
    // wrap around.
    while (suffix < limit - prefix && shown[shown.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
        ++suffix;
    std::u16string merged(original.substr(0, prefix));
    merged += edited.substr(prefix, edited.size() - prefix - suffix);
    // For an original of 'a', U+0000, 'b' with an 'x' typed before the 'b', prefix is 2 and suffix
    // 1: the U+0000 comes from the original, only the 'x' from the editor.
    merged += original.substr(original.size() - suffix);
    return merged;
}

std::u16string SingleLineText(std::u16string_view text)
{
    std::u16string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsLineBreak(text[i])) {
            line += text[i];
            continue;
        }
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        line += u' ';
    }
    return line;
}

bool HasLineBreak(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(), IsLineBreak);
}
