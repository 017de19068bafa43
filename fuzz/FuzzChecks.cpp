// Any bytes as a pair of texts (UTF-16 LE, split at the first U+0000) through the
// translation checks. The one-pass Check gives what the rules' own functions give, finding
// by finding, and every message quotes both texts.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "checks/AcceleratorClashes.h"
#include "checks/TranslationChecks.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Works out the expected findings one rule at a time from the separate functions, for
// LLVMFuzzerTestOneInput to compare with Check in both scopes. A rule that changes in Check has to
// change here too, or the comparison fails.
Findings ByTheRules(std::u16string_view source, std::u16string_view translation, CheckScope scope)
{
    Findings findings;
    const std::size_t s = AcceleratorLetters(source).size();
    const std::size_t t = AcceleratorLetters(translation).size();
    if (s > 0 && t == 0)
        findings.Add(Finding::AcceleratorMissing);
    // An accelerator that only the translation has counts for an INI entry alone. With s = 0 and t
    // = 2 such an entry gets both AcceleratorExtra and AcceleratorSeveral, a dictionary row only
    // the latter.
    if (scope == CheckScope::IniEntry && s == 0 && t > 0)
        findings.Add(Finding::AcceleratorExtra);
    if (t > 1)
        findings.Add(Finding::AcceleratorSeveral);
    // One direction only: a suffix found just in the translation is no finding, while ellipsis and
    // colon are compared both ways.
    if (!ShortcutSuffix(source).empty() && ShortcutSuffix(translation).empty())
        findings.Add(Finding::ShortcutMissing);
    if (EndsInEllipsis(Label(source)) != EndsInEllipsis(Label(translation)))
        findings.Add(Finding::Ellipsis);
    if (EndsInColon(Label(source)) != EndsInColon(Label(translation)))
        findings.Add(Finding::Colon);
    std::vector<std::u16string_view> a = FindPlaceholders(source), b = FindPlaceholders(translation);
    // Sorted, the lists compare without regard to order but still by count: %s, %d equals %d, %s,
    // whereas %s, %s differs from a single %s.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b)
        findings.Add(Finding::Placeholders);
    return findings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    // An odd last byte is dropped, and the bytes 41 00 become U+0041.
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const std::size_t split = text.find(u'\0');
    const std::u16string_view all(text);
    // Without a U+0000, split is npos and the whole text is the source. Later ones stay in the
    // translation.
    const std::u16string_view source = all.substr(0, split);
    const std::u16string_view translation =
        split == std::u16string::npos ? std::u16string_view() : all.substr(split + 1);

    TranslationChecker checker;
    for (const CheckScope scope : {CheckScope::DictionaryRow, CheckScope::IniEntry}) {
        const Findings fast = checker.Check(source, translation, scope);
        const Findings rules = ByTheRules(source, translation, scope);
        FUZZ_CHECK(fast == rules, "Check gives " + std::to_string(fast.Bits()) + ", the rules " +
                                      std::to_string(rules.Bits()) + " for " + Show(source) + " -> " +
                                      Show(translation));
    }
    // The quotes keep the search meaningful for an empty source, since a bare empty string would
    // be found in any message.
    std::u16string quoted(1, u'"');
    quoted.append(source).push_back(u'"');
    for (const FindingKind& kind : FindingKinds()) {
        if (!kind.describe)
            continue;
        const std::u16string message = kind.describe(source, translation);
        FUZZ_CHECK(message.find(quoted) != std::u16string::npos, "a message without its source text");
    }
    // Each placeholder starts with '%' and lies inside the text, in order.
    const char16_t* end = source.data();
    for (const std::u16string_view placeholder : FindPlaceholders(source)) {
        FUZZ_CHECK(!placeholder.empty() && placeholder.front() == u'%', "a placeholder without '%'");
        FUZZ_CHECK(
            placeholder.data() >= end && placeholder.data() + placeholder.size() <= source.data() + source.size(),
            "placeholders out of order");
        // The next placeholder has to start here or later, so overlapping ones fail as well.
        end = placeholder.data() + placeholder.size();
    }
    // The translation's lines as entries of one section: every clash has entries of one letter.
    AcceleratorClashFinder finder;
    std::size_t line = 0;
    // The bound includes size(), so an empty translation still adds one empty entry and "a\n" adds
    // two, "a" and "". After the last line begin is size() + 1, which ends the loop.
    for (std::size_t begin = 0; begin <= translation.size();) {
        const std::size_t lf = translation.find(u'\n', begin);
        const std::size_t stop = lf == std::u16string_view::npos ? translation.size() : lf;
        finder.Add(++line, translation.substr(begin, stop - begin));
        begin = stop + 1;
    }
    for (const AcceleratorClash& clash : finder.Finish()) {
        FUZZ_CHECK(clash.entries.size() >= 2, "a clash of one entry");
        // The first entry's key is the reference for the others; entries[0] is read only after the
        // size check above.
        const std::uint32_t key = AcceleratorKey(ScanAccelerators(clash.entries[0].translation).first);
        for (const ClashEntry& entry : clash.entries)
            FUZZ_CHECK(AcceleratorKey(ScanAccelerators(entry.translation).first) == key, "a clash of two letters");
        FUZZ_CHECK(!DescribeClash(clash).empty(), "an empty clash message");
    }
    return 0;
}
