// The application object in a real window: an exception that escapes an event handler (here
// the grid running out of memory while it sorts, pastes or takes harvested words) gives one
// box captioned "glossmith", the program goes on, and the grid keeps the rows it had.
#include "DialogTestSupport.h"

#include "app/TranslatorApp.h"
#include "tests/support/AllocationFailures.h"
#include "tests/support/GuiWaits.h"
#include "text/FileError.h"
#include "ui/DictionaryGrid.h"
#include "ui/FileChooser.h"
#include "ui/Resource.h"
#include "ui/WxText.h"

#include <functional>
#include <memory>
#include <new>

#include <wx/uiaction.h>

namespace {

using GridRow = std::array<std::u16string, 4>;

// Rows whose first column is in descending order, so a sort moves every one of them.
constexpr int kRows = 60'000; // the sort's key array is then above 1 MB
constexpr std::size_t kLarge = 1 << 20;

wxString OutOfMemory(const char* what, const wxString& path = {})
{
    return wxString(what) + "\n" + (path.empty() ? wxString() : path + ": ") + "Cannot allocate memory";
}

class AppWindowTest : public DialogFixture {
protected:
    void SetUp() override
    {
        ASSERT_NE(dynamic_cast<TranslatorApp*>(wxTheApp), nullptr) << "not run by the program's application object";
        ASSERT_TRUE(ShowDialog());
        m_pGrid->AssignRows(kRows, [](int i, DictionaryGrid::Row& row) {
            row[0] = FromWx(wxString::Format("row %06d", kRows - i));
            row[1] = FromWx(wxString::Format("translated %d", i));
        });
        m_pGrid->SetModified(false);
        m_before = Rows();
        ASSERT_TRUE(WaitForPaint(*m_pGrid->GetGridWindow()));
    }

    void TearDown() override
    {
        StopFailingAllocations();
        m_pGrid->SetModified(false); // no close question
        DestroyDialog();
    }

    std::vector<GridRow> Rows() const
    {
        std::vector<GridRow> rows(static_cast<std::size_t>(m_pGrid->GetRowCount()));
        for (int r = 1; r <= m_pGrid->GetRowCount(); ++r)
            for (int c = 1; c <= 4; ++c)
                rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] = m_pGrid->GetValueText(r, c);
        return rows;
    }

    void DoubleClickColumnLabel(int col)
    {
        const wxRect rect = m_pGrid->CellToRect(0, col - 1);
        const int x = m_pGrid->CalcScrolledPosition(wxPoint(rect.x + rect.width / 2, 0)).x;
        const wxPoint point =
            m_pGrid->GetGridColLabelWindow()->ClientToScreen(wxPoint(x, m_pGrid->GetColLabelSize() / 2));
        m_sim.MouseMove(point);
        ProcessArrivedEvents();
        DoubleClickHere();
    }

    std::vector<GridRow> m_before;
    wxUIActionSimulator m_sim;
};

TEST_F(AppWindowTest, OutOfMemoryWhileSortingGivesOneBoxAndTheGridAndProgramGoOn)
{
    // The sort fails in the handler of the label's double click, which wx called from the
    // window system: only the application object sees that exception.
    int sorted = 0;
    m_pDialog->Bind(EVT_DICTIONARY_GRID, [&](wxCommandEvent& event) {
        sorted += event.GetInt() == DGN_ROWS_SORTED;
        event.Skip();
    });
    wxTEST_DIALOG(
        {
            FailLargeAllocation(kLarge);
            DoubleClickColumnLabel(1);
            ASSERT_TRUE(AllocationFailed()) << "the double click did not reach the sort";
        },
        ExpectMessage(OutOfMemory(IDS_OPERATION_FAILED)));
    EXPECT_EQ(sorted, 0);
    EXPECT_TRUE(Rows() == m_before) << "the failed sort changed the rows";
    EXPECT_FALSE(m_pGrid->IsModified());

    // The program is still there, and the next sort works.
    DoubleClickColumnLabel(1);
    ASSERT_TRUE(WaitUntil([&] { return sorted == 1; })) << "the second double click did not sort";
    EXPECT_EQ(m_pGrid->GetValueText(1, 1), u"row 000001");
    EXPECT_EQ(m_pGrid->GetValueText(kRows, 1), FromWx(wxString::Format("row %06d", kRows)));
}

TEST_F(AppWindowTest, AnExceptionThatEndsTheLoopGivesTheSameBox)
{
    // wx calls this inside its catch block when an exception left the main loop itself.
    wxTEST_DIALOG(
        {
            try {
                throw FileError(u"/loc/dict\n.csv", "Input/output error");
            } catch (...) {
                wxTheApp->OnUnhandledException();
            }
        },
        ExpectMessage(wxString(IDS_OPERATION_FAILED) + "\n/loc/dict\n.csv: Input/output error"));
    EXPECT_TRUE(Rows() == m_before);
}

TEST_F(AppWindowTest, OutOfMemoryWhilePastingLeavesTheRows)
{
    // Each large allocation of the paste fails in turn, until the paste goes through: rows
    // beyond the end and a text longer than a chunk of the table's text store.
    m_pGrid->SetGridCursor(kRows - 2, 0);
    const std::u16string longCell(600'000, u'p');
    const std::u16string text = u"a\t" + longCell + u"\nb\tB\nc\tC\nd\tD\n";
    for (std::size_t skip = 0;; ++skip) {
        SCOPED_TRACE(testing::Message() << "large allocation " << skip + 1 << " fails");
        FailLargeAllocation(kLarge, skip);
        bool threw = false;
        try {
            m_pGrid->PasteText(text);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        StopFailingAllocations();
        if (!threw)
            break;
        ASSERT_TRUE(Rows() == m_before) << "the failed paste changed the rows";
        ASSERT_FALSE(m_pGrid->IsModified());
    }
    ASSERT_EQ(m_pGrid->GetRowCount(), kRows + 2);
    EXPECT_EQ(m_pGrid->GetValueText(kRows - 1, 1), u"a");
    EXPECT_TRUE(m_pGrid->GetValueText(kRows - 1, 2) == longCell);
    EXPECT_EQ(m_pGrid->GetValueText(kRows + 2, 2), u"D");
}

TEST_F(AppWindowTest, OutOfMemoryWhileTheGridTakesHarvestedWordsLeavesTheRows)
{
    // A key longer than a chunk of the table's text store, in a row that is not drawn (so
    // painting it allocates nothing large). Each large allocation of the harvest fails in
    // turn (the word list's and then the grid's): one box each time, and the grid keeps its rows.
    TempFolder folder;
    const std::u16string longKey(700'000, u'k');
    std::u16string ini;
    for (int i = 0; i < 200; ++i)
        ini += u"\"Word " + FromWx(wxString::Format("%d", i)) + u"\"=\"x\"\r\n";
    ini += u"\"" + longKey + u"\"=\"x\"\r\n\"Exit\"=\"x\"\r\n";
    WriteBytes(folder / "menu.ini", Utf16Le(ini));
    const wxString iniPath = wxString::FromUTF8(folder / "menu.ini");
    const auto harvest = [&] {
        m_pChooser->Answer(iniPath);
        wxCommandEvent click(wxEVT_BUTTON, IDC_EXTRACT_INI_WORDS);
        m_pDialog->GetEventHandler()->ProcessEvent(click);
    };
    // How many large allocations a harvest makes, and what it gives.
    FailLargeAllocation(kLarge, std::size_t(-1));
    harvest();
    StopFailingAllocations();
    const std::size_t large = LargeAllocationsSeen();
    ASSERT_GE(large, 2u);
    ASSERT_EQ(m_pGrid->GetRowCount(), 202);
    EXPECT_TRUE(m_pGrid->GetValueText(201, 1) == longKey);
    EXPECT_EQ(m_pGrid->GetValueText(201, 2), u"translated 200"); // the other columns stay

    m_pGrid->AssignRows(kRows, [&](int i, DictionaryGrid::Row& row) {
        const GridRow& before = m_before[static_cast<std::size_t>(i)];
        std::copy(before.begin(), before.end(), row.begin());
    });
    m_pGrid->SetModified(false);
    for (std::size_t skip = 0; skip < large; ++skip) {
        SCOPED_TRACE(testing::Message() << "large allocation " << skip + 1 << " of " << large << " fails");
        FailLargeAllocation(kLarge, skip);
        wxTEST_DIALOG(harvest(), ExpectMessage(OutOfMemory(IDS_EXTRACT_FAILED, iniPath)));
        StopFailingAllocations();
        ASSERT_TRUE(AllocationFailed());
        ASSERT_TRUE(Rows() == m_before) << "the failed harvest changed the rows";
        ASSERT_FALSE(m_pGrid->IsModified());
    }
}

} // namespace
