// The overview of every attitude that is not the default, read from the
// owner's working copies; it refills when told, and tells its owner when
// its window is gone, then deletes itself.
#include <cstring>
#include <string>

#include "editor/dialogs/CulturalAttitudesDlg.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/EditorStatics.h"
#include "platform/mfc/MfcResources.h"

using namespace plotforge_ids;

namespace {

// Headings for grid columns 1 to 3; column 0 is hidden and has none.
constexpr UINT kIdsSourceHeading = 3114;
constexpr UINT kIdsAttitudeHeading = 3115;
constexpr UINT kIdsTargetHeading = 3116;

// Building a std::string from a null pointer is undefined, so an id that is not found gives an
// empty string.
std::string OverviewString(UINT id)
{
    const char* text = mfc::FindString(id);
    return text ? text : "";
}

// Values outside -2 to 2 give an empty verb, as does 0, which FillAttitudeList filters out
// beforehand.
const char* AttitudeVerb(int32_t value)
{
    switch (value) {
    case 2:
        return "Admires";
    case 1:
        return "Respects";
    case -1:
        return "Dislikes";
    case -2:
        return "Detests";
    default:
        return "";
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CCultAttListDlg, CDialog)
    ON_WM_SIZE()
    ON_REGISTERED_MESSAGE(g_msgUpdateCultAttList, &CCultAttListDlg::OnUpdateList)
END_MESSAGE_MAP()

CCultAttListDlg::CCultAttListDlg() : CDialog(kCultAttListDialog) {}

void CCultAttListDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kOverviewUpdate, m_update);
    DDX_Control(dx, kOverviewCaption, m_caption);
    DDX_Control(dx, IDCANCEL, m_close);
    DDX_Control(dx, kAttitudeGrid, m_grid);
}

BOOL CCultAttListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The owner is kept as a window handle, not a pointer, so a later lookup can find that it is
    // gone. It must be set before FillAttitudeList runs below.
    if (CWnd* parent = GetParent())
        m_owner = parent->GetSafeHwnd();
    m_grid.EnableDragAndDrop(FALSE);
    m_grid.GetDefaultCell(FALSE, FALSE)->SetBackClr(RGB(255, 255, 255));
    m_grid.GetDefaultCell(TRUE, TRUE)->SetBackClr(RGB(180, 180, 180));
    m_grid.SetEditable(FALSE);
    // Row 0 is the heading row; FillAttitudeList deletes and inserts only the rows under it.
    m_grid.SetRowCount(1);
    m_grid.SetColumnCount(4);
    m_grid.SetFixedRowCount(1);
    m_grid.SetFixedColumnCount(1);
    m_grid.SetItemText(0, 1, OverviewString(kIdsSourceHeading).c_str());
    m_grid.SetItemText(0, 2, OverviewString(kIdsAttitudeHeading).c_str());
    m_grid.SetItemText(0, 3, OverviewString(kIdsTargetHeading).c_str());
    m_grid.SetListMode(TRUE);
    m_grid.EnableTitleTips(FALSE);
    m_grid.SetTrackFocusCell(TRUE);
    m_grid.SetFrameFocusCell(TRUE);
    m_grid.SetRowResize(TRUE);
    m_grid.SetColumnResize(TRUE);
    m_grid.SetSingleRowSelection(FALSE);
    m_grid.SetSingleColSelection(FALSE);
    m_grid.EnableSelection(FALSE);
    m_grid.SetHeaderSort(TRUE);
    m_grid.SetFixedRowSelection(FALSE);
    m_grid.SetFixedColumnSelection(FALSE);
    LOGFONT lf = mfc::DialogFont();
    if (CFont* own = GetFont())
        own->GetLogFont(&lf);
    // strncpy adds no terminator when the source fills the space, so the last character is set by
    // hand.
    std::strncpy(lf.lfFaceName, "MS Shell Dlg", LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    m_grid.GetDefaultCell(FALSE, FALSE)->SetFont(&lf);
    FillAttitudeList();
    return TRUE;
}

// Rebuilds the rows from the owner's current working values. If the owner is gone or is another
// kind of window, the grid keeps only its headings.
void CCultAttListDlg::FillAttitudeList()
{
    m_grid.DeleteNonFixedRows();
    const auto* owner = dynamic_cast<const CCulturalAttitudesDlg*>(CWnd::FromHandlePermanent(m_owner));
    if (owner) {
        for (int s = 0; s < cultural::kLabelCount; ++s)
            for (int t = 0; t < cultural::kLabelCount; ++t) {
                const int32_t value = owner->WorkingAttitude(s, t);
                // Each direction of a pair is its own entry: -1 from label 2 to label 5 gives a
                // "Dislikes" row, while 0 from 5 back to 2 gives none.
                if (s == t || value == 0)
                    continue;
                const int row = m_grid.InsertRow("");
                m_grid.SetItemText(row, 1, owner->WorkingLabel(s).c_str());
                m_grid.SetItemText(row, 2, AttitudeVerb(value));
                m_grid.SetItemText(row, 3, owner->WorkingLabel(t).c_str());
            }
    }
    // AutoSize can widen column 0 again, so hiding it comes afterwards.
    m_grid.AutoSize();
    // The fixed first column stays out of sight.
    m_grid.SetColumnWidth(0, 0);
}

LRESULT CCultAttListDlg::OnUpdateList(WPARAM, LPARAM)
{
    FillAttitudeList();
    return 1;
}

// Lays out caption, grid and buttons with margins of 7. With a height of 300, a caption of 20 and
// buttons of 23, the grid runs from 34 to 263 and the buttons start at 270. The handle checks
// matter because WM_SIZE can arrive before the controls are bound.
void CCultAttListDlg::OnSize(UINT, int cx, int cy)
{
    CRect caption, close, update;
    int captionHeight = 0, buttonHeight = 0;
    if (m_caption.GetSafeHwnd()) {
        m_caption.GetWindowRect(&caption);
        captionHeight = caption.Height();
        m_caption.MoveWindow(7, 7, caption.Width(), captionHeight);
    }
    if (m_close.GetSafeHwnd()) {
        m_close.GetWindowRect(&close);
        buttonHeight = close.Height();
        m_close.MoveWindow(cx / 2 + 10, cy - buttonHeight - 7, close.Width(), buttonHeight);
    }
    if (m_update.GetSafeHwnd()) {
        m_update.GetWindowRect(&update);
        // Uses the close button's height so both buttons line up; their inner edges lie 20 apart
        // around the middle.
        m_update.MoveWindow(cx / 2 - update.Width() - 10, cy - buttonHeight - 7, update.Width(), buttonHeight);
    }
    if (m_grid.GetSafeHwnd())
        m_grid.MoveWindow(7, captionHeight + 14, cx - 14, cy - buttonHeight - captionHeight - 28);
}

// The base handler would call EndDialog, which only hides a modeless window. Destroying it leads
// on to PostNcDestroy.
void CCultAttListDlg::OnCancel() { DestroyWindow(); }

void CCultAttListDlg::PostNcDestroy()
{
    // An owner already gone hears nothing.
    if (CWnd* owner = m_owner ? CWnd::FromHandlePermanent(m_owner) : nullptr)
        owner->PostMessage(g_msgCultAttListDialogClosed, 0, 0);
    // The object must therefore come from new, and no member may be touched after this. The notice
    // above is posted, not sent, so the owner handles it later from its message queue.
    delete this;
}
