// The Custom Policies page.
#include "editor/policies/CustomPoliciesPage.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/policies/PoliciesSheet.h"
#include "editor/resources/PolicyIds.h"
#include "game/data/GameVocabulary.h"
#include "platform/mfc/MfcResources.h"

namespace {

// Edits the custom policies held in slots 27 to 36 of the sheet's PolicyTable. The policy grid
// shows a row for each used slot, with the slot number as item data, and a coloured entry row
// whose contents reach the table only through OnAdd. The label grid shows the five level texts of
// the row in m_labelRow. Accepted edits of existing policies go straight into the table and raise
// the sheet's m_bModified, while OnAdd and OnDelete also rebuild the grid from the table. A cell
// edit refused with a message is reported from a timer.
constexpr int kPolicyGridId = 1167;
constexpr int kLabelGridId = 1151;
constexpr int kAddButtonId = 1150;
constexpr int kDeleteButtonId = 1169;
constexpr int kMessageId = 1177;
// Custom slots run from 27 up to but not including 37, so ten custom policies fit; the lower slots
// are only read here, for their names and categories.
constexpr int kFirstCustom = 27;
constexpr int kSlots = 37;
// Label-grid rows that hold a level text, and the level each shows.
constexpr int kLabelRows[5] = {10, 8, 5, 2, 0};  // by level 0..4

std::string PolicyText(UINT id)
{
    const char* s = mfc::FindString(id);
    return s ? s : "";
}

std::string TrimBlanks(const std::string& s)
{
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    const size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

// The comparison is exact. 0 is a valid index, the entry left out of the combo's choices, so
// OnPolicyEndEdit tests for less than 0 and OnAdd for anything up to 0.
int CategoryOfText(const std::string& text)
{
    for (int c = 0; c < vocab::kPolicyCategoryCount; ++c)
        if (text == vocab::PolicyCategoryNames[c])
            return c;
    return -1;
}

// Reverses kLabelRows: row 8 gives level 1, while row 9 holds no label and gives -1, which makes
// OnLabelBeginEdit refuse to edit it.
int LevelOfLabelRow(int row)
{
    for (int level = 0; level < 5; ++level)
        if (kLabelRows[level] == row)
            return level;
    return -1;
}

// Gives five bands, rows 0, 1-3, 4-6, 7-9 and 10, each holding just one of the rows in kLabelRows
// (0, 2, 5, 8 and 10), so the two must change together.
COLORREF LabelRowColour(int row)
{
    if (row == 0)
        return RGB(0, 180, 0);
    if (row <= 3)
        return RGB(72, 255, 72);
    if (row <= 6)
        return RGB(255, 255, 128);
    if (row <= 9)
        return RGB(255, 128, 0);
    return RGB(255, 0, 0);
}

// Recognises a refusal by its wording, since OnCtlColor sees only the control's text. The
// category-limit message is matched by its three fixed parts because the category name and the
// number between them vary. A new kind of refusal has to be added here to be drawn in red.
bool IsRefusalText(const std::string& t)
{
    return t == PolicyText(3113) || t.find(PolicyText(3104)) != std::string::npos ||
           (t.find(PolicyText(3106)) != std::string::npos && t.find(PolicyText(3107)) != std::string::npos &&
            t.find(PolicyText(3109)) != std::string::npos);
}

}  // namespace

BEGIN_MESSAGE_MAP(CCustomPolicies, CPropertyPage)
    ON_BN_CLICKED(kAddButtonId, &CCustomPolicies::OnAdd)
    ON_BN_CLICKED(kDeleteButtonId, &CCustomPolicies::OnDelete)
    ON_NOTIFY(GVN_ENDLABELEDIT, kPolicyGridId, &CCustomPolicies::OnPolicyEndEdit)
    ON_NOTIFY(GVN_SELCHANGING, kPolicyGridId, &CCustomPolicies::OnPolicySelChanging)
    ON_NOTIFY(GVN_BEGINLABELEDIT, kLabelGridId, &CCustomPolicies::OnLabelBeginEdit)
    ON_NOTIFY(GVN_ENDLABELEDIT, kLabelGridId, &CCustomPolicies::OnLabelEndEdit)
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CCustomPolicies::CCustomPolicies() : CPropertyPage(policy_ids::kCustomPoliciesPage)
{
    // Entry 0 is skipped, so the combo does not offer it as a choice; entry c of the vocabulary
    // sits at c - 1 here.
    for (int c = 1; c < vocab::kPolicyCategoryCount; ++c)
        m_categoryNames[size_t(c - 1)] = std::string(vocab::PolicyCategoryNames[c]);
    ResetPendingLabels();
    m_btnAdd.m_color = kAddRowColour;
}

// Labels typed for a policy not yet added live in m_pendingLabels; without this reset after OnAdd
// the next new policy would start with the last one's labels.
void CCustomPolicies::ResetPendingLabels()
{
    for (int i = 0; i < 5; ++i)
        m_pendingLabels[size_t(i)] = std::string(vocab::PolicyLevelText(vocab::kPolicyScaleDefault, i));
}

void CCustomPolicies::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, kLabelGridId, m_labelGrid);
    DDX_Control(dx, kPolicyGridId, m_policyGrid);
    DDX_Control(dx, kAddButtonId, m_btnAdd);
    DDX_Control(dx, kMessageId, m_message);
}

BOOL CCustomPolicies::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The table belongs to the sheet. When the parent window is not of the sheet's type the page
    // asks Sheet() instead; if neither yields one, m_pSheet stays null and the handlers that write
    // the table return without doing so.
    m_pSheet = dynamic_cast<CPoliciesSheet*>(GetParent());
    if (!m_pSheet)
        m_pSheet = dynamic_cast<CPoliciesSheet*>(Sheet());
    SetupPolicyGrid();
    FillPolicyGrid();
    m_policyGrid.SetColumnWidth(0, 270);
    m_policyGrid.SetColumnWidth(1, 100);
    m_policyGrid.SetColumnWidth(2, 270);
    SetupLabelGrid();
    m_message.SetWindowText("");
    return TRUE;
}

void CCustomPolicies::SetupPolicyGrid()
{
    LOGFONT font = mfc::DialogFont();
    if (CFont* own = GetFont())
        own->GetLogFont(&font);
    std::strncpy(font.lfFaceName, "MS Shell Dlg", sizeof font.lfFaceName - 1);
    for (BOOL fixedRow : {FALSE, TRUE})
        for (BOOL fixedCol : {FALSE, TRUE})
            m_policyGrid.GetDefaultCell(fixedRow, fixedCol)->SetFont(&font);
    m_policyGrid.SetColumnCount(3);
    m_policyGrid.SetRowCount(1);
    m_policyGrid.SetFixedRowCount(1);
    m_policyGrid.SetListMode(TRUE);
    m_policyGrid.SetSingleRowSelection(TRUE);
    m_policyGrid.SetEditable(TRUE);
    m_policyGrid.EnableTitleTips(FALSE);
    m_policyGrid.EnableDragAndDrop(FALSE);
    m_policyGrid.SetHeaderSort(FALSE);
    LOGFONT bold = font;
    bold.lfWeight = FW_BOLD;
    const UINT headers[3] = {3117, 3118, 3119};
    for (int c = 0; c < 3; ++c) {
        m_policyGrid.SetItemText(0, c, PolicyText(headers[c]).c_str());
        m_policyGrid.SetItemFont(0, c, &bold);
        m_policyGrid.SetItemBkColour(0, c, RGB(180, 180, 180));
    }
}

void CCustomPolicies::SetupLabelGrid()
{
    LOGFONT font = mfc::DialogFont();
    if (CFont* own = GetFont())
        own->GetLogFont(&font);
    std::strncpy(font.lfFaceName, "MS Shell Dlg", sizeof font.lfFaceName - 1);
    m_labelGrid.GetDefaultCell(FALSE, FALSE)->SetFont(&font);
    m_labelGrid.SetEditable(TRUE);
    m_labelGrid.EnableSelection(FALSE);
    FillLabelGrid(-1);
}

// The entry row is known by its background colour alone, so it is still found after a sort moves
// it, and no policy's first cell may be given this colour. Row 0 is the header.
bool CCustomPolicies::IsAddRow(int row) const
{
    return row >= 1 && row < m_policyGrid.GetRowCount() && m_policyGrid.GetItemBkColour(row, 0) == kAddRowColour;
}

void CCustomPolicies::FillPolicyGrid()
{
    m_policyGrid.DeleteNonFixedRows();
    const std::vector<std::string> options(m_categoryNames.begin(), m_categoryNames.end());
    auto comboCell = [&](int row, const std::string& text) {
        m_policyGrid.SetCellType(row, 1, &CGridCellCombo::kRuntimeClass);
        if (auto* cell = dynamic_cast<CGridCellCombo*>(m_policyGrid.GetCell(row, 1)))
            cell->SetOptions(options);
        m_policyGrid.SetItemText(row, 1, text.c_str());
    };
    int used = 0;
    if (m_pSheet) {
        const PolicyTable& t = m_pSheet->m_table;
        for (int s = kFirstCustom; s < kSlots && size_t(s) < t.m_names.size(); ++s) {
            if (t.m_names[size_t(s)].empty())
                continue;
            ++used;
            const int row = m_policyGrid.InsertRow(t.m_names[size_t(s)].c_str());
            m_policyGrid.SetItemText(row, 0, t.m_names[size_t(s)].c_str());
            // The slot travels with the row, because free slots are skipped and sorting moves
            // rows: with slot 27 free, the first policy shown may be slot 28. Handlers must read
            // the slot from here and not work it out from the row number.
            m_policyGrid.SetItemData(row, 0, LPARAM(s));
            const int c = size_t(s) < t.m_categories.size() ? t.m_categories[size_t(s)] : 0;
            comboCell(row, c >= 0 && c < vocab::kPolicyCategoryCount ? std::string(vocab::PolicyCategoryNames[c]) : "");
            m_policyGrid.SetItemText(row, 2, size_t(s) < t.m_tooltips.size() ? t.m_tooltips[size_t(s)].c_str() : "");
        }
    }
    CWnd* add = GetDlgItem(kAddButtonId);
    // With all ten custom slots used no entry row is made and the Add button is disabled; a
    // deletion brings both back through the next fill.
    if (used >= kSlots - kFirstCustom) {
        if (add)
            add->EnableWindow(FALSE);
    } else {
        const int row = m_policyGrid.InsertRow("");
        m_policyGrid.SetItemText(row, 0, "");
        // The entry row starts with category 0, which OnAdd refuses, so the author has to choose
        // one.
        comboCell(row, std::string(vocab::PolicyCategoryNames[0]));
        m_policyGrid.SetItemText(row, 2, "");
        for (int c = 0; c < 3; ++c)
            m_policyGrid.SetItemBkColour(row, c, kAddRowColour);
        if (add)
            add->EnableWindow(TRUE);
    }
    m_policyGrid.Invalidate();
    m_message.SetWindowText("");
}

void CCustomPolicies::FillLabelGrid(int row)
{
    m_labelRow = row;
    m_labelGrid.DeleteAllItems();
    m_labelGrid.SetRowCount(11);
    m_labelGrid.SetColumnCount(1);
    m_labelGrid.SetFixedRowCount(0);
    m_labelGrid.SetFixedColumnCount(0);
    m_labelGrid.SetColumnWidth(0, 145);
    for (int r = 0; r < 11; ++r)
        m_labelGrid.SetItemBkColour(r, 0, LabelRowColour(r));
    const PolicyTable* t = m_pSheet ? &m_pSheet->m_table : nullptr;
    const bool addRow = IsAddRow(row);
    const int slot = (!addRow && row >= 1 && row < m_policyGrid.GetRowCount()) ? int(m_policyGrid.GetItemData(row, 0)) : -1;
    // Level texts lie five to a slot, at slot * 5 + level: slot 27, level 2 is entry 137. A table
    // too short for the index gives a blank label.
    for (int level = 0; level < 5; ++level) {
        std::string text;
        if (addRow)
            text = m_pendingLabels[size_t(level)];
        else if (t && slot >= kFirstCustom && slot < kSlots && size_t(slot * 5 + level) < t->m_levelTexts.size())
            text = t->m_levelTexts[size_t(slot * 5 + level)];
        m_labelGrid.SetItemText(kLabelRows[level], 0, text.c_str());
    }
    m_labelGrid.Invalidate();
}

// Tells whether the category has room for one more policy; empty text means it does. Slots 0 to 26
// count towards the total only, custom slots towards both limits, and the first limit reached
// words the message. OnDelete sets a freed slot's category to 0, so it no longer counts against
// the category it had.
std::string CCustomPolicies::CategoryLimitMessage(int category) const
{
    if (!m_pSheet || category < 0 || category >= vocab::kPolicyCategoryCount)
        return "";
    const std::vector<int>& cats = m_pSheet->m_table.m_categories;
    int all = 0, custom = 0;
    const char* limit = nullptr;
    for (int s = 0; s < kSlots && size_t(s) < cats.size(); ++s) {
        if (cats[size_t(s)] != category)
            continue;
        if (++all >= vocab::kMaxPoliciesPerCategory) {
            limit = "8";
            break;
        }
        if (s >= kFirstCustom && ++custom >= vocab::kMaxCustomPoliciesPerCategory) {
            limit = "3";
            break;
        }
    }
    if (!limit)
        return "";
    // The custom limit alone adds string 3108. The digits are literal text and have to follow the
    // two vocabulary maxima if those change.
    const std::string custom3 = std::strcmp(limit, "3") == 0 ? PolicyText(3108) : "";
    return PolicyText(3106) + std::string(vocab::PolicyCategoryNames[category]) + PolicyText(3107) + limit + custom3 +
           PolicyText(3109);
}

void CCustomPolicies::Refuse(const std::string& text)
{
    MessageBox(text.c_str(), PolicyText(3102).c_str(), MB_ICONEXCLAMATION | MB_OK);
}

void CCustomPolicies::SelectRow(int row)
{
    if (row < 1 || row >= m_policyGrid.GetRowCount())
        return;
    m_policyGrid.SetFocusCell(row, 0);
    m_policyGrid.SetSelectedRange(row, 0, row, 2);
}

// Writes a finished cell edit through to the table, leaving the result at 0 to accept it or
// setting -1 to refuse it. The entry row returns early because its cells are read only when OnAdd
// runs. An accepted edit also marks the policy as included, while a refusal with a text is handed
// to the retry timer.
void CCustomPolicies::OnPolicyEndEdit(NMHDR* header, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(header);
    *result = 0;
    m_message.SetWindowText("");
    if (!nm || !m_pSheet || IsAddRow(nm->iRow))
        return;
    const int row = nm->iRow, col = nm->iColumn;
    PolicyTable& t = m_pSheet->m_table;
    const int slot = int(m_policyGrid.GetItemData(row, 0));
    // A row without a valid custom place takes nothing.
    if (slot < kFirstCustom || slot >= kSlots || size_t(slot) >= t.m_names.size()) {
        *result = -1;
        return;
    }
    std::string refusal;
    if (col == 0) {
        // The trimmed text goes back into the cell, so the cell shows the name as it is checked
        // and stored.
        const std::string name = TrimBlanks(m_policyGrid.GetItemText(row, col));
        m_policyGrid.SetItemText(row, col, name.c_str());
        if (name.empty())
            refusal = PolicyText(3113);
        else if (std::find(t.m_names.begin(), t.m_names.end(), name) != t.m_names.end())
            refusal = name + PolicyText(3104);
        else {
            t.m_names[size_t(slot)] = name;
            m_pSheet->m_bModified = true;
        }
    } else if (col == 1) {
        const int c = CategoryOfText(m_policyGrid.GetItemText(row, col));
        if (c < 0) {
            *result = -1;
            return;
        }
        refusal = CategoryLimitMessage(c);
        if (refusal.empty() && size_t(slot) < t.m_categories.size()) {
            t.m_categories[size_t(slot)] = c;
            m_pSheet->m_bModified = true;
        }
    } else if (col == 2) {
        const std::string tip = TrimBlanks(m_policyGrid.GetItemText(row, col));
        m_policyGrid.SetItemText(row, col, tip.c_str());
        if (size_t(slot) < t.m_tooltips.size())
            t.m_tooltips[size_t(slot)] = tip;
        m_pSheet->m_bModified = true;
    } else {
        *result = -1;
        return;
    }
    if (refusal.empty()) {
        // A custom policy the author works on is active, as the page says
        // custom policies are.
        if (size_t(slot) < t.m_included.size())
            t.m_included[size_t(slot)] = 1;
        return;
    }
    m_messageText = refusal;
    m_retryCell = CCellID(row, col);
    // The message and the return to the cell wait for the timer, since this handler runs inside
    // the grid's own edit notification. OnTimer reads m_messageText and m_retryCell, so both are
    // set first.
    SetTimer(kRetryTimer, kTimerDelay, nullptr);
    *result = -1;
}

void CCustomPolicies::OnPolicySelChanging(NMHDR* header, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(header);
    *result = 0;
    if (!nm)
        return;
    m_message.SetWindowText("");
    // Choosing the header sorts by that column, ascending. Rows then change places, so the bands
    // are filled again for whichever row now stands first.
    if (nm->iRow == 0) {
        m_policyGrid.SetCompareFunction(&CCustomPolicies::ComparePolicyRows);
        m_policyGrid.SortItems(nm->iColumn, TRUE);
        m_policyGrid.Invalidate();
        FillLabelGrid(1);
    } else {
        FillLabelGrid(nm->iRow);
    }
    // The selection is still changing at this point; when the timer fires, OnTimer sets the focus
    // cell only if the grid has no valid one by then.
    m_selectCell = CCellID(nm->iRow, nm->iColumn);
    SetTimer(kSelectTimer, kTimerDelay, nullptr);
}

void CCustomPolicies::OnTimer(UINT_PTR id)
{
    if (id == kRetryTimer) {
        KillTimer(kRetryTimer);
        m_policyGrid.SetFocusCell(m_retryCell.row, m_retryCell.col);
        m_policyGrid.SetSelectedRange(m_retryCell.row, 0, m_retryCell.row, 2);
        m_message.SetWindowText(m_messageText);
        FillLabelGrid(m_retryCell.row);
    } else if (id == kSelectTimer) {
        KillTimer(kSelectTimer);
        if (!m_policyGrid.GetFocusCell().IsValid()) {
            m_policyGrid.SetFocusCell(m_selectCell.row, m_selectCell.col);
            m_policyGrid.SetSelectedRange(m_selectCell.row, 0, m_selectCell.row, 2);
        }
    }
}

void CCustomPolicies::OnLabelBeginEdit(NMHDR* header, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(header);
    *result = (nm && LevelOfLabelRow(nm->iRow) >= 0) ? 0 : -1;
    // The bands are a policy's labels: with no policy chosen a label typed
    // would belong to none.
    if (*result == 0 && LabelRow() < 1) {
        *result = -1;
        m_message.SetWindowText("Click a policy's row first: the bands then show its level labels to edit.");
    }
}

// The row whose labels the bands show, whether or not the grid has made it
// the focus cell yet; else the focus cell's row; -1 for none.
int CCustomPolicies::LabelRow() const
{
    // The remembered row can outlive the rows themselves when the grid is refilled with fewer, so
    // it is checked against the current count.
    const int rows = m_policyGrid.GetRowCount();
    if (m_labelRow >= 1 && m_labelRow < rows)
        return m_labelRow;
    const CCellID focus = m_policyGrid.GetFocusCell();
    return focus.IsValid() && focus.row >= 1 && focus.row < rows ? focus.row : -1;
}

// Stores a band's text in the pending labels for the entry row, or in the policy's slot of the
// table for an existing one. The result stays -1, refusing the edit, until the text has been
// stored, so blank text or a slot outside the custom range changes nothing.
void CCustomPolicies::OnLabelEndEdit(NMHDR* header, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(header);
    *result = -1;
    const CCellID focus(LabelRow(), 0);
    if (!nm || !m_pSheet || focus.row < 1)
        return;
    const int level = LevelOfLabelRow(nm->iRow);
    const std::string text = TrimBlanks(m_labelGrid.GetItemText(nm->iRow, 0));
    if (level < 0 || text.empty())
        return;
    if (IsAddRow(focus.row)) {
        m_pendingLabels[size_t(level)] = text;
    } else {
        const int slot = int(m_policyGrid.GetItemData(focus.row, 0));
        std::vector<std::string>& levels = m_pSheet->m_table.m_levelTexts;
        if (slot < kFirstCustom || slot >= kSlots || size_t(slot * 5 + level) >= levels.size())
            return;
        levels[size_t(slot * 5 + level)] = text;
        if (size_t(slot) < m_pSheet->m_table.m_included.size())
            m_pSheet->m_table.m_included[size_t(slot)] = 1;
    }
    *result = 0;
    FillLabelGrid(focus.row);
    m_pSheet->m_bModified = true;
}

// Runs its checks before the first write to the table, so a refusal leaves both the table and the
// typed entry row as they were. They go in order: name given, name unused, category chosen,
// category has room, slot free.
void CCustomPolicies::OnAdd()
{
    m_message.SetWindowText("");
    if (!m_pSheet)
        return;
    int addRow = -1;
    for (int r = 1; r < m_policyGrid.GetRowCount(); ++r)
        if (IsAddRow(r))
            addRow = r;
    if (addRow < 0)
        return;
    PolicyTable& t = m_pSheet->m_table;
    const std::string name = TrimBlanks(m_policyGrid.GetItemText(addRow, 0));
    if (name.empty())
        return Refuse(PolicyText(3103));
    // The whole name list is searched, not only the custom slots, so a name used in slots 0 to 26
    // is refused too. Case counts.
    if (std::find(t.m_names.begin(), t.m_names.end(), name) != t.m_names.end())
        return Refuse(name + PolicyText(3104));
    const std::string categoryText = m_policyGrid.GetItemText(addRow, 1);
    const int c = CategoryOfText(categoryText);
    if (c <= 0)
        return Refuse(PolicyText(3105));
    const std::string limit = CategoryLimitMessage(c);
    if (!limit.empty())
        return Refuse(limit);
    std::string tip = TrimBlanks(m_policyGrid.GetItemText(addRow, 2));
    if (tip.empty())
        tip = name;
    int slot = -1;
    for (int s = kFirstCustom; s < kSlots && size_t(s) < t.m_names.size(); ++s)
        if (t.m_names[size_t(s)].empty()) {
            slot = s;
            break;
        }
    if (slot < 0)
        return Refuse(PolicyText(3110));
    const size_t s = size_t(slot);
    t.m_names[s] = name;
    if (s < t.m_categories.size())
        t.m_categories[s] = c;
    if (s < t.m_tooltips.size())
        t.m_tooltips[s] = tip;
    if (s < t.m_included.size())
        t.m_included[s] = 1;
    for (size_t level = 0; level < 5 && s * 5 + level < t.m_levelTexts.size(); ++level)
        t.m_levelTexts[s * 5 + level] = m_pendingLabels[level];
    // A new policy starts at the neutral status quo.
    if (s < m_pSheet->m_statusQuo.size())
        m_pSheet->m_statusQuo[s] = 5;
    m_pSheet->m_added[s] = true;
    // A name deleted earlier and now added again must not stay listed as deleted.
    std::vector<std::string>& deleted = m_pSheet->m_deletedNames;
    if (auto it = std::find(deleted.begin(), deleted.end(), name); it != deleted.end())
        deleted.erase(it);
    m_pSheet->m_bModified = true;
    // The refill drops the text typed in the entry row, but the pending labels live outside the
    // grid and need their own reset. Row numbers may have changed, so the new policy is then found
    // again by its name.
    FillPolicyGrid();
    ResetPendingLabels();
    for (int r = 1; r < m_policyGrid.GetRowCount(); ++r)
        if (m_policyGrid.GetItemText(r, 0) == name) {
            SelectRow(r);
            FillLabelGrid(r);
            break;
        }
}

// Frees the slot of the selected policy and puts its fields back to their defaults, so that a
// later OnAdd can use the slot again. The name is also kept in the sheet's m_deletedNames.
void CCustomPolicies::OnDelete()
{
    if (!m_pSheet)
        return;
    int row = -1;
    // A row counts as chosen only when its three cells are selected, as SelectRow leaves it; the
    // loop stops at the first such row.
    for (int r = 1; r < m_policyGrid.GetRowCount() && row < 0; ++r)
        if (m_policyGrid.IsCellSelected(r, 0) && m_policyGrid.IsCellSelected(r, 1) && m_policyGrid.IsCellSelected(r, 2))
            row = r;
    if (row < 0) {
        Refuse(PolicyText(3112));
        m_message.SetWindowText("");
        return;
    }
    if (IsAddRow(row))
        return Refuse(PolicyText(3111));
    PolicyTable& t = m_pSheet->m_table;
    const std::string name = m_policyGrid.GetItemText(row, 0);
    for (int slot = kFirstCustom; slot < kSlots && size_t(slot) < t.m_names.size(); ++slot) {
        const size_t s = size_t(slot);
        if (t.m_names[s] != name)
            continue;
        m_pSheet->m_deletedNames.push_back(name);
        // The empty name is what marks the slot as free, both for OnAdd's search and for
        // FillPolicyGrid, which skips it.
        t.m_names[s].clear();
        if (s < t.m_tooltips.size())
            t.m_tooltips[s].clear();
        if (s < t.m_categories.size())
            t.m_categories[s] = 0;
        if (s < t.m_included.size())
            t.m_included[s] = 0;
        for (size_t level = 0; level < 5 && s * 5 + level < t.m_levelTexts.size(); ++level)
            t.m_levelTexts[s * 5 + level] = std::string(vocab::PolicyLevelText(vocab::kPolicyScaleDefault, int(level)));
        if (s < m_pSheet->m_statusQuo.size())
            m_pSheet->m_statusQuo[s] = 5;
        m_pSheet->m_added[s] = false;
        break;
    }
    m_pSheet->m_bModified = true;
    FillPolicyGrid();
    // The selection stays at the same row number, held to the last row in case the refilled grid
    // is shorter.
    const int next = std::min(row, m_policyGrid.GetRowCount() - 1);
    SelectRow(next);
    FillLabelGrid(next);
    m_message.SetWindowText("");
}

HBRUSH CCustomPolicies::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CPropertyPage::OnCtlColor(dc, control, type);
    if (type != CTLCOLOR_STATIC || !dc)
        return brush;
    // The font is made when the first static control is drawn and kept as a member, because the
    // device context goes on using it after this handler returns.
    if (!m_boldFont.GetSafeHandle()) {
        LOGFONT lf = mfc::DialogFont();
        if (CFont* own = GetFont())
            own->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        m_boldFont.CreateFontIndirect(&lf);
    }
    dc->SelectObject(&m_boldFont);
    if (control && IsRefusalText(control->GetWindowTextString()))
        dc->SetTextColor(RGB(255, 0, 0));
    return brush;
}

// The arguments are cell addresses passed as LPARAM. The entry row compares as "zzzzz" so that it
// falls after ordinary names in ascending order. strcmp compares bytes, so "Zoo" comes before
// "apple".
int CCustomPolicies::ComparePolicyRows(LPARAM a, LPARAM b, LPARAM)
{
    auto text = [](LPARAM p) -> std::string {
        const auto* cell = reinterpret_cast<const CGridCellBase*>(p);
        if (!cell)
            return "";
        return cell->m_bk == kAddRowColour ? "zzzzz" : cell->m_text;
    };
    const int c = std::strcmp(text(a).c_str(), text(b).c_str());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
