// The Competencies page.
#include "editor/pages/Competencies.h"

#include <algorithm>

#include "editor/pages/ActorPageHost.h"
#include "editor/resources/CharacterIds.h"

// Shows the skill names in the vector behind m_pSkills as check boxes and writes clicks straight
// back to it. OnSetActive fills the boxes from the list when the page comes up; OnBoxClicked adds
// or removes one name and raises the two flags. The pointers must be set before the page is
// activated, and a null m_pSkills leaves the boxes disabled.
IMPLEMENT_DYNCREATE(CCompetencies, CPropertyPage)

BEGIN_MESSAGE_MAP(CCompetencies, CPropertyPage)
    ON_CONTROL_RANGE(BN_CLICKED, 1479, 1497, &CCompetencies::OnBoxClicked)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CCompetencies::CCompetencies() : CPropertyPage(character_ids::kCompetenciesPage) {}

CCompetencies::~CCompetencies() { m_boldFont.DeleteObject(); }

void CCompetencies::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    for (int k = 0; k < vocab::kSkillCount; ++k)
        if (character_ids::kSkillBoxes[k])
            DDX_Control(dx, character_ids::kSkillBoxes[k], m_boxes[k]);
}

BOOL CCompetencies::OnSetActive()
{
    const BOOL enable = m_pSkills ? TRUE : FALSE;
    for (int k = 0; k < vocab::kSkillCount; ++k) {
        // "Law" has no window behind its m_boxes entry, so it must be skipped before a window call
        // is made on it.
        if (k == vocab::kSkillLaw)
            continue;
        m_boxes[k].EnableWindow(enable);
        if (m_pSkills)
            m_boxes[k].SetCheck(BST_UNCHECKED);
    }
    // A name that matches no box is passed over here and stays in the list.
    if (m_pSkills)
        for (const std::string& name : *m_pSkills)
            for (int k = 0; k < vocab::kSkillCount; ++k)
                if (k != vocab::kSkillLaw && name == vocab::SkillNames[k]) {
                    m_boxes[k].SetCheck(BST_CHECKED);
                    break;
                }
    return CPropertyPage::OnSetActive();
}

void CCompetencies::OnBoxClicked(UINT id)
{
    int k = 0;
    // The message range is wider than a single box, so the id is looked up; an id without a box
    // runs k up to kSkillCount and is ignored below.
    while (k < vocab::kSkillCount && (k == vocab::kSkillLaw || UINT(character_ids::kSkillBoxes[k]) != id))
        ++k;
    if (k == vocab::kSkillCount || !m_pSkills)
        return;
    const std::string name(vocab::SkillNames[k]);
    if (m_boxes[k].GetCheck() == BST_CHECKED) {
        m_pSkills->push_back(name);
    } else {
        auto at = std::find(m_pSkills->begin(), m_pSkills->end(), name);
        if (at != m_pSkills->end())
            m_pSkills->erase(at);
    }
    if (m_pModified)
        *m_pModified = true;
    if (m_pChanged)
        *m_pChanged = true;
}

HBRUSH CCompetencies::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CPropertyPage::OnCtlColor(dc, control, type);
    if (type == CTLCOLOR_STATIC && dc)
        dc->SelectObject(BoldFontOf(this, m_boldFont));
    return brush;
}
