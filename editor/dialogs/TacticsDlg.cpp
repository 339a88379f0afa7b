// The Tactics dialog: one row for each tactic prototype the allowed map
// names, with its enable box; names the map holds without a prototype are
// kept as they are.
#include <cstring>
#include <string>

#include "editor/dialogs/ObjectivesDlg.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "game/model/GameData.h"
#include "game/tactics/Tactic.h"
#include "platform/mfc/MfcResources.h"

using namespace plotforge_ids;

namespace {

// Shows the allowed map as a grid of names and check boxes and writes the boxes back on OK.
// OnInitDialog sets up the columns and the heading row, then FillTacticRows adds the names that
// the map and the prototypes share. The text in column 0 is the key on the way back, so it must
// stay equal to the map's key. A toggle sets m_bModified at once, but the map changes only in
// OnOK.
constexpr UINT kIdsTacticHeading = 3120;
constexpr UINT kIdsEnableHeading = 3121;
constexpr COLORREF kTacticNameColour = RGB(200, 200, 200);

std::string TacticsDialogString(UINT id)
{
    const char* text = mfc::FindString(id);
    return text ? text : "";
}

}  // namespace

BEGIN_MESSAGE_MAP(CTacticsDlg, CDialog)
    ON_NOTIFY(GVN_BEGINLABELEDIT, kTacticsGrid, &CTacticsDlg::OnGridBeginEdit)
    ON_NOTIFY(GVN_CHECKTOGGLED, kTacticsGrid, &CTacticsDlg::OnGridCheckToggled)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

void CTacticsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kTacticsGrid, m_grid);
}

BOOL CTacticsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_grid.GetDefaultCell(FALSE, FALSE)->SetBackClr(RGB(255, 255, 255));
    m_grid.SetRowCount(1);
    m_grid.SetColumnCount(2);
    m_grid.SetFixedRowCount(1);
    m_grid.SetFixedColumnCount(0);
    m_grid.SetItemText(0, 0, TacticsDialogString(kIdsTacticHeading).c_str());
    m_grid.SetItemText(0, 1, TacticsDialogString(kIdsEnableHeading).c_str());
    m_grid.SetListMode(TRUE);
    LOGFONT lf = mfc::DialogFont();
    if (CFont* own = GetFont())
        own->GetLogFont(&lf);
    // strncpy writes no terminator when the source fills the count, so the last element is set by
    // hand.
    std::strncpy(lf.lfFaceName, "MS Shell Dlg", LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    m_grid.GetDefaultCell(FALSE, FALSE)->SetFont(&lf);
    // The same lf goes bold only after the default cell took the normal weight; the other way
    // round the tactic rows would be bold too.
    lf.lfWeight = FW_BOLD;
    m_grid.SetItemFont(0, 0, &lf);
    m_grid.SetItemFont(0, 1, &lf);
    FillTacticRows();
    return TRUE;
}

void CTacticsDlg::FillTacticRows()
{
    m_grid.DeleteNonFixedRows();
    if (m_pGameData) {
        const std::vector<Tactic*>& prototypes = m_pGameData->TacticPrototypes;
        for (size_t i = 0; i < prototypes.size(); ++i) {
            const Tactic* t = prototypes[i];
            if (!t)
                continue;
            const auto found = m_allowed.find(t->DisplayName);
            if (found == m_allowed.end())
                continue;
            const int row = m_grid.InsertRow(t->DisplayName.c_str());
            // The index into TacticPrototypes, not the row: if prototype 0 is absent from the map
            // and prototype 1 is in it, the first row inserted carries 1.
            m_grid.SetItemData(row, 0, LPARAM(i));
            m_grid.SetItemBkColour(row, 0, kTacticNameColour);
            m_grid.SetCellType(row, 1, &CGridCellCheck::kRuntimeClass);
            if (auto* check = dynamic_cast<CGridCellCheck*>(m_grid.GetCell(row, 1)))
                check->SetCheck(found->second ? TRUE : FALSE);
        }
    }
    m_grid.SortTextItems(0, TRUE);
    m_grid.AutoSizeColumns();
}

void CTacticsDlg::OnGridBeginEdit(NMHDR*, LRESULT* result)
{
    // Names are not edited in place; the boxes toggle by a click.
    *result = -1;
}

void CTacticsDlg::OnGridCheckToggled(NMHDR*, LRESULT* result)
{
    m_bModified = true;
    *result = 0;
}

void CTacticsDlg::OnOK()
{
    // Row 0 holds the headings. Rows are matched by name, so the sort does not matter here; a cell
    // that is no check box stores false.
    for (int row = 1; row < m_grid.GetRowCount(); ++row) {
        const auto* check = dynamic_cast<const CGridCellCheck*>(m_grid.GetCell(row, 1));
        m_allowed[m_grid.GetItemText(row, 0)] = check && check->GetCheck();
    }
    CDialog::OnOK();
}

HBRUSH CTacticsDlg::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CDialog::OnCtlColor(dc, control, type);
    if (type != CTLCOLOR_STATIC || !dc)
        return brush;
    // Made at the first static control and kept as a member, since the control still draws with
    // this font after the handler returns.
    if (!m_boldFont.GetSafeHandle()) {
        LOGFONT lf = mfc::DialogFont();
        if (CFont* own = GetFont())
            own->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        m_boldFont.CreateFontIndirect(&lf);
    }
    dc->SelectObject(&m_boldFont);
    return brush;
}
