/*
 * Shows five cultural texts in a pop-up pane and hides it again on Close. Whoever opens it stores
 * the texts in its public members first, and Refresh copies them into the controls. They stay in
 * the members, so a later Refresh can write them again.
 */
#include "CulturalAttributePopup.h"

#include <utility>

#include "GameApp.h"
#include "InGameRoot.h"
#include "PaneHost.h"
#include "SoundAssetList.h"
#include "gbuiBasicControl.h"

namespace {

GamePane* MakeCulturalAttributePopup(const PaneTableEntry&) { return new CulturalAttributePopup(); }

const bool g_culturalPopupRegistered = [] {
    PaneHostScreen::SetPaneMaker(CulturalAttributePopup::kPaneNumber, MakeCulturalAttributePopup);
    return true;
}();

}  // namespace

bool CulturalAttributePopup::CreateLayout()
{
    (void)g_culturalPopupRegistered;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    AddBackdrop();
    gbuiBasicControl* root = m_layout.GetRootControl();
    gbuiBasicControl* frame = m_layout.GetControlById(kFrameId);
    gbuiBasicControl* sizer = m_layout.GetControlById(kWidthId);
    if (root && frame && sizer) {
        frame->SetParent(root);
        // Centres by the sizer's width, then moves 0.0375 left: a width of 0.4 gives 0.3 - 0.0375
        // = 0.2625.
        frame->SetPosition((1.0f - sizer->m_w) * 0.5f - 0.0375f, 0.26f, false);
        root->Show(false);
    }
    return Show();
}

void CulturalAttributePopup::Refresh()
{
    // Without a loaded layout there are no controls to write to.
    if (!m_layout.GetRootControl())
        return;
    const std::pair<int32_t, const std::string*> lines[] = {
        {kEthnicityId, &ethnicityText}, {kReligionId, &religionText}, {kAgeGroupId, &ageGroupText},
        {kGenderId, &genderText},       {kMiscId, &miscText},
    };
    for (const auto& [id, text] : lines) {
        if (gbuiBasicControl* control = m_layout.GetControlById(id))
            control->SetText(text->c_str());
    }
}

bool CulturalAttributePopup::OnCommand(const gbuiEvent& event)
{
    if (event.m_code != 1)
        return true;
    GameApp* app = GameApp::Get();
    if (app && app->m_soundList)
        app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
    if (event.m_controlId == kCloseId) {
        // The current host is used only when there is no in-game root.
        PaneHostScreen* host = InGameRoot::Get() ? InGameRoot::Get()->GetPaneHost() : PaneHostScreen::GetCurrent();
        if (host)
            host->ShowPane(false, kPaneNumber);
    }
    return true;
}
