/*
 * Groups the translations of a section by accelerator key and turns each group of two or more into
 * a clash with a message. Entries gather as they are added, and are sorted and grouped only when
 * the section closes. Closed clashes then wait in a second list until taken.
 */
#include "checks/AcceleratorClashes.h"

#include <algorithm>

#include "checks/TranslationChecks.h"
#include "text/Text.h"

void AcceleratorClashFinder::OpenSection()
{
    // Stable: entries of one letter stay in line order.
    std::stable_sort(m_section.begin(), m_section.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (std::size_t begin = 0; begin < m_section.size();) {
        std::size_t end = begin + 1;
        while (end < m_section.size() && m_section[end].key == m_section[begin].key)
            ++end;
        // A lone entry is no clash; the size of two also makes entries[1] valid for the sort and
        // the message.
        if (end - begin >= 2) {
            AcceleratorClash clash;
            for (std::size_t i = begin; i < end; ++i)
                clash.entries.push_back(std::move(m_section[i].entry));
            m_clashes.push_back(std::move(clash));
        }
        begin = end;
    }
    m_section.clear();
    m_sectionKeys.clear();
    m_sectionHasClash = false;
}

void AcceleratorClashFinder::Add(std::size_t line, std::u16string_view translation)
{
    const AcceleratorScan scan = ScanAccelerators(translation);
    if (scan.count == 0)
        return;
    const std::uint32_t key = AcceleratorKey(scan.first);
    // The set only answers SectionHasClash early; the grouping itself does not use it.
    if (!m_sectionKeys.insert(key).second)
        m_sectionHasClash = true;
    m_section.push_back(Keyed{key, ClashEntry{line, std::u16string(translation)}});
}

std::vector<AcceleratorClash> AcceleratorClashFinder::TakeClashes()
{
    std::stable_sort(m_clashes.begin(), m_clashes.end(), [](const AcceleratorClash& a, const AcceleratorClash& b) {
        return a.entries[1].line < b.entries[1].line;
    });
    std::vector<AcceleratorClash> taken;
    taken.swap(m_clashes);
    return taken;
}

std::vector<AcceleratorClash> AcceleratorClashFinder::Finish()
{
    OpenSection();
    return TakeClashes();
}

std::u16string DescribeClash(const AcceleratorClash& clash)
{
    const ClashEntry& reported = clash.entries[1];
    std::u16string out = u"\"" + reported.translation + u"\" has the accelerator \"" +
                         std::u16string(ScanAccelerators(reported.translation).first) + u"\" like ";
    bool first = true;
    for (std::size_t i = 0; i < clash.entries.size(); ++i) {
        if (i == 1)
            continue;
        if (!first)
            out += u", ";
        first = false;
        out += u"line " + DecodeUtf8Lossless(std::to_string(clash.entries[i].line)) + u" \"" +
               clash.entries[i].translation + u"\"";
    }
    return out;
}
