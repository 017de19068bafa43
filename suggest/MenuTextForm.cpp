/*
 * Reduces menu texts to a comparable form and scores how close two forms are. Normalise writes the
 * form in UTF-16, CodePoints splits it so that a surrogate pair counts as one edit, and MatchScore
 * turns lengths and distance into a percentage. MaxDistanceFor goes the other way, from a minimum
 * score to the distance a matcher may allow.
 */
#include "suggest/MenuTextForm.h"

#include "text/Text.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

template <class Out>
void Normalise(std::u16string_view text, Out& form)
{
    // This looks for a backslash followed by the letter t, not a tab character. Cutting first
    // means an '&' right before it becomes the last character and is kept.
    const std::size_t shortcut = text.find(u"\\t");
    if (shortcut != std::u16string_view::npos)
        text = text.substr(0, shortcut);
    // The output may already hold earlier forms, so leading white space is judged from here, not
    // from the start of the buffer.
    const std::size_t begin = form.size();
    bool spaceDue = false;
    const auto put = [&](char16_t c) {
        if (IsWhiteSpace(c)) {
            // A space is only noted here and written before the next visible character, so
            // trailing white space never reaches the form.
            spaceDue = form.size() > begin;
            return;
        }
        if (spaceDue)
            form.push_back(u' ');
        spaceDue = false;
        form.push_back(FoldAZ(c));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // "Save && E&xit" becomes "save & exit".
        if (c == u'&' && i + 1 < text.size()) {
            if (text[i + 1] == u'&') {
                put(u'&');
                ++i;
            }
            continue;
        }
        if (c == u'\u2026') {
            put(u'.');
            put(u'.');
            put(u'.');
            continue;
        }
        put(c);
    }
}

} // namespace

std::u16string NormaliseMenuText(std::u16string_view text)
{
    std::u16string form;
    form.reserve(text.size());
    Normalise(text, form);
    return form;
}

void AppendNormalisedMenuText(std::u16string_view text, std::vector<char16_t>& out)
{
    Normalise(text, out);
}

std::size_t CountCodePoints(std::u16string_view text)
{
    std::size_t count = text.size();
    // Pairs are recognised exactly as in CodePoints, so both agree on the length.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1])) {
            --count;
            ++i;
        }
    return count;
}

std::u32string CodePoints(std::u16string_view text)
{
    std::u32string points;
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            points.push_back(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else {
            points.push_back(c);
        }
    }
    return points;
}

std::size_t EditDistance(std::u32string_view a, std::u32string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // One row serves the whole table: diagonal keeps the previous row's value at j - 1, which
        // row[j - 1] has already lost.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::optional<int> MatchScore(std::size_t lengthA, std::size_t lengthB, std::size_t distance)
{
    const std::size_t longer = std::max(lengthA, lengthB);
    if (longer == 0)
        return std::nullopt;
    // Lengths 10 and 8 with distance 3 give 100 * 7 / 10 = 70. The distance must not exceed the
    // longer length, or the unsigned subtraction wraps.
    return static_cast<int>(100 * (longer - distance) / longer);
}

std::optional<int> ScoreForms(std::u16string_view formA, std::u16string_view formB)
{
    const std::u32string a = CodePoints(formA);
    const std::u32string b = CodePoints(formB);
    return MatchScore(a.size(), b.size(), EditDistance(a, b));
}

std::size_t MaxDistanceFor(std::size_t longer, int minimum)
{
    // 100 * (longer - d) >= minimum * longer, in integers: no rounding to get wrong.
    const std::size_t clamped = static_cast<std::size_t>(std::clamp(minimum, 0, 100));
    // For longer 7 and minimum 60 this gives 280 / 100 = 2: distance 2 scores 71, while 3 would
    // score 57.
    return longer * (100 - clamped) / 100;
}
