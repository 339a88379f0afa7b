// The Training page.
#include "editor/pages/Training.h"

#include "editor/pages/ActorPageHost.h"
#include "editor/resources/GroupIds.h"

// Edits four integers through pointers into the selected group's data. Activation loads them into
// the sliders, and releasing a slider writes one back and raises the host's two change flags. The
// sliders run backwards, so position and value always add up to 10. A null value pointer means
// there is nothing to edit, and its slider is disabled.
IMPLEMENT_DYNCREATE(CTraining, CPropertyPage)

BEGIN_MESSAGE_MAP(CTraining, CPropertyPage)
    ON_NOTIFY_RANGE(NM_RELEASEDCAPTURE, group_ids::kTrainingSliders[0], group_ids::kTrainingSliders[3],
                    &CTraining::OnSliderRelease)
    ON_NOTIFY_EX_ANY(TTN_NEEDTEXTA, &CTraining::OnToolTipText)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

constexpr int kTrainingLabelRow = 26;

}  // namespace

CTraining::CTraining() : CPropertyPage(group_ids::kTrainingPage) {}

CTraining::~CTraining() { m_boldFont.DeleteObject(); }

void CTraining::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    for (int i = 0; i < kValues; ++i) {
        DDX_Control(dx, group_ids::kTrainingSliders[i], m_sliders[i]);
        DDX_Control(dx, group_ids::kTrainingGauges[i], m_gauges[i]);
    }
}

BOOL CTraining::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    for (int i = 0; i < kValues; ++i) {
        m_gauges[i].m_labelRow = kTrainingLabelRow;
        m_sliders[i].SetRange(0, 10);
        // Position 10 stands for the value 0 until OnSetActive loads the group's own.
        m_sliders[i].SetPos(10);
        m_toolIds[i] = AddSliderTip(this, m_tips[i], m_sliders[i]);
    }
    return TRUE;
}

BOOL CTraining::OnSetActive()
{
    for (int i = 0; i < kValues; ++i) {
        // A stored 7 puts the slider at 3. With no value the slider rests at 10 and is disabled,
        // so the last group's setting does not linger.
        m_sliders[i].SetPos(m_pValues[i] ? 10 - *m_pValues[i] : 10);
        m_sliders[i].EnableWindow(m_pValues[i] ? TRUE : FALSE);
    }
    return CPropertyPage::OnSetActive();
}

void CTraining::OnSliderRelease(UINT id, NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    for (int i = 0; i < kValues; ++i) {
        // The id must match exactly and the value must exist; otherwise neither the data nor the
        // change flags are touched.
        if (UINT(group_ids::kTrainingSliders[i]) != id || !m_pValues[i])
            continue;
        *m_pValues[i] = 10 - m_sliders[i].GetPos();
        if (m_pModified)
            *m_pModified = true;
        if (m_pChanged)
            *m_pChanged = true;
    }
}

BOOL CTraining::OnToolTipText(UINT, NMHDR* header, LRESULT*)
{
    // The order matches m_toolIds, which OnInitDialog filled by the same index.
    CSliderCtrl* sliders[kValues] = {&m_sliders[0], &m_sliders[1], &m_sliders[2], &m_sliders[3]};
    return FillSliderTip(reinterpret_cast<NMTTDISPINFOA*>(header), m_toolIds, sliders, kValues) ? TRUE : FALSE;
}

HBRUSH CTraining::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CPropertyPage::OnCtlColor(dc, control, type);
    // Bold applies to every static control here, enabled or not. The font belongs to the page and
    // is deleted in its destructor.
    if (type == CTLCOLOR_STATIC && dc && control)
        dc->SelectObject(BoldFontOf(this, m_boldFont));
    return brush;
}
