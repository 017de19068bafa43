#pragma once
// The findings of every row of a table of dictionary rows, kept up to date row by row: an
// edit re-checks its row only, and the counts follow without a pass over the table.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "checks/TranslationChecks.h"

class FindingMarks {
public:
    /// The English Text and Translated Text of a row.
    using RowTexts = std::function<void(int row, std::u16string_view& english, std::u16string_view& translated)>;

    /// Checks rows 0..rows-1 afresh, on several threads: texts is called on them at once.
    void CheckAll(int rows, const RowTexts& texts);
    /// Re-checks one row after one of its texts changed.
    void CheckRow(int row, std::u16string_view english, std::u16string_view translated);

    int RowCount() const { return static_cast<int>(m_arrMarks.size()); }
    /// The findings of a row (none for a row outside the table).
    Findings At(int row) const;
    /// Rows with at least one finding.
    int RowsWithFindings() const { return m_nRowsWithFindings; }
    /// Rows with this finding.
    int Count(Finding finding) const { return m_arrCounts[static_cast<unsigned>(finding)]; }
    /// The next row after from (forward) or before it with a finding, wrapping around the
    /// end; from itself when it is the only one; -1 when no row has one. from may be -1.
    int Next(int from, bool forward) const;

private:
    void Count(Findings findings, int delta);

    // Two bytes a row: a million rows cost two megabytes.
    std::vector<FindingBits> m_arrMarks;
    std::array<int, kFindingCount> m_arrCounts{};
    int m_nRowsWithFindings = 0;
    TranslationChecker m_checker;
};
