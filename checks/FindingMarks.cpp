/*
 * Keeps one set of finding bits per dictionary row, with a total per kind and a total of rows that
 * have any. CheckAll rebuilds all three; CheckRow swaps one row's bits and moves the totals by the
 * difference. At and Next just read the marks, so they answer for the texts last checked.
 */
#include "checks/FindingMarks.h"

#include <algorithm>

#include "text/WorkerThreads.h"

// delta is +1 to add a row's findings to the totals and -1 to take them out; an empty set leaves
// both totals alone.
void FindingMarks::Count(Findings findings, int delta)
{
    if (findings.Empty())
        return;
    m_nRowsWithFindings += delta;
    for (const FindingKind& kind : FindingKinds())
        if (findings.Has(kind.finding))
            m_arrCounts[static_cast<unsigned>(kind.finding)] += delta;
}

void FindingMarks::CheckAll(int rows, const RowTexts& texts)
{
    m_arrMarks.assign(static_cast<std::size_t>(std::max(rows, 0)), 0);
    m_arrCounts.fill(0);
    m_nRowsWithFindings = 0;
    // The rows are checked on several threads, each with a checker of its own; the counts
    // follow in one pass.
    ParallelFor(WorkerThreadCount(), m_arrMarks.size(), [&](std::size_t begin, std::size_t end) {
        // Check writes to scratch vectors inside the checker, so threads cannot share one.
        TranslationChecker checker;
        std::u16string_view english, translated;
        for (std::size_t row = begin; row < end; ++row) {
            texts(static_cast<int>(row), english, translated);
            // A skipped row keeps the 0 from assign. Threads write disjoint ranges of elements, so
            // no lock is needed.
            if (!translated.empty() && !english.empty())
                m_arrMarks[row] = checker.Check(english, translated, CheckScope::DictionaryRow).Bits();
        }
    });
    for (const FindingBits mark : m_arrMarks)
        Count(Findings::FromBits(mark), +1);
}

void FindingMarks::CheckRow(int row, std::u16string_view english, std::u16string_view translated)
{
    if (row < 0 || row >= RowCount())
        return;
    // A row without a translation is not checked; nor is one without English Text, which
    // never reaches a dictionary.
    const Findings findings = (translated.empty() || english.empty())
                                  ? Findings()
                                  : m_checker.Check(english, translated, CheckScope::DictionaryRow);
    FindingBits& mark = m_arrMarks[static_cast<std::size_t>(row)];
    // The old bits leave the totals before mark is overwritten, since they are recorded nowhere
    // else.
    Count(Findings::FromBits(mark), -1);
    mark = findings.Bits();
    Count(findings, +1);
}

Findings FindingMarks::At(int row) const
{
    if (row < 0 || row >= RowCount())
        return {};
    return Findings::FromBits(m_arrMarks[static_cast<std::size_t>(row)]);
}

int FindingMarks::Next(int from, bool forward) const
{
    const int rows = RowCount();
    if (m_nRowsWithFindings == 0 || rows == 0)
        return -1;
    const auto marked = [this](int row) { return m_arrMarks[static_cast<std::size_t>(row)] != 0; };
    // Starting just outside the table makes step 1 land on row 0 going forward, or on the last row
    // going back.
    if (from < 0 || from >= rows)
        from = forward ? -1 : rows;
    for (int step = 1; step <= rows; ++step) {
        // Adding rows keeps the backward remainder from being negative: with 5 rows, from 1 and
        // step 3, -2 becomes 3. Step rows comes back to from itself.
        const int row = forward ? (from + step) % rows : ((from - step) % rows + rows) % rows;
        if (marked(row))
            return row;
    }
    return -1;
}
