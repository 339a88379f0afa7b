// The Competencies page (163): a check box per skill of the character's
// list of skill names. "Law" has no box and stays in the list as it is.
#pragma once

#include <string>
#include <vector>

#include "game/data/GameVocabulary.h"
#include "platform/mfc/MfcDialog.h"

class CCompetencies : public CPropertyPage {
    DECLARE_DYNCREATE(CCompetencies)
public:
    CCompetencies();
    ~CCompetencies() override;
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnSetActive() override;
    void OnBoxClicked(UINT id);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);

    // One per skill table entry; the "Law" entry is bound to nothing.
    CButton m_boxes[vocab::kSkillCount];
    // The selected copy's skill names; null for none.
    std::vector<std::string>* m_pSkills = nullptr;
    bool* m_pModified = nullptr;
    bool* m_pChanged = nullptr;

private:
    CFont m_boldFont;
};
