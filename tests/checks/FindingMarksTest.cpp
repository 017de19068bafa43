/*
 * Checks a store of findings per row that has to stay in step with edits and can be walked with
 * wraparound. CheckAll fills it, reading the texts through a callback; CheckRow then checks one
 * row again with texts passed directly, and the counts by kind and the number of marked rows must
 * follow. Next searches the same marks, so an edit that clears a row also takes it out of the
 * walk.
 */
#include "checks/FindingMarks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Rows {
    std::vector<std::u16string> english, translated;
    // The callback captures this and hands out views into the two vectors, so the Rows object must
    // outlive it and stay unchanged while the views are read.
    FindingMarks::RowTexts Texts() const
    {
        return [this](int row, std::u16string_view& e, std::u16string_view& t) {
            e = english[static_cast<std::size_t>(row)];
            t = translated[static_cast<std::size_t>(row)];
        };
    }
};

TEST(FindingMarks, CountsFollowEveryRowCheck)
{
    Rows rows{{u"&File", u"Open...", u"Exit", u"Name:", u"", u"&Edit"},
              {u"Datei", u"\u00D6&ffnen...", u"&Beenden", u"Name", u"x:", u""}};
    FindingMarks marks;
    marks.CheckAll(6, rows.Texts());
    EXPECT_EQ(marks.RowCount(), 6);
    EXPECT_EQ(marks.RowsWithFindings(), 2);
    EXPECT_TRUE(marks.At(0).Has(Finding::AcceleratorMissing));
    EXPECT_TRUE(marks.At(1).Empty()); // a dictionary row may gain an accelerator
    EXPECT_TRUE(marks.At(3).Has(Finding::Colon));
    EXPECT_TRUE(marks.At(4).Empty()); // no English Text
    EXPECT_TRUE(marks.At(5).Empty()); // no translation
    EXPECT_TRUE(marks.At(-1).Empty());
    EXPECT_TRUE(marks.At(6).Empty());
    EXPECT_EQ(marks.Count(Finding::AcceleratorMissing), 1);
    EXPECT_EQ(marks.Count(Finding::Colon), 1);

    marks.CheckRow(0, u"&File", u"&Datei"); // fixed
    // Three findings in one row still make one marked row: rows 2 and 3 give 2, while Colon is
    // counted in both.
    marks.CheckRow(2, u"Exit...", u"&Be&enden:");
    EXPECT_EQ(marks.RowsWithFindings(), 2);
    EXPECT_EQ(marks.Count(Finding::AcceleratorMissing), 0);
    EXPECT_EQ(marks.Count(Finding::AcceleratorSeveral), 1);
    EXPECT_EQ(marks.Count(Finding::Ellipsis), 1);
    EXPECT_EQ(marks.Count(Finding::Colon), 2);
    marks.CheckRow(2, u"Exit", u"");
    marks.CheckRow(3, u"Name:", u"Name:");
    EXPECT_EQ(marks.RowsWithFindings(), 0);
    EXPECT_EQ(marks.Count(Finding::Colon), 0);
    marks.CheckRow(9, u"&x", u"y"); // not a row: nothing
    EXPECT_EQ(marks.RowsWithFindings(), 0);
}

TEST(FindingMarks, NextAndPreviousWrap)
{
    Rows rows{{u"a", u"&b", u"c", u"&d", u"e"}, {u"a1", u"b", u"c1", u"d", u"e1"}};
    FindingMarks marks;
    marks.CheckAll(5, rows.Texts());
    struct Case {
        int from;
        bool forward;
        int expected;
    };
    // Rows 1 and 3 lose their accelerator, so they are the stops. From 3 forward the search passes
    // row 4 and comes round to 1; -1 means before the first row going forward and after the last
    // going back, hence 1 and 3.
    const Case cases[] = {
        {-1, true, 1}, {0, true, 1},  {1, true, 3},  {3, true, 1},  {4, true, 1},  {-1, false, 3},
        {0, false, 3}, {1, false, 3}, {3, false, 1}, {2, false, 1}, {99, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.forward ? " forward" : " back"));
        EXPECT_EQ(marks.Next(c.from, c.forward), c.expected);
    }
    marks.CheckRow(3, u"&d", u"&d2");
    EXPECT_EQ(marks.Next(1, true), 1); // the only one: itself
    EXPECT_EQ(marks.Next(1, false), 1);
    marks.CheckRow(1, u"&b", u"&b2");
    EXPECT_EQ(marks.Next(1, true), -1);
    EXPECT_EQ(marks.Next(-1, false), -1);
    FindingMarks empty;
    EXPECT_EQ(empty.Next(-1, true), -1);
    empty.CheckAll(0, rows.Texts());
    EXPECT_EQ(empty.RowCount(), 0);
}

} // namespace
