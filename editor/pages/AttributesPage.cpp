// The Attributes page.
#include "editor/pages/AttributesPage.h"

#include "editor/pages/ActorPageHost.h"
#include "editor/resources/CharacterIds.h"

// Edits up to nine numbers through pointers supplied by the host. OnInitDialog fixes how many rows
// are visible, OnSetActive loads the slider positions from m_pValues, and OnSliderReleased writes
// a value back and raises the host's flags. Both directions use position = 10 - value, so a value
// of 7 stands at position 3. The pointers must be in place before the page is activated.
IMPLEMENT_DYNCREATE(CAttributesPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttributesPage, CPropertyPage)
    ON_NOTIFY_RANGE(NM_RELEASEDCAPTURE, 1418, 1436, &CAttributesPage::OnSliderReleased)
    ON_NOTIFY_EX_ANY(TTN_NEEDTEXTA, &CAttributesPage::OnToolTipText)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CAttributesPage::CAttributesPage() : CPropertyPage(character_ids::kAttributesPage) {}

CAttributesPage::~CAttributesPage() { m_boldFont.DeleteObject(); }

void CAttributesPage::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    for (int i = 0; i < kAttributes; ++i) {
        DDX_Control(dx, character_ids::kAttributeSliders[i], m_sliders[i]);
        DDX_Control(dx, character_ids::kAttributeGauges[i], m_gauges[i]);
        DDX_Control(dx, character_ids::kAttributeLabels[i], m_labels[i]);
    }
}

BOOL CAttributesPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // A count outside 0 to 9 would run the loops past the arrays, so it falls back to all nine.
    if (m_attributeCount < 0 || m_attributeCount > kAttributes)
        m_attributeCount = kAttributes;
    for (int i = m_attributeCount; i < kAttributes; ++i) {
        m_sliders[i].ShowWindow(SW_HIDE);
        m_gauges[i].ShowWindow(SW_HIDE);
        m_labels[i].ShowWindow(SW_HIDE);
    }
    for (int i = 0; i < kAttributes; ++i)
        m_gauges[i].m_labelRow = character_ids::kAttributeLabelRows[i];
    for (int i = 0; i < m_attributeCount; ++i) {
        m_sliders[i].SetRange(0, 10, TRUE);
        m_sliders[i].SetPos(10);
        m_toolIds[i] = AddSliderTip(this, m_tips[i], m_sliders[i]);
    }
    return TRUE;
}

BOOL CAttributesPage::OnSetActive()
{
    // Position 10 stands for value 0, so a slider without a value pointer rests at zero instead of
    // keeping the previous actor's position.
    for (int i = 0; i < m_attributeCount; ++i)
        m_sliders[i].SetPos(10);
    // The first pointer alone decides whether there is an actor, so the host must set it whenever
    // it sets any other.
    const bool actor = m_pValues[0] != nullptr;
    for (int i = 0; i < m_attributeCount; ++i) {
        m_sliders[i].EnableWindow(actor ? TRUE : FALSE);
        m_gauges[i].EnableWindow(actor ? TRUE : FALSE);
        if (actor && m_pValues[i])
            m_sliders[i].SetPos(10 - *m_pValues[i]);
    }
    return CPropertyPage::OnSetActive();
}

void CAttributesPage::OnSliderReleased(UINT id, NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    // The message map covers more ids than there are sliders, so the id is looked up in the table;
    // one that belongs to no visible slider changes nothing. A slider released at position 4
    // stores 6.
    for (int i = 0; i < m_attributeCount; ++i) {
        if (UINT(character_ids::kAttributeSliders[i]) != id)
            continue;
        // Without an actor the page has nothing to write to.
        if (!m_pValues[i])
            return;
        *m_pValues[i] = 10 - m_sliders[i].GetPos();
        if (m_pModified)
            *m_pModified = true;
        if (m_pChanged)
            *m_pChanged = true;
        return;
    }
}

BOOL CAttributesPage::OnToolTipText(UINT, NMHDR* header, LRESULT*)
{
    CSliderCtrl* sliders[kAttributes];
    for (int i = 0; i < kAttributes; ++i)
        sliders[i] = &m_sliders[i];
    return FillSliderTip(reinterpret_cast<NMTTDISPINFOA*>(header), m_toolIds, sliders, m_attributeCount) ? TRUE
                                                                                                       : FALSE;
}

HBRUSH CAttributesPage::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CPropertyPage::OnCtlColor(dc, control, type);
    // Every static text on this page turns bold, disabled ones included.
    if (type == CTLCOLOR_STATIC && dc)
        dc->SelectObject(BoldFontOf(this, m_boldFont));
    return brush;
}
