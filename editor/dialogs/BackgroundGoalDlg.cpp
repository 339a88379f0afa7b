// The Background and Goal dialog: an empty text shows a placeholder that a
// click into its box takes away; a placeholder still shown at OK stores an
// empty text, so the game never shows it to the player.
#include "editor/dialogs/BackgroundGoalDlg.h"

#include "editor/controls/MultilineText.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcResources.h"

using namespace plotforge_ids;

namespace {

constexpr UINT kIdsBackgroundPlaceholder = 3021;
constexpr UINT kIdsGoalPlaceholder = 3022;

std::string GoalDialogString(UINT id)
{
    const char* text = mfc::FindString(id);
    return text ? text : "";
}

void CutGoalTrailingSpace(std::string& text)
{
    const size_t end = text.find_last_not_of(" \t\r\n\v\f");
    text.erase(end == std::string::npos ? 0 : end + 1);
}

}  // namespace

BEGIN_MESSAGE_MAP(CBackgroundGoalDlg, CDialog)
    ON_EN_CHANGE(kGoalEdit, &CBackgroundGoalDlg::OnGoalChange)
    ON_EN_CHANGE(kBackgroundEdit, &CBackgroundGoalDlg::OnBackgroundChange)
    ON_EN_SETFOCUS(kGoalEdit, &CBackgroundGoalDlg::OnGoalSetFocus)
    ON_EN_SETFOCUS(kBackgroundEdit, &CBackgroundGoalDlg::OnBackgroundSetFocus)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

void CBackgroundGoalDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kGoalEdit, m_goalEdit);
    DDX_Control(dx, kBackgroundEdit, m_backgroundEdit);
}

BOOL CBackgroundGoalDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bFilling = true;
    m_backgroundPlaceholder = m_background.empty();
    if (m_backgroundPlaceholder)
        m_backgroundEdit.SetWindowText(GoalDialogString(kIdsBackgroundPlaceholder));
    else
        SetMultilineText(&m_backgroundEdit, m_background);
    m_goalPlaceholder = m_goal.empty();
    if (m_goalPlaceholder)
        m_goalEdit.SetWindowText(GoalDialogString(kIdsGoalPlaceholder));
    else
        SetMultilineText(&m_goalEdit, m_goal);
    m_bFilling = false;
    return TRUE;
}

void CBackgroundGoalDlg::ClearPlaceholder(CEdit& box, bool& shown)
{
    if (!shown)
        return;
    shown = false;
    // Taking the placeholder away is no edit of the text.
    m_bFilling = true;
    box.SetWindowText("");
    m_bFilling = false;
}

void CBackgroundGoalDlg::OnGoalSetFocus() { ClearPlaceholder(m_goalEdit, m_goalPlaceholder); }

void CBackgroundGoalDlg::OnBackgroundSetFocus() { ClearPlaceholder(m_backgroundEdit, m_backgroundPlaceholder); }

void CBackgroundGoalDlg::OnChange(bool& edited)
{
    if (m_bFilling)
        return;
    m_bChanged = true;
    edited = true;
}

void CBackgroundGoalDlg::ReadEdited(CEdit& box, bool placeholder, std::string& text)
{
    text.clear();
    if (!placeholder)
        GetMultilineText(&box, text);
    CutGoalTrailingSpace(text);
}

// Only a text the author edited is read back: the other keeps its bytes,
// trailing line ends included.
void CBackgroundGoalDlg::OnOK()
{
    if (m_backgroundEdited)
        ReadEdited(m_backgroundEdit, m_backgroundPlaceholder, m_background);
    if (m_goalEdited)
        ReadEdited(m_goalEdit, m_goalPlaceholder, m_goal);
    CDialog::OnOK();
}

HBRUSH CBackgroundGoalDlg::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CDialog::OnCtlColor(dc, control, type);
    if (type != CTLCOLOR_STATIC || !dc)
        return brush;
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
