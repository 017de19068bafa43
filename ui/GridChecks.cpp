#include "ui/GridChecks.h"

#include <algorithm>

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ui/DictionaryGrid.h"
#include "ui/DictionaryGridTable.h"
#include "ui/Resource.h"
#include "ui/WxText.h"

namespace {

// How long the "No findings" note stays.
constexpr int kNoteMilliseconds = 2500;

int Luminance(const wxColour& c)
{
    return (299 * c.Red() + 587 * c.Green() + 114 * c.Blue()) / 1000;
}

unsigned char Mix(unsigned char a, unsigned char b, int percentB)
{
    return static_cast<unsigned char>((a * (100 - percentB) + b * percentB) / 100);
}

wxColour Mix(const wxColour& a, const wxColour& b, int percentB)
{
    return wxColour(Mix(a.Red(), b.Red(), percentB), Mix(a.Green(), b.Green(), percentB),
                    Mix(a.Blue(), b.Blue(), percentB));
}

const DictionaryTable& TableOf(DictionaryGrid& grid)
{
    return grid.Table()->Data();
}

} // namespace

GridChecks& GridChecks::Attach(DictionaryGrid& grid)
{
    auto* checks = new GridChecks(grid);
    grid.GetTable()->SetAttrProvider(checks);
    return *checks;
}

GridChecks* GridChecks::Of(wxGrid& grid)
{
    wxGridTableBase* table = grid.GetTable();
    return table ? dynamic_cast<GridChecks*>(table->GetAttrProvider()) : nullptr;
}

GridChecks::GridChecks(DictionaryGrid& grid) : m_grid(grid), m_noteTimer(this)
{
    // Bound on objects that outlive these checks or go with them; wxEvtHandler unbinds the
    // rest when the checks go.
    m_grid.Bind(wxEVT_GRID_CELL_CHANGED, &GridChecks::OnCellChanged, this);
    // GTK takes F8 before it becomes a key-down event of the grid; the hook sees it first.
    m_grid.Bind(wxEVT_CHAR_HOOK, &GridChecks::OnCharHook, this);
    m_grid.Bind(wxEVT_IDLE, &GridChecks::OnIdle, this);
    m_grid.Bind(wxEVT_SYS_COLOUR_CHANGED, &GridChecks::OnSysColourChanged, this);
    Bind(wxEVT_TIMER, &GridChecks::OnNoteTimer, this);
}

GridChecks::~GridChecks()
{
    m_noteTimer.Stop();
}

wxGridCellAttr* GridChecks::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) const
{
    wxGridCellAttr* attr = wxGridCellAttrProvider::GetAttr(row, col, kind);
    if (col != Col_Translated || row < 0 || (kind != wxGridCellAttr::Any && kind != wxGridCellAttr::Cell))
        return attr;
    // Drawing asks first: the marks follow the table before a cell is painted with them
    // (the count is told after the paint, not in the middle of it).
    if (!InSync()) {
        auto* self = const_cast<GridChecks*>(this);
        self->CheckAll(false);
        self->CallAfter([self] { self->TellCount(); });
    }
    if (m_marks.At(row).Empty())
        return attr;
    wxGridCellAttr* marked = attr ? attr->Clone() : new wxGridCellAttr;
    if (attr)
        attr->DecRef();
    marked->SetBackgroundColour(
        WarningColourFor(marked->HasTextColour() ? marked->GetTextColour() : m_grid.GetDefaultCellTextColour()));
    return marked;
}

bool GridChecks::InSync() const
{
    const DictionaryTable& table = TableOf(m_grid);
    return m_bChecked && table.ChangeCount() == m_nSeenChanges && table.RowCount() == m_marks.RowCount();
}

void GridChecks::Update()
{
    if (!InSync())
        CheckAll(true);
    TellCount();
}

void GridChecks::CheckAll()
{
    CheckAll(true);
    TellCount();
}

void GridChecks::CheckAll(bool repaint)
{
    const DictionaryTable& table = TableOf(m_grid);
    m_marks.CheckAll(table.RowCount(),
                     [&table](int row, std::u16string_view& english, std::u16string_view& translated) {
                         english = table.Text(row, Col_English);
                         translated = table.Text(row, Col_Translated);
                     });
    m_nSeenChanges = table.ChangeCount();
    m_bChecked = true;
    ++m_nFullChecks;
    if (!repaint)
        return;
    // The cached attribute of the last cell drawn may carry an old mark.
    m_grid.RefreshAttr(0, Col_Translated);
    m_grid.GetGridWindow()->Refresh();
}

void GridChecks::OnCellChanged(wxGridEvent& event)
{
    event.Skip();
    const int row = event.GetRow();
    const int col = event.GetCol();
    const DictionaryTable& table = TableOf(m_grid);
    // An edit of one cell is one change of the table: its row alone is checked again. Any
    // other change since the last check makes it a full one.
    const bool oneEdit = m_bChecked && table.ChangeCount() == m_nSeenChanges + 1 &&
                         table.RowCount() == m_marks.RowCount() && row >= 0 && row < table.RowCount();
    if (!oneEdit) {
        Update();
        return;
    }
    m_nSeenChanges = table.ChangeCount();
    if (col != Col_English && col != Col_Translated)
        return;
    m_marks.CheckRow(row, table.Text(row, Col_English), table.Text(row, Col_Translated));
    m_grid.RefreshAttr(row, Col_Translated);
    m_grid.GetGridWindow()->Refresh();
    TellCount();
}

void GridChecks::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F8 && event.GetModifiers() == wxMOD_NONE)
        GoToFinding(true);
    else if (event.GetKeyCode() == WXK_F8 && event.GetModifiers() == wxMOD_SHIFT)
        GoToFinding(false);
    else
        event.Skip();
}

void GridChecks::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    Update();
}

void GridChecks::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    event.Skip();
    m_grid.RefreshAttr(0, Col_Translated);
    m_grid.GetGridWindow()->Refresh();
}

wxColour GridChecks::WarningColourFor(const wxColour& textColour) const
{
    // The cell's own colours, from the system; amber says "look here" in both themes. Mixed
    // on the side away from the text, so the text keeps its contrast.
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour text = textColour.IsOk() ? textColour : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const bool darkText = Luminance(text) < 128;
    const bool lightWindow = Luminance(window) >= 128;
    wxColour base = window;
    if (darkText != lightWindow)
        base = darkText ? *wxWHITE : *wxBLACK;
    return Mix(base, wxColour(255, 170, 0), darkText ? 35 : 40);
}

wxColour GridChecks::GetWarningColour() const
{
    return WarningColourFor(m_grid.GetDefaultCellTextColour());
}

bool GridChecks::GoToFinding(bool forward)
{
    Update();
    const int row = m_marks.Next(m_grid.GetGridCursorRow(), forward);
    if (row < 0) {
        ShowNote(IDS_NO_FINDINGS);
        return false;
    }
    HideNote();
    m_grid.ClearSelection();
    m_grid.GoToCellWellVisible(row, Col_Translated);
    return true;
}

wxString GridChecks::SummaryText() const
{
    wxString text = wxString::Format("%d of %d rows have findings.", m_marks.RowsWithFindings(), m_marks.RowCount());
    if (m_marks.RowsWithFindings() == 0)
        return text;
    text += "\n";
    // The kinds a dictionary row can have, in the order of the kinds.
    for (const FindingKind& kind : FindingKinds())
        if (kind.dictionaryRow)
            text += wxString::Format("\n%s: %d", kind.name, m_marks.Count(kind.finding));
    return text;
}

void GridChecks::ShowSummary()
{
    Update();
    wxMessageBox(SummaryText(), IDS_PROGRAM_NAME, wxOK | wxICON_INFORMATION, m_grid.GetParent());
}

void GridChecks::AppendMenuItems(wxMenu& menu)
{
    menu.Append(IDM_NEXT_FINDING, IDS_MENU_NEXT_FINDING);
    menu.Append(IDM_PREVIOUS_FINDING, IDS_MENU_PREVIOUS_FINDING);
    menu.Append(IDM_CHECK_TRANSLATIONS, IDS_MENU_CHECK_TRANSLATIONS);
    // A popup menu's commands reach the menu first.
    menu.Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { GoToFinding(true); }, IDM_NEXT_FINDING);
    menu.Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { GoToFinding(false); }, IDM_PREVIOUS_FINDING);
    menu.Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ShowSummary(); }, IDM_CHECK_TRANSLATIONS);
}

wxString GridChecks::TooltipFor(int row, int col) const
{
    if (col != Col_Translated || !InSync())
        return {};
    const Findings findings = m_marks.At(row);
    wxString tip;
    for (const FindingKind& kind : FindingKinds()) {
        if (!findings.Has(kind.finding))
            continue;
        if (!tip.empty())
            tip += "\n";
        tip += kind.description;
    }
    return tip;
}

void GridChecks::ShowNote(const wxString& note)
{
    m_strLastNote = note;
    HideNote();
    // A plain popup: it takes neither the focus nor the mouse, and goes by itself.
    m_pNote = new wxPopupWindow(&m_grid, wxBORDER_SIMPLE);
    auto* label = new wxStaticText(m_pNote, wxID_ANY, note);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(label, 0, wxALL, 6);
    m_pNote->SetSizerAndFit(sizer);
    m_pNote->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    label->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    int row = std::max(m_grid.GetGridCursorRow(), 0);
    const wxRect cell = m_grid.CellToRect(row, Col_Translated);
    const wxPoint at = m_grid.GetGridWindow()->ClientToScreen(m_grid.CalcScrolledPosition(cell.GetBottomLeft()));
    m_pNote->Position(at, wxSize(0, 0));
    m_pNote->Show();
    m_noteTimer.StartOnce(kNoteMilliseconds);
}

void GridChecks::HideNote()
{
    m_noteTimer.Stop();
    if (m_pNote) {
        m_pNote->Destroy();
        m_pNote = nullptr;
    }
}

bool GridChecks::IsNoteShown() const
{
    return m_pNote && m_pNote->IsShown();
}

void GridChecks::OnNoteTimer(wxTimerEvent&)
{
    HideNote();
}

void GridChecks::SetCountListener(std::function<void(int)> listener)
{
    m_countListener = std::move(listener);
    m_nToldCount = -1;
    if (m_bChecked)
        TellCount();
}

void GridChecks::TellCount()
{
    if (!m_countListener || m_marks.RowsWithFindings() == m_nToldCount)
        return;
    m_nToldCount = m_marks.RowsWithFindings();
    m_countListener(m_nToldCount);
}
