#pragma once
// The built-in grid layout, held as data and found by name, and its application to a wxGrid.
#include <array>
#include <string>
#include <string_view>

#include <wx/font.h>
#include <wx/grid.h>

/// One column style on top of "Standard": the data cells only, never the header cell.
struct GridColumnStyle {
    int nHorizontalAlign;    // wxALIGN_LEFT, wxALIGN_RIGHT, wxALIGN_CENTRE
    const char* pszFaceName; // nullptr: the "Standard" face
};

/// The content of a layout; sizes in thousandths of a font unit.
struct GridLayout {
    const char* pszName;
    std::array<const char*, 5> arrHeaders; // row 0, columns 0..4
    std::array<int, 5> arrColWidths;       // columns 0..4
    int nDefaultColWidth;
    int nHeaderRowHeight;
    int nDefaultRowHeight;
    const char* pszStandardFace;
    int nStandardPointSize;
    std::array<GridColumnStyle, 4> arrColumnStyles; // data columns 1..4
    bool bSortRowsOnHeaderDblClick;                 // double-click on a column label sorts the rows
};

/// The layout of that name, or nullptr.
const GridLayout* FindGridLayout(std::string_view name);

/// Size units in pixels taken from font metrics on a device.
struct GridUnits {
    int nWidthUnit;
    int nHeightUnit;
};

/// Stored thousandths to pixels: s / (1000 / unit), both in integers, the inner one first.
int GridLayoutToPixels(int stored, int unit);

/// The fonts the layout gives: the "Standard" font, the header font, the font of a data column.
wxFont GridStandardFont(const GridLayout& layout);
wxFont GridHeaderFont(const GridLayout& layout);
wxFont GridColumnFont(const GridLayout& layout, int col);

/// Width unit from the "Standard" font, height unit the tallest line among the data fonts.
GridUnits MeasureGridUnits(const GridLayout& layout, wxWindow& window);

/// Configures the grid (sizes, styles, colours, interaction settings) from the layout.
/// The grid must already have its table with the layout's columns.
void ApplyGridLayout(const GridLayout& layout, wxGrid& grid);
/// Resolves the system colours of the layout again (after a change of the colour scheme).
void ApplyGridLayoutColours(const GridLayout& layout, wxGrid& grid);

/// Word-wrapping text renderer with a 2 px side margin and none above, so the one line that a
/// 1.2-unit row shows keeps its descenders; lines below the cell are not drawn.
class GridWrapRenderer : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxGridCellRenderer* Clone() const override { return new GridWrapRenderer; }
};

/// Draws the lines one under the other, each on the baseline of the DC's font, so text from
/// a fallback font sits where text of the font itself would; aligned inside rect.
void DrawGridTextLines(wxDC& dc, const wxArrayString& lines, const wxRect& rect, int hAlign, int vAlign);

/// What a cell of that size shows of the text: the wrapped lines that fit its height (at
/// least one), a line or word that does not fit ending in U+2026; cut tells whether any of the
/// text is not shown.
wxArrayString FitGridText(wxDC& dc, const wxString& text, int width, int height, bool& cut);
/// The line shortened to fit width with U+2026 at its end.
wxString EllipsizeGridLine(wxDC& dc, const wxString& line, int width);

/// The lines of text broken at spaces to fit width (a longer word keeps its own line), at most
/// maxLines of them; '\n' also breaks.
wxArrayString WrapGridText(wxDC& dc, const wxString& text, int width, int maxLines);

/// The column attribute of a data column (1..4), with the window colour (cells) over the
/// button-face default (the area around the cells).
wxGridCellAttr* MakeGridColumnAttr(const GridLayout& layout, int col);
