/*
 * Two popup panes that show support sets as words and meter cells. An opener hands a pane its sets
 * and heading or alliances, then asks the host to show it, and showing runs Refresh, which sends
 * each kind of support through ShowSupportLevel. The sets and alliances are borrowed pointers that
 * the panes never delete, so they must outlive the showing. Both panes answer every command event
 * as handled.
 */
#include "SupportLevelsDisplays.h"

#include "GameApp.h"
#include "GameData.h"
#include "InGameRoot.h"
#include "InfoMeter.h"
#include "NiTexture.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "SoundAssetList.h"
#include "SupportSet.h"
#include "Thermometer.h"
#include "TooltipLayer.h"
#include "gbuiBasicControl.h"
#include "gbuiGlyph2D.h"

namespace {

// Support kinds and the word scales their levels are read on.
constexpr int32_t kLegitimacyKind = 1;
constexpr int32_t kIdeologyKind = 2;
constexpr int32_t kMoneyKind = 3;
constexpr int32_t kLegitimacyScale = 47;
constexpr int32_t kIdeologyScale = 45;
constexpr int32_t kMoneyScale = 44;

GamePane* MakeSupportLevelsDisplay(const PaneTableEntry&) { return new SupportLevelsDisplay(); }
GamePane* MakeSupportLevelsDisplayOther(const PaneTableEntry&) { return new SupportLevelsDisplayOther(); }

// Runs during static initialisation, so both makers are known to the host before either pane is
// asked for by number.
const bool g_supportDisplaysRegistered = [] {
    PaneHostScreen::SetPaneMaker(SupportLevelsDisplay::kPaneNumber, MakeSupportLevelsDisplay);
    PaneHostScreen::SetPaneMaker(SupportLevelsDisplayOther::kPaneNumber, MakeSupportLevelsDisplayOther);
    return true;
}();


void PlaySupportDisplayClick()
{
    GameApp* app = GameApp::Get();
    if (app && app->m_soundList)
        app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
}

void HideSupportDisplayTooltip()
{
    if (TooltipLayer* tooltip = GetPaneTooltipLayer())
        tooltip->Hide();
}

// The frame under the backdrop, centred on the sizer's width.
void PlaceSupportFrame(GamePaneLayout& layout, int32_t frameId, int32_t sizerId)
{
    gbuiBasicControl* root = layout.GetRootControl();
    gbuiBasicControl* frame = layout.GetControlById(frameId);
    gbuiBasicControl* sizer = layout.GetControlById(sizerId);
    // All three controls are needed; if one is absent, nothing is moved and the root is not shown
    // from here.
    if (!root || !frame || !sizer)
        return;
    frame->SetParent(root);
    // The free width is halved and then shifted left by 0.0375, with the full width counted as 1:
    // a sizer 0.4 wide gives 0.3 - 0.0375 = 0.2625.
    frame->SetPosition((1.0f - sizer->m_w) * 0.5f - 0.0375f, 0.26f, false);
    root->Show(false);
}

}  // namespace

void ShowSupportLevel(gbuiBasicControl* control, const SupportSet* set, int32_t kind, int32_t scale)
{
    if (!control || !set)
        return;
    // Cut toward zero: 6.9 reads as 6.
    const int32_t value = static_cast<int32_t>(set->GetSupport(kind));
    // The word and the meter are both taken from the same cut value. Without a current game there
    // is no thermometer to ask, so the text becomes "None" while the meter still follows the
    // value.
    GameData* game = GameData::GetCurrent();
    control->SetText(game ? game->thermometer.GetLabel(scale, value).c_str() : "None");
    SetInfoMeter(control, value);
}

// --- Pane 25

SupportLevelsDisplay::~SupportLevelsDisplay() { HideSupportDisplayTooltip(); }

bool SupportLevelsDisplay::CreateLayout()
{
    (void)g_supportDisplaysRegistered;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    AddBackdrop();
    PlaceSupportFrame(m_layout, kFrameId, kWidthId);
    return Show();
}

void SupportLevelsDisplay::Refresh()
{
    // Refresh is public and may be called before a layout has been loaded.
    if (!m_layout.GetRootControl())
        return;
    if (gbuiBasicControl* heading = m_layout.GetControlById(kTitleId))
        heading->SetText(title.c_str());
    // Without a set the levels keep what they showed before.
    if (!supportSet)
        return;
    ShowSupportLevel(m_layout.GetControlById(kLegitimacyId), supportSet, kLegitimacyKind, kLegitimacyScale);
    ShowSupportLevel(m_layout.GetControlById(kMoneyId), supportSet, kMoneyKind, kMoneyScale);
    ShowSupportLevel(m_layout.GetControlById(kIdeologyId), supportSet, kIdeologyKind, kIdeologyScale);
}

bool SupportLevelsDisplay::OnCommand(const gbuiEvent& event)
{
    // Events with other codes are swallowed without a sound; any activation clicks, but only the
    // close button acts.
    if (event.m_code != 1)
        return true;
    PlaySupportDisplayClick();
    if (event.m_controlId == kCloseId) {
        if (PaneHostScreen* host = CurrentPaneHost())
            host->ShowPane(false, kPaneNumber);
    }
    return true;
}

// --- Pane 26

SupportLevelsDisplayOther::~SupportLevelsDisplayOther() { HideSupportDisplayTooltip(); }

bool SupportLevelsDisplayOther::CreateLayout()
{
    (void)g_supportDisplaysRegistered;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    AddBackdrop();
    // The frame serves as its own sizer here, where pane 25 measures a separate control.
    PlaceSupportFrame(m_layout, kFrameId, kFrameId);
    return Show();
}

// The set and its alliance are stored together, so a skipped call cannot pair an old set with a
// new alliance. Slots other than 0 and 1 are ignored.
void SupportLevelsDisplayOther::SetOtherSupport(int slot, SupportSet* support, PoliticalOrg* alliance)
{
    if (!support)
        return;
    if (slot == 0) {
        firstSupport = support;
        firstAlliance = alliance;
    } else if (slot == 1) {
        secondSupport = support;
        secondAlliance = alliance;
    }
}

void SupportLevelsDisplayOther::ShowBlock(int32_t block, int32_t image, PoliticalOrg* alliance, const SupportSet* set,
                                          int32_t legitimacy, int32_t ideology, int32_t money)
{
    // Brings back a block that Refresh hid earlier, when the second slot was empty.
    if (gbuiBasicControl* control = m_layout.GetControlById(block))
        control->Show(false);
    if (gbuiBasicControl* picture = m_layout.GetControlById(image)) {
        // Without an alliance just the picture goes; the three levels below are still written.
        if (alliance) {
            picture->Show(false);
            if (gbuiGlyph2D* glyph = picture->m_pBackgroundGlyph)
                glyph->SetPicture(static_cast<NiTexture*>(alliance->ImageTexture));
            picture->m_toolTipText = alliance->Name.c_str();
        } else {
            picture->Hide(false);
        }
    }
    ShowSupportLevel(m_layout.GetControlById(legitimacy), set, kLegitimacyKind, kLegitimacyScale);
    ShowSupportLevel(m_layout.GetControlById(money), set, kMoneyKind, kMoneyScale);
    ShowSupportLevel(m_layout.GetControlById(ideology), set, kIdeologyKind, kIdeologyScale);
}

void SupportLevelsDisplayOther::Refresh()
{
    if (!m_layout.GetRootControl())
        return;
    // Without a first set block 701 stays as it was.
    if (firstSupport)
        ShowBlock(kFirstBlockId, kFirstImageId, firstAlliance, firstSupport, kFirstLegitimacyId, kFirstIdeologyId,
                  kFirstMoneyId);
    if (!secondSupport) {
        if (gbuiBasicControl* block = m_layout.GetControlById(kSecondBlockId))
            block->Hide(false);
        return;
    }
    ShowBlock(kSecondBlockId, kSecondImageId, secondAlliance, secondSupport, kSecondLegitimacyId, kSecondIdeologyId,
              kSecondMoneyId);
}

bool SupportLevelsDisplayOther::OnCommand(const gbuiEvent& event)
{
    if (event.m_code != 1)
        return true;
    PlaySupportDisplayClick();
    if (event.m_controlId == kCloseId) {
        // SetOtherSupport ignores a null support and so cannot empty a slot. Clearing both here
        // keeps the next opening from showing these sets again when it has none to give.
        firstSupport = secondSupport = nullptr;
        firstAlliance = secondAlliance = nullptr;
        if (PaneHostScreen* host = CurrentPaneHost())
            host->ShowPane(false, kPaneNumber);
    }
    return true;
}
