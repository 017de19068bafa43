#pragma once
// Two items of one menu with the same accelerator letter: the letter then picks only one of
// them. Sections stand for menus: a line starting with '[' opens one, and the lines before
// the first such line form one too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

/// An entry of a clash: its line and its translation.
struct ClashEntry {
    std::size_t line = 0;
    std::u16string translation;
};

/// The entries of one section whose translations share an accelerator letter, in line order;
/// reported once, on the line of the second entry.
struct AcceleratorClash {
    std::vector<ClashEntry> entries;
};

/// Collects translated entries section by section and groups them by the letter of their
/// translation's first accelerator (compared under the A-Z fold).
class AcceleratorClashFinder {
public:
    /// Closes the section so far; later entries never clash with its entries.
    void OpenSection();
    /// An entry of the current section, in line order; one without an accelerator is passed over.
    void Add(std::size_t line, std::u16string_view translation);
    /// Whether two entries of the open section share a letter already: a clash will be
    /// reported in it (its message complete only once the section is closed).
    bool SectionHasClash() const { return m_sectionHasClash; }
    /// The clashes of the sections closed so far and not yet taken, ordered by their reporting
    /// line; the finder keeps none of them, so a long file costs the memory of one section.
    std::vector<AcceleratorClash> TakeClashes();
    /// Closes the last section; the clashes not yet taken, ordered by their reporting line.
    std::vector<AcceleratorClash> Finish();

private:
    struct Keyed {
        std::uint32_t key;
        ClashEntry entry;
    };
    std::vector<Keyed> m_section;
    std::unordered_set<std::uint32_t> m_sectionKeys; // the letters of the open section
    bool m_sectionHasClash = false;
    std::vector<AcceleratorClash> m_clashes;
};

/// The message of a clash: the second entry's translation and the other lines with theirs.
std::u16string DescribeClash(const AcceleratorClash& clash);
