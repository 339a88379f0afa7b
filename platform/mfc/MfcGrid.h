// The grid control: rows and columns of cells, fixed ones first; text,
// item data, colours, fonts and images per cell; drop-down list and check
// box cells; sorting; and the notifications the owner answers
// (MfcGrid.cpp). Every row and column given is checked: out of range
// answers false, -1, an empty text or null.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/MfcControls.h"

// The owner hears of edits and clicks through WM_NOTIFY with this record.
struct NM_GRIDVIEW {
    NMHDR hdr;
    int iRow;
    int iColumn;
};
// Before an in-place edit; an answer below 0 refuses it.
constexpr UINT GVN_BEGINLABELEDIT = LVN_BEGINLABELEDITA;
// After an edit that changed the text; an answer below 0 restores the old.
constexpr UINT GVN_ENDLABELEDIT = LVN_ENDLABELEDITA;
// A check-box cell was toggled.
constexpr UINT GVN_CHECKTOGGLED = LVN_INSERTITEM;
// The cell about to be selected (a click, fixed rows too); the layer's own.
constexpr UINT GVN_SELCHANGING = UINT(-150);
constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

class CGridCellBase {
public:
    virtual ~CGridCellBase() = default;
    static const CRuntimeClass kRuntimeClass;
    virtual const CRuntimeClass* GetRuntimeClass() const { return &kRuntimeClass; }
    std::string m_text;
    LPARAM m_data = 0;
    COLORREF m_bk = CLR_DEFAULT;
    bool m_hasFont = false;
    LOGFONT m_font{};
    int m_image = -1;
    const char* GetText() const { return m_text.c_str(); }
    LPARAM GetData() const { return m_data; }
};
using CGridCell = CGridCellBase;

// A drop-down list cell: an edit must be one of its options.
class CGridCellCombo : public CGridCellBase {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    void SetOptions(const std::vector<std::string>& options) { m_options = options; }
    const std::vector<std::string>& GetOptions() const { return m_options; }
    void SetStyle(DWORD style) { m_style = style; }
    DWORD GetStyle() const { return m_style; }

private:
    std::vector<std::string> m_options;
    DWORD m_style = CBS_DROPDOWNLIST;
};

class CGridCellCheck : public CGridCellBase {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    BOOL SetCheck(BOOL checked = TRUE)
    {
        BOOL old = m_checked;
        m_checked = checked != 0;
        return old;
    }
    BOOL GetCheck() const { return m_checked; }

private:
    bool m_checked = false;
};

struct CCellID {
    int row = -1, col = -1;
    CCellID() = default;
    CCellID(int r, int c) : row(r), col(c) {}
    bool IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID& o) const { return row == o.row && col == o.col; }
};

struct CCellRange {
    int minRow = -1, minCol = -1, maxRow = -1, maxCol = -1;
    bool IsValid() const { return minRow >= 0 && minCol >= 0 && maxRow >= minRow && maxCol >= minCol; }
    int GetMinRow() const { return minRow; }
    int GetMaxRow() const { return maxRow; }
};

// The cell defaults of the four areas (fixed rows, fixed columns, both, neither).
class CGridDefaultCell {
public:
    void SetBackClr(COLORREF c) { m_bk = c; }
    COLORREF GetBackClr() const { return m_bk; }
    void SetTextClr(COLORREF c) { m_text = c; }
    COLORREF GetTextClr() const { return m_text; }
    void SetFont(const LOGFONT* font)
    {
        if (font)
            m_font = *font;
    }
    const LOGFONT* GetFont() const { return &m_font; }

private:
    COLORREF m_bk = RGB(255, 255, 255), m_text = RGB(0, 0, 0);
    LOGFONT m_font = mfc::DialogFont();
};

using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

class CGridCtrl : public CWnd {
public:
    CGridCtrl();
    ~CGridCtrl() override;
    // The generic form, by window class, stays callable.
    using CWnd::Create;
    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VISIBLE);

    // --- Shape
    BOOL SetRowCount(int rows);
    BOOL SetColumnCount(int columns);
    BOOL SetFixedRowCount(int rows);
    BOOL SetFixedColumnCount(int columns);
    int GetRowCount() const { return int(m_cells.size()); }
    int GetColumnCount() const { return m_columns; }
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedColumns; }
    // Answers the new row's index, -1 for a bad place.
    int InsertRow(const char* heading, int before = -1);
    BOOL DeleteRow(int row);
    void DeleteNonFixedRows();
    BOOL DeleteAllItems();

    // --- Cells
    BOOL IsValid(int row, int col) const { return row >= 0 && row < GetRowCount() && col >= 0 && col < m_columns; }
    CGridCellBase* GetCell(int row, int col) const;
    // Makes the cell of a kind (CGridCellCombo, CGridCellCheck, CGridCell).
    BOOL SetCellType(int row, int col, const CRuntimeClass* kind);
    BOOL SetItemText(int row, int col, const char* text);
    std::string GetItemText(int row, int col) const;
    BOOL SetItemData(int row, int col, LPARAM data);
    LPARAM GetItemData(int row, int col) const;
    BOOL SetItemBkColour(int row, int col, COLORREF colour = CLR_DEFAULT);
    COLORREF GetItemBkColour(int row, int col) const;
    BOOL SetItemFont(int row, int col, const LOGFONT* font);
    const LOGFONT* GetItemFont(int row, int col) const;
    void SetImageList(CImageList* list) { m_images = list; }
    CImageList* GetImageList() const { return m_images; }
    BOOL SetItemImage(int row, int col, int image);
    int GetItemImage(int row, int col) const;
    BOOL IsCellFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedColumns; }
    CGridDefaultCell* GetDefaultCell(BOOL fixedRow, BOOL fixedColumn) { return &m_defaults[(fixedRow ? 2 : 0) + (fixedColumn ? 1 : 0)]; }

    // --- Sizes: columns fit their widest text (7 pixels a character and 6
    // of margin) and rows their tallest picture when sized automatically.
    BOOL SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const;
    BOOL SetRowHeight(int row, int height);
    int GetRowHeight(int row) const;
    void AutoSize();
    void AutoSizeColumns();
    BOOL AutoSizeColumn(int col);
    void AutoSizeRows();
    void ExpandToFit(BOOL = TRUE) {}

    // --- Drawing
    void RedrawRow(int row);
    void RedrawCell(int row, int col);
    void Refresh() { Invalidate(); }
    int RedrawCount() const { return m_redraws; }

    // --- Switches
    void SetListMode(BOOL on = TRUE) { m_listMode = on != 0; }
    BOOL GetListMode() const { return m_listMode; }
    void SetEditable(BOOL on = TRUE) { m_editable = on != 0; }
    BOOL IsEditable() const { return m_editable; }
    void SetSingleRowSelection(BOOL on = TRUE) { m_singleRow = on != 0; }
    BOOL GetSingleRowSelection() const { return m_singleRow; }
    void SetSingleColSelection(BOOL on = TRUE) { m_singleCol = on != 0; }
    void EnableSelection(BOOL on = TRUE) { m_selectable = on != 0; }
    BOOL IsSelectable() const { return m_selectable; }
    void SetFixedRowSelection(BOOL on = TRUE) { m_fixedRowSelection = on != 0; }
    void SetFixedColumnSelection(BOOL on = TRUE) { m_fixedColSelection = on != 0; }
    void SetRowResize(BOOL on = TRUE) { m_rowResize = on != 0; }
    void SetColumnResize(BOOL on = TRUE) { m_colResize = on != 0; }
    void SetHeaderSort(BOOL on = TRUE) { m_headerSort = on != 0; }
    void EnableDragAndDrop(BOOL on = TRUE) { m_dragDrop = on != 0; }
    void EnableTitleTips(BOOL on = TRUE) { m_titleTips = on != 0; }
    void SetTrackFocusCell(BOOL on = TRUE) { m_trackFocus = on != 0; }
    void SetFrameFocusCell(BOOL on = TRUE) { m_frameFocus = on != 0; }
    void ShowBar(int, BOOL) {}

    // --- Selection and focus
    CCellID GetFocusCell() const { return m_focus; }
    void SetFocusCell(int row, int col);
    CCellRange GetSelectedCellRange() const { return m_selection; }
    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol);
    BOOL IsCellSelected(int row, int col) const;

    // --- Sorting (stable; fixed rows stay)
    // By the column's text, or by a compare function set for cells
    // (given the two cells and the column).
    BOOL SortItems(int col, BOOL ascending);
    BOOL SortTextItems(int col, BOOL ascending);
    void SetCompareFunction(PFNLVCOMPARE compare) { m_compare = compare; }
    // By the column's item data with the caller's function.
    BOOL SortItems(PFNLVCOMPARE compare, int col, BOOL ascending, LPARAM data);
    // A click on a column's header with header sorting on: by that column,
    // ascending first, the other way when the same header is clicked again.
    void SortByHeader(int col);

private:
    using Row = std::vector<std::unique_ptr<CGridCellBase>>;
    BOOL SortWith(int col, BOOL ascending, const std::function<int(int a, int b)>& compare);
    CSize ImageRoom(const CGridCellBase& cell) const;
    std::vector<Row> m_cells;
    std::vector<int> m_widths, m_heights;
    int m_columns = 0, m_fixedRows = 0, m_fixedColumns = 0;
    CImageList* m_images = nullptr;
    CGridDefaultCell m_defaults[4];
    bool m_listMode = false, m_editable = true, m_singleRow = false, m_singleCol = false, m_selectable = true,
         m_fixedRowSelection = false, m_fixedColSelection = false, m_rowResize = true, m_colResize = true,
         m_headerSort = false, m_dragDrop = false, m_titleTips = true, m_trackFocus = true, m_frameFocus = true;
    CCellID m_focus;
    CCellRange m_selection;
    PFNLVCOMPARE m_compare = nullptr;
    int m_redraws = 0;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
};

namespace mfc::user {
// A click on a cell: GVN_SELCHANGING with the cell (a fixed cell is only
// reported, and a column's header sorts by it when header sorting is on), then the focus and selection (the whole row in list mode); a
// check-box cell toggles and sends GVN_CHECKTOGGLED.
std::string ClickCell(HWND grid, int row, int col);
// A key that moves the grid's cursor (an arrow, Home, End, Page Up, Page
// Down, Tab, Return) onto a cell: the owner hears of it as of a click,
// GVN_SELCHANGING with the cell, then the focus and selection follow; a
// check-box cell is not toggled. The keys stay off the fixed cells (the
// answer says so) and a move onto the focused cell tells nothing.
std::string KeyToCell(HWND grid, int row, int col);
// An in-place edit: GVN_BEGINLABELEDIT (below 0 refuses), the text (a list
// cell takes only one of its options), then GVN_ENDLABELEDIT when it
// changed (below 0 restores the old text).
std::string EditCell(HWND grid, int row, int col, const std::string& text);
// The same in two steps, as a person's editor opens and closes: the start
// answers why the cell takes no edit ("" when it does, after
// GVN_BEGINLABELEDIT); the end stores the text without asking again.
std::string BeginEditCell(HWND grid, int row, int col);
std::string EndEditCell(HWND grid, int row, int col, const std::string& text);
}
