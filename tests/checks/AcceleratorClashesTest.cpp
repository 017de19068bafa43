/*
 * Feeds labels with & accelerators to AcceleratorClashFinder and compares the clashes it hands
 * back. Add puts an entry into the open section, OpenSection starts the next one, and Finish
 * returns the clashes not taken before, those of the last section included. Groups turns them into
 * short strings, so a failed comparison shows the line numbers at once.
 */
#include "checks/AcceleratorClashes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Text.h"

namespace {

// Each clash as its lines, the reported (second) one first: "5: 2 9".
std::vector<std::string> Groups(AcceleratorClashFinder& finder)
{
    std::vector<std::string> out;
    for (const AcceleratorClash& clash : finder.Finish()) {
        // Index 1 relies on a clash having at least two entries; they stand in the order they were
        // added, so this is the first line that repeats a letter.
        std::string group = std::to_string(clash.entries[1].line);
        group += ':';
        for (std::size_t i = 0; i < clash.entries.size(); ++i) {
            if (i == 1)
                continue;
            group += ' ';
            group += std::to_string(clash.entries[i].line);
        }
        out.push_back(group);
    }
    return out;
}

TEST(AcceleratorClashes, GroupsByLetterWithinASection)
{
    AcceleratorClashFinder finder;
    finder.Add(1, u"&Datei");   // before the first section: a section of its own
    finder.Add(2, u"&drucken"); // A-Z fold
    finder.OpenSection();
    finder.Add(4, u"&Datei");
    finder.Add(5, u"B&earbeiten");
    finder.Add(6, u"&Dokument");
    finder.Add(7, u"Fenster"); // no accelerator: in no group
    finder.Add(8, u"Drucken &&");
    finder.Add(9, u"&Dru&cken"); // the first accelerator counts
    finder.Add(10, u"&Ende");    // E, like the second letter of line 5
    finder.OpenSection();
    finder.Add(12, u"&Ansicht");
    finder.OpenSection();
    finder.Add(14, u"&\u00C4ndern"); // only A-Z fold
    finder.Add(15, u"&\u00E4ndern");
    finder.Add(16, u"&\u00C4rger");
    EXPECT_EQ(Groups(finder), (std::vector<std::string>{"2: 1", "6: 4 9", "10: 5", "16: 14"}));
}

TEST(AcceleratorClashes, ASectionTellsOfItsFirstClashAndHandsItsClashesOver)
{
    AcceleratorClashFinder finder;
    finder.Add(1, u"&Datei");
    finder.Add(2, u"Fenster");
    EXPECT_FALSE(finder.SectionHasClash());
    finder.Add(3, u"&drucken");
    EXPECT_TRUE(finder.SectionHasClash());
    finder.OpenSection();
    EXPECT_FALSE(finder.SectionHasClash());
    finder.Add(5, u"&Ende");
    ASSERT_EQ(finder.TakeClashes().size(), 1u);
    EXPECT_TRUE(finder.TakeClashes().empty()); // taken once
    finder.Add(6, u"&Edit");
    EXPECT_EQ(Groups(finder), std::vector<std::string>{"6: 5"});
}

TEST(AcceleratorClashes, EmptySectionsAndNoEntries)
{
    AcceleratorClashFinder finder;
    finder.OpenSection();
    finder.OpenSection();
    EXPECT_EQ(Groups(finder), std::vector<std::string>{});
}

TEST(AcceleratorClashes, TheMessageNamesTheOtherLines)
{
    AcceleratorClashFinder finder;
    finder.Add(3, u"&Datei");
    finder.Add(5, u"&drucken");
    finder.Add(9, u"&Dokument");
    const std::vector<AcceleratorClash> clashes = finder.Finish();
    ASSERT_EQ(clashes.size(), 1u);
    // The letter is quoted as the reported entry writes it, a small d here, and the other lines
    // follow in file order.
    EXPECT_EQ(EncodeUtf8Lossless(DescribeClash(clashes[0])),
              "\"&drucken\" has the accelerator \"d\" like line 3 \"&Datei\", line 9 \"&Dokument\"");
}

} // namespace
