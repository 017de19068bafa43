#include "ui/GridLayout.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "ui/WxText.h"

namespace {

// The dictionary grid: four data columns, widths in thousandths of the width unit, heights in
// thousandths of the height unit, the label texts of the header row.
const GridLayout s_layouts[] = {
    {
        "IDR_TRANS_GRID",
        {"No", "English Text", "Translated Text", "Level", "Description"},
        {4970, 35784, 33654, 5822, 26554},
        36068,
        1400,
        1200,
        "Arial",
        8,
        {{
            {wxALIGN_LEFT, nullptr},
            {wxALIGN_LEFT, "@Arial Unicode MS"},
            {wxALIGN_RIGHT, nullptr},
            {wxALIGN_LEFT, "@Arial Unicode MS"},
        }},
        true,
    },
};

} // namespace

const GridLayout* FindGridLayout(std::string_view name)
{
    for (const GridLayout& layout : s_layouts)
        if (name == layout.pszName)
            return &layout;
    return nullptr;
}

int GridLayoutToPixels(int stored, int unit)
{
    if (unit <= 0 || unit > 1000)
        return 0;
    return stored / (1000 / unit);
}

wxFont GridStandardFont(const GridLayout& layout)
{
    // wxFontInfo().FaceName() keeps a face that fontconfig only knows as an alias; SetFaceName
    // would refuse it and leave the font invalid.
    return wxFont(wxFontInfo(layout.nStandardPointSize).FaceName(layout.pszStandardFace));
}

wxFont GridHeaderFont(const GridLayout& layout)
{
    return wxFont(wxFontInfo(layout.nStandardPointSize).FaceName(layout.pszStandardFace).Bold());
}

wxFont GridColumnFont(const GridLayout& layout, int col)
{
    const GridColumnStyle& style = layout.arrColumnStyles.at(static_cast<std::size_t>(col - 1));
    if (!style.pszFaceName)
        return GridStandardFont(layout);
    return wxFont(wxFontInfo(layout.nStandardPointSize).FaceName(style.pszFaceName));
}

GridUnits MeasureGridUnits(const GridLayout& layout, wxWindow& window)
{
    wxClientDC dc(&window);
    const wxFont standard = GridStandardFont(layout);
    dc.SetFont(standard);
    const wxFontMetrics metrics = dc.GetFontMetrics();
    GridUnits units{};
    units.nWidthUnit = standard.IsFixedWidth() ? metrics.averageWidth : 3 * metrics.averageWidth / 2;
    units.nHeightUnit = metrics.height + metrics.externalLeading;
    // The stand-in faces of the data columns can be taller than the standard face; the rows
    // take the tallest line so that no descender is cut off.
    for (int col = 1; col <= static_cast<int>(layout.arrColumnStyles.size()); ++col) {
        dc.SetFont(GridColumnFont(layout, col));
        const wxFontMetrics m = dc.GetFontMetrics();
        units.nHeightUnit = std::max(units.nHeightUnit, m.height + m.externalLeading);
    }
    if (units.nWidthUnit <= 0)
        units.nWidthUnit = 10;
    if (units.nHeightUnit <= 0)
        units.nHeightUnit = 15;
    return units;
}

wxArrayString WrapGridText(wxDC& dc, const wxString& text, int width, int maxLines)
{
    wxArrayString lines;
    wxString line;
    bool lineStarted = false;
    const auto flush = [&] {
        lines.Add(line);
        line.clear();
        lineStarted = false;
    };
    std::size_t i = 0;
    const std::size_t n = text.length();
    while (i < n && static_cast<int>(lines.size()) < maxLines) {
        if (text[i] == '\n') {
            flush();
            ++i;
            continue;
        }
        // The next word with the spaces before it.
        std::size_t end = i;
        while (end < n && text[end] == ' ')
            ++end;
        while (end < n && text[end] != ' ' && text[end] != '\n')
            ++end;
        const wxString piece = text.Mid(i, end - i);
        if (lineStarted && dc.GetTextExtent(line + piece).x > width) {
            flush();
            wxString word = piece;
            word.Trim(false);
            line = word;
        } else {
            line += piece;
        }
        lineStarted = true;
        i = end;
    }
    if (lineStarted && static_cast<int>(lines.size()) < maxLines)
        lines.Add(line);
    return lines;
}

void GridWrapRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                            bool isSelected)
{
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    const wxString text = DisplayCellText(grid.GetCellValue(row, col));
    if (text.empty())
        return;
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    wxRect textRect = rect;
    textRect.x += 2;
    textRect.width -= 4;
    if (textRect.width <= 0)
        return;
    bool cut = false;
    const wxArrayString lines = FitGridText(dc, text, textRect.width, rect.height, cut);
    int hAlign = wxALIGN_LEFT, vAlign = wxALIGN_TOP;
    attr.GetAlignment(&hAlign, &vAlign);
    wxDCClipper clip(dc, rect);
    DrawGridTextLines(dc, lines, textRect, hAlign, vAlign);
}

wxString EllipsizeGridLine(wxDC& dc, const wxString& line, int width)
{
    const wxString ellipsis(wxUniChar(0x2026));
    if (dc.GetTextExtent(line + ellipsis).x <= width)
        return line + ellipsis;
    // The longest start that fits with the ellipsis (extents grow with the length).
    std::size_t low = 0, high = line.length();
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (dc.GetTextExtent(line.Left(mid) + ellipsis).x <= width)
            low = mid;
        else
            high = mid - 1;
    }
    wxString start = line.Left(low);
    start.Trim();
    return start + ellipsis;
}

wxArrayString FitGridText(wxDC& dc, const wxString& text, int width, int height, bool& cut)
{
    const int lineHeight = std::max(dc.GetFontMetrics().height, 1);
    // The row shows this many lines (at least one, which may be cut at the bottom).
    const int visible = std::max(height / lineHeight, 1);
    wxArrayString lines = WrapGridText(dc, text, width, visible + 1);
    cut = static_cast<int>(lines.size()) > visible;
    if (cut)
        lines.RemoveAt(static_cast<std::size_t>(visible), lines.size() - static_cast<std::size_t>(visible));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        // A word longer than the cell ends its line with the ellipsis, as does the last line
        // shown when more text follows.
        if (dc.GetTextExtent(lines[i]).x > width || (last && cut)) {
            lines[i] = EllipsizeGridLine(dc, lines[i], width);
            cut = true;
        }
    }
    return lines;
}

void DrawGridTextLines(wxDC& dc, const wxArrayString& lines, const wxRect& rect, int hAlign, int vAlign)
{
    // Every line gets the baseline that the cell's own font has: a character from a fallback
    // font (CJK, for one) makes Pango's line taller above the baseline, which would push the
    // whole line down, out of a row that is only 1.2 lines high.
    const wxFontMetrics metrics = dc.GetFontMetrics();
    const int lineHeight = std::max(metrics.height, 1);
    const int total = lineHeight * static_cast<int>(lines.size());
    int y = rect.y;
    if (vAlign & wxALIGN_BOTTOM)
        y = rect.GetBottom() + 1 - total;
    else if (vAlign & wxALIGN_CENTRE_VERTICAL)
        y = rect.y + (rect.height - total) / 2;
    for (const wxString& line : lines) {
        if (y >= rect.GetBottom() + 1)
            break;
        wxCoord width = 0, height = 0, descent = 0;
        dc.GetTextExtent(line, &width, &height, &descent);
        int x = rect.x;
        if (hAlign & wxALIGN_RIGHT)
            x = rect.GetRight() + 1 - width;
        else if (hAlign & wxALIGN_CENTRE_HORIZONTAL)
            x = rect.x + (rect.width - width) / 2;
        const int layoutAscent = height - descent;
        dc.DrawText(line, x, y + metrics.ascent - layoutAscent);
        y += lineHeight;
    }
}

wxGridCellAttr* MakeGridColumnAttr(const GridLayout& layout, int col)
{
    const GridColumnStyle& style = layout.arrColumnStyles.at(static_cast<std::size_t>(col - 1));
    auto* attr = new wxGridCellAttr;
    attr->SetAlignment(style.nHorizontalAlign, wxALIGN_TOP);
    attr->SetRenderer(new GridWrapRenderer);
    if (style.pszFaceName)
        attr->SetFont(GridColumnFont(layout, col));
    // wx paints the area around the cells with the default cell background, so the cells
    // themselves get the window colour from their column.
    attr->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    return attr;
}

void ApplyGridLayoutColours(const GridLayout& layout, wxGrid& grid)
{
    grid.SetDefaultCellBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    grid.SetLabelBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    grid.SetGridLineColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    const int cols = std::min(grid.GetNumberCols(), static_cast<int>(layout.arrColumnStyles.size()));
    for (int col = 1; col <= cols; ++col)
        grid.SetColAttr(col - 1, MakeGridColumnAttr(layout, col));
    grid.ForceRefresh();
}

void ApplyGridLayout(const GridLayout& layout, wxGrid& grid)
{
    wxGridUpdateLocker lock(&grid);

    // The Standard style, with the header and column styles on top of it.
    grid.SetDefaultCellFont(GridStandardFont(layout));
    grid.SetDefaultCellTextColour(*wxBLACK);
    grid.SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_TOP);
    grid.SetDefaultCellOverflow(false);
    grid.SetDefaultRenderer(new GridWrapRenderer);
    grid.SetLabelFont(GridHeaderFont(layout));
    grid.SetLabelTextColour(*wxBLACK);
    grid.SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    grid.SetCornerLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    grid.SetRowLabelAlignment(wxALIGN_LEFT, wxALIGN_TOP);

    grid.SetCornerLabelValue(layout.arrHeaders[0]);
    for (int col = 1; col < static_cast<int>(layout.arrHeaders.size()) && col <= grid.GetNumberCols(); ++col)
        grid.SetColLabelValue(col - 1, layout.arrHeaders[static_cast<std::size_t>(col)]);

    // Sizes: wx's minimal sizes would silently clamp the small units of an 8 pt font.
    const GridUnits units = MeasureGridUnits(layout, *grid.GetGridWindow());
    grid.SetColMinimalAcceptableWidth(1);
    grid.SetRowMinimalAcceptableHeight(1);
    grid.SetDefaultColSize(GridLayoutToPixels(layout.nDefaultColWidth, units.nWidthUnit), true);
    grid.SetRowLabelSize(GridLayoutToPixels(layout.arrColWidths[0], units.nWidthUnit));
    for (int col = 1; col < static_cast<int>(layout.arrColWidths.size()) && col <= grid.GetNumberCols(); ++col)
        grid.SetColSize(col - 1,
                        GridLayoutToPixels(layout.arrColWidths[static_cast<std::size_t>(col)], units.nWidthUnit));
    grid.SetColLabelSize(GridLayoutToPixels(layout.nHeaderRowHeight, units.nHeightUnit));
    grid.SetDefaultRowSize(GridLayoutToPixels(layout.nDefaultRowHeight, units.nHeightUnit), true);

    grid.EnableGridLines(true);
    ApplyGridLayoutColours(layout, grid);

    // Interaction: column widths only from the column-label row, no row heights, no moving.
    grid.EnableDragColSize(true);
    grid.EnableDragRowSize(false);
    grid.EnableDragGridSize(false);
    grid.DisableDragColMove();
    grid.DisableDragRowMove();
    grid.SetSelectionMode(wxGrid::wxGridSelectCells);
}
