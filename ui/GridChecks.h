#pragma once
// The translation checks live in the dictionary grid: every row's findings (FindingMarks), a
// warning background and a tooltip on the Translated Text cells that have findings, F8 and
// Shift+F8 to the next and previous such row, the context menu's entries and the counts of
// "Check translations...". Marks are no part of the file and no change of the grid.
#include <cstdint>
#include <functional>

#include <wx/event.h>
#include <wx/grid.h>
#include <wx/timer.h>

#include "checks/FindingMarks.h"

class DictionaryGrid;
class wxMenu;
class wxPopupWindow;

inline constexpr int IDM_NEXT_FINDING = 0x7A10;
inline constexpr int IDM_PREVIOUS_FINDING = 0x7A11;
inline constexpr int IDM_CHECK_TRANSLATIONS = 0x7A12;

inline constexpr const char* IDS_MENU_NEXT_FINDING = "&Next Finding\tF8";
inline constexpr const char* IDS_MENU_PREVIOUS_FINDING = "&Previous Finding\tShift+F8";
inline constexpr const char* IDS_MENU_CHECK_TRANSLATIONS = "Check &translations...";
inline constexpr const char* IDS_NO_FINDINGS = "No findings";

/// The checks of one grid. The grid's table owns them as its attribute provider, so they live
/// exactly as long as the table; attach them when the table is made, before any attribute is
/// set (SetAttrProvider drops the attributes of the provider before).
class GridChecks : public wxEvtHandler, public wxGridCellAttrProvider {
public:
    /// Installs the checks on the grid's table and binds the grid's events to them.
    static GridChecks& Attach(DictionaryGrid& grid);
    /// The checks attached to grid, or nullptr.
    static GridChecks* Of(wxGrid& grid);

    explicit GridChecks(DictionaryGrid& grid);
    ~GridChecks() override;

    /// The table's attributes, with the warning background on a marked Translated Text cell.
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) const override;

    /// Brings the marks up to the table's content: nothing when it did not change since; a
    /// full check after a load, a harvest, added, removed or sorted rows, a paste.
    void Update();
    /// Checks every row again, whatever changed.
    void CheckAll();
    /// The marks as of the last Update (rows from 0).
    const FindingMarks& Marks() const { return m_marks; }
    /// Full checks made so far (a test sees that an edit re-checked its row alone).
    std::uint64_t FullChecks() const { return m_nFullChecks; }

    /// Moves to the Translated Text cell of the next (or previous) row with a finding,
    /// wrapping around; without findings shows the note IDS_NO_FINDINGS and returns false.
    bool GoToFinding(bool forward);
    /// The counts per finding, as "Check translations..." shows them.
    wxString SummaryText() const;
    /// "Check translations...": the counts in a message box.
    void ShowSummary();
    /// Appends the entries for F8, Shift+F8 and "Check translations..." to a context menu of
    /// the grid; the menu handles them itself.
    void AppendMenuItems(wxMenu& menu);
    /// The findings of a cell in words, one a line; empty when it has none (zero-based cell).
    /// The grid's tooltip (CellToolTips) shows them.
    wxString TooltipFor(int row, int col) const;
    /// The background of a cell with findings: the window colour turned towards amber, on
    /// the side of the text colour's opposite, so light and dark themes stay readable.
    wxColour GetWarningColour() const;
    /// The same for a cell whose text has the given colour.
    wxColour WarningColourFor(const wxColour& textColour) const;
    /// The last note shown (IDS_NO_FINDINGS), and whether it is still on screen.
    const wxString& GetLastNote() const { return m_strLastNote; }
    bool IsNoteShown() const;
    /// Called with the number of rows with findings whenever it changed.
    void SetCountListener(std::function<void(int)> listener);

private:
    void OnCellChanged(wxGridEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);
    void OnNoteTimer(wxTimerEvent& event);
    void ShowNote(const wxString& note);
    void HideNote();
    void CheckAll(bool repaint);
    void TellCount();
    bool InSync() const;

    DictionaryGrid& m_grid;
    FindingMarks m_marks;
    std::uint64_t m_nSeenChanges = 0;
    std::uint64_t m_nFullChecks = 0;
    bool m_bChecked = false;
    wxString m_strLastNote;
    wxPopupWindow* m_pNote = nullptr;
    wxTimer m_noteTimer;
    std::function<void(int)> m_countListener;
    int m_nToldCount = -1;
};
