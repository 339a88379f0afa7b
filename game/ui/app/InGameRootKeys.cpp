// The in-game keys: the debug keys first in debug mode, then Escape, the
// camera keys, F8 and the toolkit.
#include <string>

#include "CCity.h"
#include "CCityCamera.h"
#include "CMessageSystem.h"
#include "CityDebugSwitches.h"
#include "CityRegistry.h"
#include "GameData.h"
#include "InGameRoot.h"
#include "GameServices.h"
#include "PoliticalOrg.h"
#include "PaneHost.h"
#include "PathPlanner.h"
#include "ScreenPart.h"
#include "gbuiBasicControl.h"
#include "gbuiLib.h"
#include "gbuiScrollbar.h"

namespace {

constexpr WPARAM kKeyEscape = 27;
constexpr WPARAM kKeyF1 = 0x70;
constexpr WPARAM kKeyF4 = 0x73;
constexpr WPARAM kKeyF5 = 0x74;
constexpr WPARAM kKeyF6 = 0x75;
constexpr WPARAM kKeyF8 = 0x77;
constexpr WPARAM kKeyF9 = 0x78;
constexpr int32_t kDebugPanelPane = 6;
constexpr int32_t kAllianceSelectorPane = 1;
constexpr int32_t kVignetteSchedulerPane = 48;
constexpr int32_t kInGameMenuPane = 36;

// The shown pop-up of the pane host whose layout is the front window.
PopupPane* PopupInFront(const gbuiBasicControl* front)
{
    PaneHostScreen* host = PaneHostScreen::GetCurrent();
    for (int32_t number = 1; host && number <= PaneHostScreen::kPaneCount; ++number) {
        auto* popup = dynamic_cast<PopupPane*>(host->GetPaneByNumber(number));
        if (popup && host->IsPaneShown(number) && popup->GetLayout().GetRootControl() == front)
            return popup;
    }
    return nullptr;
}

// The prompt the game menu opens over itself (Quit to Main Menu, Exit to
// Desktop), when the menu is shown.
IClosePrompt* MenuPrompt()
{
    PaneHostScreen* host = PaneHostScreen::GetCurrent();
    if (!host || !host->IsPaneShown(kInGameMenuPane))
        return nullptr;
    auto* menu = dynamic_cast<PopupPane*>(host->GetPaneByNumber(kInGameMenuPane));
    return menu ? menu->GetOwnPrompt() : nullptr;
}

void AddDebugLine(const char* text)
{
    if (GameData* game = GameData::GetCurrent())
        game->LogLines.emplace_back(text);
}

}  // namespace

bool InGameRoot::OnDebugKey(WPARAM key, bool ctrl, bool* handled)
{
    GameData* game = GameData::GetCurrent();
    switch (key) {
    case 'N':
        if (ctrl)
            g_bCityShowNeighborhoods = !g_bCityShowNeighborhoods;
        return false;
    case 'P':
        if (ctrl)
            g_bCityShowNavigation = !g_bCityShowNavigation;
        return false;
    case 'Q': {
        bool on = false;
        for (CCity* city : GetCities()) {
            if (CPathPlanner* planner = city ? city->GetPathPlanner() : nullptr)
                on = planner->ToggleShowPaths();
        }
        AddDebugLine(on ? "3D Paths turned on" : "3D Paths turned off");
        return false;
    }
    case 'R':
        if (ctrl)
            g_bCityShowRoads = !g_bCityShowRoads;
        return false;
    case 'T':
        if (ctrl && game && game->Messages)
            game->Messages->WriteTagCheck();
        return false;
    case 'V':
        if (ctrl && m_paneHost)
            m_paneHost->ShowPane(true, kVignetteSchedulerPane);
        return false;
    case kKeyF1:
        m_showDebugPanel = !m_showDebugPanel;
        if (m_paneHost) {
            m_paneHost->ShowPane(m_showDebugPanel, kDebugPanelPane);
            m_paneHost->ShowPane(m_showDebugPanel, kAllianceSelectorPane);
        }
        *handled = true;
        return true;
    case kKeyF4: *handled = true; return true;
    case kKeyF5:
        if (game) {
            game->bActivateAI = !game->bActivateAI;
            AddDebugLine(game->bActivateAI ? "AI turned on" : "AI turned off");
        }
        *handled = true;
        return true;
    case kKeyF6:
        if (CCity* city = GetCurrentCity())
            city->SetDetailReduction((city->GetDetailLevel() + 1) % 4);
        *handled = true;
        return true;
    case kKeyF9:
        if (game) {
            game->bEasymode = !game->bEasymode;
            AddDebugLine(game->bEasymode ? "Easy mode turned on" : "Easy mode turned off");
        }
        *handled = true;
        return true;
    default: return false;
    }
}

bool InGameRoot::MoveCityCamera(WPARAM key)
{
    CCity* city = GetCurrentCity();
    CCityCamera* camera = city ? city->GetCamera() : nullptr;
    GameView* view = GetCurrentViewIndex() == kCityView ? GetViewAt(kCityView) : nullptr;
    auto* pane = view ? dynamic_cast<GamePane*>(view->GetPane(1)) : nullptr;
    if (!camera || !pane)
        return false;
    if (key == 33 || key == 34) {
        // The zoom bar moves and the zoom follows it, as a drag of the bar.
        auto* bar = dynamic_cast<gbuiScrollbar*>(pane->GetLayout().GetControlById(kCityZoomBarId));
        if (!bar)
            return false;
        bar->SetValue(bar->GetValue() + (key == 33 ? 6.0f : -6.0f), true);
        const float minimum = camera->GetMinZoom();
        const float maximum = camera->GetMaxZoom();
        camera->SetZoom(minimum + (maximum - minimum) * bar->GetValue() * 0.01f);
        return true;
    }
    // The pan speed follows the zoom, as the edge scrolling's does.
    const float step = camera->GetZoom() * 45.0f * m_frameDelta * 5.0f;
    switch (key) {
    case 37: camera->Pan(-step, 0.0f, 0.0f); break;
    case 39: camera->Pan(step, 0.0f, 0.0f); break;
    case 38: camera->Pan(0.0f, step, 0.0f); break;
    case 40: camera->Pan(0.0f, -step, 0.0f); break;
    default: return false;
    }
    return true;
}

bool InGameRoot::OnKeyDown(WPARAM virtualKey, LPARAM keyData)
{
    GameServices* services = GetGameServices();
    if (services && services->GetDebugMode() != 0) {
        const bool ctrl = (gbuiLib::GetModifierKeyState() & 0x3u) != 0;
        bool handled = false;
        if (OnDebugKey(virtualKey, ctrl, &handled))
            return handled;
    }
    switch (virtualKey) {
    case kKeyEscape: {
        // A pop-up in front closes as its own Close (Cancel, No, Resume on
        // the menu) would: the menu does not open over it, where its texts
        // would mix with the pop-up's.
        const gbuiBasicControl* front = gbuiLib::Get()->GetFrontRoot();
        if (front && front->m_id == PopupPane::kBackdropId) {
            if (PopupPane* popup = PopupInFront(front); popup && popup->PressEscapeControl())
                return true;
            // The exit prompt, the screen's (closing the window) or the
            // one the game menu opens over itself: Escape is its Cancel.
            if (IClosePrompt* prompt = GetExitPrompt(); prompt && prompt->PressCancelInFront(front))
                return true;
            if (IClosePrompt* prompt = MenuPrompt(); prompt && prompt->PressCancelInFront(front))
                return true;
        } else if (GetCurrentViewIndex() != kVignetteView && GetCurrentViewIndex() != kEvaluationView &&
                   m_paneHost && !m_paneHost->IsPaneShown(kInGameMenuPane)) {
            // Not over a scene, nor over the evaluation: a game that is
            // over has nothing to resume or save; its Main Menu leads out.
            m_paneHost->ShowPane(true, kInGameMenuPane);
        }
        return CommonScreen::OnKeyDown(virtualKey, keyData);
    }
    case kKeyF8:
        if (GameData* game = GameData::GetCurrent()) {
            const std::string movement = game->ActiveAlliance ? game->ActiveAlliance->Name : std::string();
            game->m_sReasonForEnding = "The conflict ended on " + game->CurrentDate.Format() +
                                       " because you ended the scenario early.  Prior to the end, " + movement +
                                       " achieved the following results:";
        }
        SwitchView(kEvaluationView, false);
        return true;
    case 33:  // Page Up
    case 34:  // Page Down
    case 37:  // arrows
    case 38:
    case 39:
    case 40:
        // Over the city with no pop-up open they move the camera: the days
        // box is the toolkit's active control from the start and would
        // otherwise take them all. Elsewhere the toolkit has them first and
        // what it leaves moves the camera. Handled either way.
        if (!(GetCurrentViewIndex() == kCityView && m_openModalCount == 0 && MoveCityCamera(virtualKey)) &&
            !CommonScreen::OnKeyDown(virtualKey, keyData))
            MoveCityCamera(virtualKey);
        return true;
    default: return CommonScreen::OnKeyDown(virtualKey, keyData);
    }
}
