// The grid control and the user's clicks and edits on it.
#include "platform/mfc/MfcGrid.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "platform/mfc/MfcBackend.h"
#include "platform/mfc/MfcState.h"

// Holds a table of cells and plays a user's clicks, key moves and edits on it. Each row owns one
// cell per column, and the heights, widths, fixed counts, focus and selection are adjusted along
// with the table when rows or columns come and go. The functions in mfc::user find the grid by its
// window handle, ask its owner through notifications, where a negative answer refuses, and then
// change the grid through its public methods. The owner may destroy the window while it is being
// asked, so they look the handle up again before touching the grid. They answer an empty string,
// or a text saying why the action could not be done.
const CRuntimeClass CGridCellBase::kRuntimeClass{"CGridCell", nullptr};
const CRuntimeClass CGridCellCombo::kRuntimeClass{"CGridCellCombo", nullptr};
const CRuntimeClass CGridCellCheck::kRuntimeClass{"CGridCellCheck", nullptr};

namespace {
constexpr int kDefaultWidth = 64;
constexpr int kDefaultHeight = 20;

// The kind is told by the address of the class record, not by its name; an unknown kind gives a
// plain cell.
std::unique_ptr<CGridCellBase> MakeCell(const CRuntimeClass* kind)
{
    if (kind == &CGridCellCombo::kRuntimeClass)
        return std::make_unique<CGridCellCombo>();
    if (kind == &CGridCellCheck::kRuntimeClass)
        return std::make_unique<CGridCellCheck>();
    return std::make_unique<CGridCellBase>();
}
}  // namespace

CGridCtrl::CGridCtrl() = default;
CGridCtrl::~CGridCtrl() = default;

BOOL CGridCtrl::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style)
{
    return CWnd::Create("MFCGridCtrl", "", style, rect, parent, id);
}

// Rows are added and removed at the bottom, so the ones that stay keep their cells and heights.
// New rows get a plain cell for each present column.
BOOL CGridCtrl::SetRowCount(int rows)
{
    if (rows < 0)
        return FALSE;
    while (int(m_cells.size()) > rows)
        m_cells.pop_back();
    while (int(m_cells.size()) < rows) {
        Row row;
        for (int c = 0; c < m_columns; ++c)
            row.push_back(std::make_unique<CGridCellBase>());
        m_cells.push_back(std::move(row));
    }
    m_heights.resize(size_t(rows), kDefaultHeight);
    // The fixed count must not exceed the row count: SortWith subtracts one from the other as
    // unsigned numbers.
    m_fixedRows = std::min(m_fixedRows, rows);
    if (m_focus.row >= rows)
        m_focus = CCellID();
    // A selection that reaches into the removed rows is dropped whole, not cut short.
    if (m_selection.maxRow >= rows)
        m_selection = CCellRange();
    Invalidate();
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int columns)
{
    if (columns < 0)
        return FALSE;
    for (Row& row : m_cells) {
        // Growing adds null pointers, which the loop below fills, since the rest of the code uses
        // cells without a null check. Shrinking destroys the cells on the right.
        row.resize(size_t(columns));
        for (auto& cell : row)
            if (!cell)
                cell = std::make_unique<CGridCellBase>();
    }
    m_columns = columns;
    m_widths.resize(size_t(columns), kDefaultWidth);
    m_fixedColumns = std::min(m_fixedColumns, columns);
    if (m_focus.col >= columns)
        m_focus = CCellID();
    if (m_selection.maxCol >= columns)
        m_selection = CCellRange();
    Invalidate();
    return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int rows)
{
    if (rows < 0)
        return FALSE;
    // The table grows to hold the fixed rows but does not shrink; a smaller count just turns fixed
    // rows into ordinary ones.
    if (rows > GetRowCount())
        SetRowCount(rows);
    m_fixedRows = rows;
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int columns)
{
    if (columns < 0)
        return FALSE;
    if (columns > m_columns)
        SetColumnCount(columns);
    m_fixedColumns = columns;
    return TRUE;
}

int CGridCtrl::InsertRow(const char* heading, int before)
{
    int rows = GetRowCount();
    // Without columns there would be no first cell to take the heading. A position equal to the
    // row count is allowed and appends, like -1.
    if (before < -1 || before > rows || m_columns == 0)
        return -1;
    int at = before == -1 ? rows : before;
    Row row;
    for (int c = 0; c < m_columns; ++c)
        row.push_back(std::make_unique<CGridCellBase>());
    row[0]->m_text = heading ? heading : "";
    m_cells.insert(m_cells.begin() + at, std::move(row));
    m_heights.insert(m_heights.begin() + at, kDefaultHeight);
    // Keeps the focus on the same cell: with a row inserted at 1, a focus in row 1 moves to row 2.
    if (m_focus.row >= at)
        m_focus.row++;
    Invalidate();
    return at;
}

BOOL CGridCtrl::DeleteRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return FALSE;
    m_cells.erase(m_cells.begin() + row);
    m_heights.erase(m_heights.begin() + row);
    // Without this the first ordinary row would move up and become fixed.
    if (row < m_fixedRows)
        m_fixedRows--;
    if (m_focus.row == row)
        m_focus = CCellID();
    else if (m_focus.row > row)
        m_focus.row--;
    m_selection = CCellRange();
    Invalidate();
    return TRUE;
}

void CGridCtrl::DeleteNonFixedRows()
{
    // Rows are cut from the bottom, so exactly the fixed ones at the top are left.
    SetRowCount(m_fixedRows);
    m_focus = CCellID();
    m_selection = CCellRange();
}

BOOL CGridCtrl::DeleteAllItems()
{
    m_cells.clear();
    m_heights.clear();
    m_widths.clear();
    // The columns go as well, so InsertRow refuses until SetColumnCount has been called again.
    m_columns = m_fixedRows = m_fixedColumns = 0;
    m_focus = CCellID();
    m_selection = CCellRange();
    Invalidate();
    return TRUE;
}

CGridCellBase* CGridCtrl::GetCell(int row, int col) const
{
    // Answers null outside the table, which the item getters and setters rely on. Cells are held
    // by pointer, so the address survives sorting and inserting, but not SetCellType or the
    // removal of its row or column.
    return IsValid(row, col) ? m_cells[size_t(row)][size_t(col)].get() : nullptr;
}

BOOL CGridCtrl::SetCellType(int row, int col, const CRuntimeClass* kind)
{
    CGridCellBase* old = GetCell(row, col);
    if (!old || !kind)
        return FALSE;
    // A cell cannot change its class, so a new one takes over the common fields and replaces it.
    // What a kind adds, such as a combo's options, starts afresh and has to be set after this
    // call. Pointers to the old cell are dead afterwards.
    auto cell = MakeCell(kind);
    cell->m_text = old->m_text;
    cell->m_data = old->m_data;
    cell->m_bk = old->m_bk;
    cell->m_hasFont = old->m_hasFont;
    cell->m_font = old->m_font;
    cell->m_image = old->m_image;
    m_cells[size_t(row)][size_t(col)] = std::move(cell);
    return TRUE;
}

BOOL CGridCtrl::SetItemText(int row, int col, const char* text)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->m_text = text ? text : "";
    mfc::Changed(Model());
    return TRUE;
}

std::string CGridCtrl::GetItemText(int row, int col) const
{
    CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->m_text : std::string();
}

BOOL CGridCtrl::SetItemData(int row, int col, LPARAM data)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->m_data = data;
    return TRUE;
}

LPARAM CGridCtrl::GetItemData(int row, int col) const
{
    CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->m_data : 0;
}

BOOL CGridCtrl::SetItemBkColour(int row, int col, COLORREF colour)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->m_bk = colour;
    mfc::Changed(Model());
    return TRUE;
}

COLORREF CGridCtrl::GetItemBkColour(int row, int col) const
{
    CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->m_bk : CLR_DEFAULT;
}

BOOL CGridCtrl::SetItemFont(int row, int col, const LOGFONT* font)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell || !font)
        return FALSE;
    cell->m_hasFont = true;
    cell->m_font = *font;
    return TRUE;
}

const LOGFONT* CGridCtrl::GetItemFont(int row, int col) const
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return nullptr;
    if (cell->m_hasFont)
        return &cell->m_font;
    // A cell without its own font uses that of the default cell for its area, chosen by whether
    // its row and column are fixed. The cast is needed because this method is const and
    // GetDefaultCell is not.
    return const_cast<CGridCtrl*>(this)->GetDefaultCell(row < m_fixedRows, col < m_fixedColumns)->GetFont();
}

BOOL CGridCtrl::SetItemImage(int row, int col, int image)
{
    CGridCellBase* cell = GetCell(row, col);
    // -1 takes the picture away. An index past the image list is stored as well; ImageRoom then
    // gives it no room.
    if (!cell || image < -1)
        return FALSE;
    cell->m_image = image;
    return TRUE;
}

int CGridCtrl::GetItemImage(int row, int col) const
{
    CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->m_image : -1;
}

BOOL CGridCtrl::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= m_columns || width < 0)
        return FALSE;
    m_widths[size_t(col)] = width;
    return TRUE;
}

int CGridCtrl::GetColumnWidth(int col) const
{
    return col >= 0 && col < m_columns ? m_widths[size_t(col)] : -1;
}

BOOL CGridCtrl::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= GetRowCount() || height < 0)
        return FALSE;
    m_heights[size_t(row)] = height;
    return TRUE;
}

int CGridCtrl::GetRowHeight(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_heights[size_t(row)] : -1;
}

BOOL CGridCtrl::AutoSizeColumn(int col)
{
    if (col < 0 || col >= m_columns)
        return FALSE;
    int width = 0;
    for (const Row& row : m_cells) {
        const CGridCellBase& cell = *row[size_t(col)];
        // The text is measured by the layer's fixed character width, not by the cell's font:
        // "Total" takes 5 * 7 + 6 = 41 pixels, and 61 with a 16-pixel picture. A grid without rows
        // gives width 0.
        width = std::max(width, int(cell.m_text.size()) * mfc::kCharWidth + 6 + ImageRoom(cell).cx);
    }
    m_widths[size_t(col)] = width;
    return TRUE;
}

// A cell's picture is drawn whole: its width and a margin beside the text,
// its height and a pixel above and below.
CSize CGridCtrl::ImageRoom(const CGridCellBase& cell) const
{
    if (!m_images || cell.m_image < 0 || cell.m_image >= m_images->GetImageCount())
        return CSize(0, 0);
    // A 16-pixel picture takes 20 by 18, a 32-pixel one 36 by 34.
    return CSize(m_images->Width() + 4, m_images->Height() + 2);
}

void CGridCtrl::AutoSizeRows()
{
    for (size_t r = 0; r < m_cells.size(); ++r) {
        // Only pictures raise a row, not text or fonts. A 16-pixel picture needs 18 and fits the
        // default 20; a 32-pixel one makes the row 34. Heights set earlier are overwritten.
        int height = kDefaultHeight;
        for (const auto& cell : m_cells[r])
            height = std::max(height, int(ImageRoom(*cell).cy));
        m_heights[r] = height;
    }
}

void CGridCtrl::AutoSizeColumns()
{
    for (int c = 0; c < m_columns; ++c)
        AutoSizeColumn(c);
}

void CGridCtrl::AutoSize()
{
    AutoSizeColumns();
    AutoSizeRows();
}

void CGridCtrl::RedrawRow(int row)
{
    if (row >= 0 && row < GetRowCount()) {
        // Counts the requests for a cell that exists; the repaint itself covers the whole window.
        m_redraws++;
        Invalidate();
    }
}

void CGridCtrl::RedrawCell(int row, int col)
{
    if (IsValid(row, col)) {
        m_redraws++;
        Invalidate();
    }
}

void CGridCtrl::SetFocusCell(int row, int col)
{
    // A cell outside the table clears the focus. The owner is not asked here; the functions in
    // mfc::user do that before they call it.
    m_focus = IsValid(row, col) ? CCellID(row, col) : CCellID();
    Invalidate();
}

void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol)
{
    // Both corners belong to the range. Corners given in reverse order are not swapped: they clear
    // the selection.
    if (IsValid(minRow, minCol) && IsValid(maxRow, maxCol) && minRow <= maxRow && minCol <= maxCol)
        m_selection = CCellRange{minRow, minCol, maxRow, maxCol};
    else
        m_selection = CCellRange();
    Invalidate();
}

BOOL CGridCtrl::IsCellSelected(int row, int col) const
{
    return m_selection.IsValid() && row >= m_selection.minRow && row <= m_selection.maxRow &&
           col >= m_selection.minCol && col <= m_selection.maxCol;
}

BOOL CGridCtrl::SortWith(int col, BOOL ascending, const std::function<int(int, int)>& compare)
{
    if (col < 0 || col >= m_columns)
        return FALSE;
    // Holds row numbers, not rows, because the comparison reads m_cells by its old numbers and
    // nothing may move until the sort is done. Fixed rows are left out.
    std::vector<int> order(m_cells.size() - size_t(m_fixedRows));
    std::iota(order.begin(), order.end(), m_fixedRows);
    // Descending swaps the arguments instead of reversing the result, so equal rows keep their
    // present order both ways.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return ascending ? compare(a, b) < 0 : compare(b, a) < 0; });
    std::vector<Row> sorted;
    std::vector<int> heights;
    for (int r = 0; r < m_fixedRows; ++r) {
        sorted.push_back(std::move(m_cells[size_t(r)]));
        heights.push_back(m_heights[size_t(r)]);
    }
    // With one fixed row and the texts b, a, c in rows 1 to 3, the order is 2, 1, 3. Whole rows
    // move, and their heights with them.
    for (int r : order) {
        sorted.push_back(std::move(m_cells[size_t(r)]));
        heights.push_back(m_heights[size_t(r)]);
    }
    m_cells = std::move(sorted);
    m_heights = std::move(heights);
    // The old row numbers now stand for other rows, so selection and focus are dropped.
    m_selection = CCellRange();
    m_focus = CCellID();
    Invalidate();
    return TRUE;
}

BOOL CGridCtrl::SortTextItems(int col, BOOL ascending)
{
    return SortWith(col, ascending, [&](int a, int b) {
        // Compares character by character, so "10" sorts before "9".
        return m_cells[size_t(a)][size_t(col)]->m_text.compare(m_cells[size_t(b)][size_t(col)]->m_text);
    });
}

BOOL CGridCtrl::SortItems(int col, BOOL ascending)
{
    if (!m_compare)
        return SortTextItems(col, ascending);
    return SortWith(col, ascending, [&](int a, int b) {
        // The grid's own comparison gets the two cells as pointers and the column as its third
        // value. The overload below passes the cells' item data and the caller's value instead, so
        // the two kinds of function are not interchangeable.
        return m_compare(LPARAM(m_cells[size_t(a)][size_t(col)].get()), LPARAM(m_cells[size_t(b)][size_t(col)].get()),
                         LPARAM(col));
    });
}

BOOL CGridCtrl::SortItems(PFNLVCOMPARE compare, int col, BOOL ascending, LPARAM data)
{
    if (!compare)
        return FALSE;
    return SortWith(col, ascending, [&](int a, int b) {
        return compare(m_cells[size_t(a)][size_t(col)]->m_data, m_cells[size_t(b)][size_t(col)]->m_data, data);
    });
}

void CGridCtrl::SortByHeader(int col)
{
    if (!m_headerSort || col < m_fixedColumns || col >= m_columns)
        return;
    // Must run before m_sortColumn is set, as it compares with the column sorted last. Clicking
    // columns 2, 2, 3 sorts ascending, descending, ascending.
    m_sortAscending = col != m_sortColumn || !m_sortAscending;
    m_sortColumn = col;
    SortItems(col, m_sortAscending);
}

namespace mfc::user {

namespace {
CGridCtrl* Grid(HWND h, std::string* why)
{
    Window* w = FindWindow(h);
    // The handle may belong to another kind of window; the cast then gives null. A grid the user
    // could not reach is refused too, so callers get either a usable grid or a reason.
    auto* grid = w ? dynamic_cast<CGridCtrl*>(w->object) : nullptr;
    if (!grid)
        *why = "not a grid";
    else if (!grid->IsWindowVisible() || !grid->IsWindowEnabled())
        *why = "the grid " + std::to_string(w->id) + " is hidden or disabled", grid = nullptr;
    return grid;
}

LRESULT NotifyCell(CGridCtrl* grid, UINT code, int row, int col)
{
    NM_GRIDVIEW nm{};
    nm.iRow = row;
    nm.iColumn = col;
    // Returns the owner's answer. Callers take a negative one as a refusal, except after a check
    // box was toggled, when it is ignored.
    return NotifyParent(grid->Model(), &nm.hdr, code);
}

// The cell the owner lets the focus go to: focused and selected (its row
// in list mode).
void SelectCell(CGridCtrl* grid, int row, int col)
{
    grid->SetFocusCell(row, col);
    // With one fixed column of five, list mode selects columns 1 to 4 of the row; the focus stays
    // on the single cell.
    if (grid->GetListMode())
        grid->SetSelectedRange(row, grid->GetFixedColumnCount(), row, grid->GetColumnCount() - 1);
    else
        grid->SetSelectedRange(row, col, row, col);
}
}  // namespace

std::string ClickCell(HWND h, int row, int col)
{
    std::string why;
    CGridCtrl* grid = Grid(h, &why);
    if (!grid)
        return why;
    if (!grid->IsValid(row, col))
        return "no cell " + std::to_string(row) + ", " + std::to_string(col);
    grid->SetFocus();
    // The owner is asked for fixed cells as well, before any sorting. A refusal answers an empty
    // string: the click was made, it just had no effect.
    if (NotifyCell(grid, GVN_SELCHANGING, row, col) < 0 || !FindWindow(h))
        return "";
    // A fixed cell takes neither focus nor selection. In a fixed row it sorts by its column; in a
    // fixed column further down it does nothing.
    if (grid->IsCellFixed(row, col)) {
        if (row < grid->GetFixedRowCount())
            grid->SortByHeader(col);
        return "";
    }
    SelectCell(grid, row, col);
    if (auto* check = dynamic_cast<CGridCellCheck*>(grid->GetCell(row, col))) {
        // Toggled before the owner is told, so the owner reads the new state.
        check->SetCheck(!check->GetCheck());
        Changed(grid->Model());
        NotifyCell(grid, GVN_CHECKTOGGLED, row, col);
    }
    return "";
}

std::string KeyToCell(HWND h, int row, int col)
{
    std::string why;
    CGridCtrl* grid = Grid(h, &why);
    if (!grid)
        return why;
    if (!grid->IsValid(row, col))
        return "no cell " + std::to_string(row) + ", " + std::to_string(col);
    if (grid->IsCellFixed(row, col))
        return "the keys do not go to the fixed cell " + std::to_string(row) + ", " + std::to_string(col);
    // The cell already has the focus, so nothing changes and the owner is not asked again.
    if (grid->GetFocusCell() == CCellID(row, col))
        return "";
    // Unlike a click, a key move neither toggles a check box nor sorts; it just moves focus and
    // selection once the owner agrees.
    if (NotifyCell(grid, GVN_SELCHANGING, row, col) < 0 || !FindWindow(h))
        return "";
    SelectCell(grid, row, col);
    return "";
}

namespace {

// The grid and its cell when a person may edit the cell in place, else why not.
std::string EditableCell(HWND h, int row, int col, CGridCtrl** out)
{
    // Callers may use the grid only when the answer is empty, since out is written on success
    // alone.
    std::string why;
    CGridCtrl* grid = Grid(h, &why);
    if (!grid)
        return why;
    if (!grid->IsValid(row, col))
        return "no cell " + std::to_string(row) + ", " + std::to_string(col);
    if (grid->IsCellFixed(row, col) || !grid->IsEditable())
        return "the cell " + std::to_string(row) + ", " + std::to_string(col) + " cannot be edited";
    if (dynamic_cast<CGridCellCheck*>(grid->GetCell(row, col)))
        return "a check-box cell is clicked, not edited";
    *out = grid;
    return "";
}

std::string NotAnOption(CGridCtrl* grid, int row, int col, const std::string& text)
{
    if (auto* combo = dynamic_cast<CGridCellCombo*>(grid->GetCell(row, col))) {
        const auto& options = combo->GetOptions();
        // The match is exact, case included, so a combo without options refuses every text. Cells
        // of other kinds take any text.
        if (std::find(options.begin(), options.end(), text) == options.end())
            return "\"" + text + "\" is not in the cell's list";
    }
    return "";
}

}  // namespace

std::string BeginEditCell(HWND h, int row, int col)
{
    CGridCtrl* grid = nullptr;
    if (std::string why = EditableCell(h, row, col, &grid); !why.empty())
        return why;
    // The focus moves before the owner is asked and stays on the cell even when the edit is
    // refused.
    grid->SetFocusCell(row, col);
    if (NotifyCell(grid, GVN_BEGINLABELEDIT, row, col) < 0)
        return "the grid's owner keeps the cell " + std::to_string(row) + ", " + std::to_string(col) + " as it is";
    // The owner may have closed the window or removed the row during the notification. The window
    // is checked first, because the grid pointer may be dead without it.
    if (!FindWindow(h) || !grid->GetCell(row, col))
        return "the grid is gone";
    return "";
}

std::string EndEditCell(HWND h, int row, int col, const std::string& text)
{
    CGridCtrl* grid = nullptr;
    // Checked again although BeginEditCell did so: this can be called on its own, and the owner
    // may have changed the table in between.
    if (std::string why = EditableCell(h, row, col, &grid); !why.empty())
        return why;
    if (std::string why = NotAnOption(grid, row, col, text); !why.empty())
        return why;
    CGridCellBase* cell = grid->GetCell(row, col);
    // A copy, because SetItemText overwrites the text and a refusal has to put it back.
    std::string old = cell->m_text;
    // An edit that changes nothing sends no end notification.
    if (old == text)
        return "";
    grid->SetItemText(row, col, text.c_str());
    // The new text is already in the cell, so the owner can read it there before it answers. On a
    // refusal the old text returns, provided the window still exists.
    if (NotifyCell(grid, GVN_ENDLABELEDIT, row, col) < 0 && FindWindow(h))
        grid->SetItemText(row, col, old.c_str());
    return "";
}

std::string EditCell(HWND h, int row, int col, const std::string& text)
{
    CGridCtrl* grid = nullptr;
    if (std::string why = EditableCell(h, row, col, &grid); !why.empty())
        return why;
    // Tested before the edit begins, so a text outside the list is reported without moving the
    // focus or notifying the owner.
    if (std::string why = NotAnOption(grid, row, col, text); !why.empty())
        return why;
    // An edit its owner refuses leaves the cell as it was.
    if (!BeginEditCell(h, row, col).empty())
        return "";
    return EndEditCell(h, row, col, text);
}

}  // namespace mfc::user
