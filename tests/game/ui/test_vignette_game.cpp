// The vignette scheduler and the vignette view in a running Sample game on a
// copy of the shipped data, with the debugging option set.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Building.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CCityTileGrid.h"
#include "CCityTileBldg.h"
#include "CCityTileData.h"
#include "CCityTileInstance.h"
#include "CRallyAftermathVignette.h"
#include "CRallyVignette.h"
#include "CVignette.h"
#include "CityAgent.h"
#include "CityRegistry.h"
#include "CityVignetteQueue.h"
#include "CMessageSystem.h"
#include "CsvTable.h"
#include "GameData.h"
#include "Group.h"
#include "Tactic.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "MessageOverlay.h"
#include "OpeningEstimate.h"
#include "PaneHost.h"
#include "PathPlanner.h"
#include "PopupVignetteScheduler.h"
#include "ScenarioSelector.h"
#include "Scenario.h"
#include "SoundAssetList.h"
#include "TurnOverlay.h"
#include "UiTestSupport.h"
#include "VignetteView.h"
#include "gbuiComboBox.h"
#include "gbuiStyles.h"
#include "platform/crt/CrtRand.h"
#include "platform/win32/Keyboard.h"
#include "tests/platform/GoldenImage.h"

namespace {

using fakes::HeadlessGame;

// The appended text relies on its order: SkipSplashScreen stands ahead of the [options] header, so
// it belongs to whichever section WindowedSettings() ends in, while DebugMode falls under
// [options]. Swapping the lines would move the splash setting into the wrong section.
HeadlessGame::Options VignetteGameOptions()
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n[options]\nDebugMode = 1\n";
    return options;
}

// Into a new Sample game, past the strategic estimate it opens on: closed,
// the city view is the current view the vignettes come back to.
bool EnterVignetteSample(HeadlessGame& game)
{
    // The steps short-circuit, so a failed click or a wait that runs out returns false at once and
    // the later steps never run. The wait needs both conditions: the in-game root must exist and
    // must also be the current screen before the estimate can be closed.
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }) &&
           CloseOpeningEstimate(game);
}

// Null until a game has its root, so the helpers built on this one test the host before using it.
PaneHostScreen* VignetteHost() { return InGameRoot::Get() ? InGameRoot::Get()->GetPaneHost() : nullptr; }

// Gives null when there is no host, or when the pane under that number is missing or of another
// type. The tests assert on the result before reading the pane's controls.
PopupVignetteScheduler* VignetteScheduler()
{
    PaneHostScreen* host = VignetteHost();
    return host ? dynamic_cast<PopupVignetteScheduler*>(host->GetPaneByNumber(PopupVignetteScheduler::kPaneNumber))
                : nullptr;
}

// Ctrl+V as the player types it.
void VignettePressCtrlV(HeadlessGame& game)
{
    // The left Ctrl key is held only around the V key. It has to be released again, or keys sent
    // later in the same game would still arrive as Ctrl combinations.
    platform::win32::SetKeyDown(VK_LCONTROL, true);
    game.Key('V');
    platform::win32::SetKeyDown(VK_LCONTROL, false);
}

// Lists the rows by selecting each in turn, because the text is read through the selected row. No
// command is sent to the pane while walking, so reading a list does not count as a player's
// choice. A null combo gives an empty list.
std::vector<std::string> VignetteComboTexts(const gbuiComboBox* combo)
{
    std::vector<std::string> texts;
    if (!combo)
        return texts;
    // Moving the selection needs a non-const combo. The const parameter still holds for callers
    // that had a row selected, since that row is put back at the end.
    gbuiComboBox* editable = const_cast<gbuiComboBox*>(combo);
    const int32_t keep = editable->GetSelectedIndex();
    for (int32_t i = 0; i < editable->GetStringCount(); ++i) {
        editable->SetSelectedIndex(i);
        texts.push_back(editable->GetSelectedString());
    }
    // A negative index means no row was selected at the start, so there is none to go back to.
    if (keep >= 0)
        editable->SetSelectedIndex(keep);
    return texts;
}

// Hands the command straight to the pane's OnCommand, without going through the mouse or the
// layout. The tests use code 1 for buttons and toggles and code 25 for a changed combo row.
void VignetteSend(GamePane& pane, int32_t id, int32_t code)
{
    gbuiEvent event;
    event.m_code = code;
    event.m_controlId = id;
    pane.OnCommand(event);
}

// The player picks a row: the combo shows it and tells the pane.
void VignetteChoose(PopupVignetteScheduler& pane, gbuiComboBox* combo, const std::string& text)
{
    // A failed ASSERT or FAIL leaves only this helper, not the test that called it. The caller
    // runs on with the old selection, so the first reported failure is the one to look at.
    ASSERT_NE(combo, nullptr);
    const std::vector<std::string> texts = VignetteComboTexts(combo);
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == text) {
            // The index is set before the command goes out, so the pane finds the new row selected
            // when it handles the change. If a text occurs twice, the first row wins.
            combo->SetSelectedIndex(static_cast<int32_t>(i));
            VignetteSend(pane, combo->m_id, 25);
            return;
        }
    }
    FAIL() << "no row " << text;
}

// A missing host, overlay, text control or string all give "", so comparing the result with a
// non-empty message also proves that the overlay is there.
std::string VignetteOverlayText()
{
    PaneHostScreen* host = VignetteHost();
    auto* overlay = host ? dynamic_cast<MessageOverlay*>(host->GetPaneByNumber(MessageOverlay::kPaneNumber)) : nullptr;
    gbuiBasicControl* text = overlay ? overlay->GetText() : nullptr;
    return text && text->GetText() ? text->GetText() : "";
}

// A null control counts as not enabled.
bool VignetteEnabled(const gbuiBasicControl* control) { return control && !(control->m_state & GBUI_STATE_DISABLED); }

// Null when the root, the view or its pane is missing. The playback tests depend on this: once the
// view has given up its pane, the null result is what ends their frame loops.
VignetteView* ShownVignetteView()
{
    InGameRoot* root = InGameRoot::Get();
    GameView* view = root ? root->GetViewAt(VignetteView::kViewIndex) : nullptr;
    return view && view->GetPaneCount() > 0 ? dynamic_cast<VignetteView*>(view->GetPane(1)) : nullptr;
}

// The ambient people (kind 2) and vehicles (kind 4) of every loaded city.
int64_t VignetteAmbientAgents(int kind)
{
    int64_t count = 0;
    // Null cities, cities without a path planner and null agents are skipped, so the sum is zero
    // both when nothing is loaded and when the crowds have been taken away.
    for (CCity* city : GetCities()) {
        CPathPlanner* planner = city ? city->GetPathPlanner() : nullptr;
        if (!planner)
            continue;
        for (CCityAgent* agent : planner->GetAgents())
            if (agent && agent->GetKind() == kind)
                ++count;
    }
    return count;
}

}  // namespace

// Checks the three static lookups together for each kind. Kind 9 lies past the end of the list and
// pins the fallback: an empty but non-null text, no outcomes and no aftermath. EXPECT_STREQ would
// fail if the text were null instead of "".
TEST(VignetteSchedulerText, OutcomesPerKind)
{
    const std::vector<std::string> two = {"Success", "Failure"};
    const std::vector<std::string> eight = {"Success",      "Failure",      "Suppressed", "Regime Violence",
                                            "Regime Violence (Lethal)", "Both Violent", "Both Violent (Lethal)",
                                            "Movement Violence"};
    const struct {
        int32_t kind;
        const char* text;
        std::vector<std::string> outcomes;
        bool aftermath;
    } cases[] = {
        {0, "Regime Assembly: Rally", two, false},
        {1, "Regime Assembly: Military Parade", two, false},
        {2, "Mass Protest: Vigil", eight, true},
        {3, "Mass Protest: Rally", eight, true},
        {4, "Mass Protest: March", eight, true},
        {5, "Organize Concert", eight, true},
        {6, "Raid Building", two, false},
        {7, "Mass Execution", {"Success"}, true},
        {8, "Funeral", eight, true},
        {9, "", {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(PopupVignetteScheduler::KindText(c.kind), c.text) << c.kind;
        EXPECT_EQ(PopupVignetteScheduler::OutcomesOf(c.kind), c.outcomes) << c.kind;
        EXPECT_EQ(PopupVignetteScheduler::HasAftermath(c.kind), c.aftermath) << c.kind;
    }
}

// The rows pin a sawtooth, not a steady rise. The listed values fit 5 + 0.5 * (length % 10): 61
// gives 5.5, 65 gives 7.5 and 69 gives 9.5, then 70 drops back to 5. The pairs 69/70 and 70/71
// hold the drop in place, so a smoother formula would fail here.
TEST(VignetteViewText, CaptionSecondsByLength)
{
    const struct {
        int32_t length;
        float seconds;
    } cases[] = {{0, 5.0f}, {60, 5.0f}, {61, 5.5f}, {65, 7.5f}, {69, 9.5f}, {70, 5.0f}, {71, 5.5f}, {200, 5.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(VignetteView::CaptionSeconds(c.length), c.seconds) << c.length;
}

// One pane is taken through its whole range in a single game, so the steps build on each other:
// toggles, kind, place and outcome keep their values from one block to the next. A step moved
// elsewhere may start from a different selection.
TEST(VignetteGame, SchedulerListsRefusesAndSchedules)
{
    HeadlessGame game(VignetteGameOptions());
    ASSERT_TRUE(EnterVignetteSample(game));
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);
    VignettePressCtrlV(game);
    ASSERT_TRUE(VignetteHost()->IsPaneShown(PopupVignetteScheduler::kPaneNumber));
    PopupVignetteScheduler* pane = VignetteScheduler();
    ASSERT_NE(pane, nullptr);
    // The first checks cover the state on opening: kind 0 with its outcomes, and both toggles
    // pressed. The later toggle commands count on that start.
    EXPECT_EQ(VignetteComboTexts(pane->m_pkKind).size(), 9u);
    EXPECT_EQ(VignetteComboTexts(pane->m_pkOutcome), PopupVignetteScheduler::OutcomesOf(0));
    EXPECT_TRUE(PopupVignetteScheduler::IsPressed(pane->m_pkMainToggle));
    EXPECT_TRUE(PopupVignetteScheduler::IsPressed(pane->m_pkAftermathToggle));

    // The march walks round one block: only buildings of a single tile.
    VignetteChoose(*pane, pane->m_pkKind, "Mass Protest: March");
    EXPECT_EQ(VignetteComboTexts(pane->m_pkOutcome).size(), 8u);
    const std::vector<std::string> marchPlaces = VignetteComboTexts(pane->m_pkLocation);
    ASSERT_FALSE(marchPlaces.empty());
    for (const std::string& name : marchPlaces) {
        const Building* building = data->FindBuilding(name);
        ASSERT_NE(building, nullptr) << name;
        // The building's record leads to its tile in two steps: its city name finds the loaded
        // city map, and its 3D label finds the tile on that map. Only the tile's instance knows
        // the footprint being checked.
        CCity* city = dynamic_cast<CCity*>(data->FindCity(building->CityName)->m_pCityMap);
        const CCityTileBldg* tile = city ? city->FindBuildingByLabel(building->Label3D) : nullptr;
        ASSERT_TRUE(tile && tile->m_pkInstance) << name;
        EXPECT_EQ(tile->m_pkInstance->GetTileData()->m_kFootprint.GetRows(), 1u) << name;
        EXPECT_EQ(tile->m_pkInstance->GetTileData()->m_kFootprint.GetCols(), 1u) << name;
    }
    // The raid goes anywhere in a city; the national map's features are no
    // places for it.
    VignetteChoose(*pane, pane->m_pkKind, "Raid Building");
    // The expected number is counted from the game data instead of being written as a constant, so
    // the check still holds when the shipped data gains or loses buildings.
    size_t cityBuildings = 0;
    for (const Building* building : data->Buildings)
        cityBuildings += building->IsCityBuilding() ? 1 : 0;
    EXPECT_EQ(VignetteComboTexts(pane->m_pkLocation).size(), cityBuildings);
    EXPECT_EQ(VignetteComboTexts(pane->m_pkOutcome), PopupVignetteScheduler::OutcomesOf(6));

    // Nothing made: "Failure" with the aftermath only.
    const size_t running = GetRunningVignettes().size();
    VignetteChoose(*pane, pane->m_pkKind, "Mass Protest: Rally");
    EXPECT_TRUE(VignetteEnabled(pane->m_pkSchedule));
    // A toggle command flips the current state. The main toggle was pressed on opening, so a
    // single command releases it and leaves just the aftermath.
    VignetteSend(*pane, PopupVignetteScheduler::kMainToggleId, 1);
    EXPECT_FALSE(PopupVignetteScheduler::IsPressed(pane->m_pkMainToggle));
    VignetteChoose(*pane, pane->m_pkOutcome, "Failure");
    // The Schedule button is enabled at this point, since one part is still chosen. The refusal
    // therefore comes from Schedule() itself, which reports through the overlay and leaves the
    // running list as it was.
    pane->Schedule();
    EXPECT_EQ(VignetteOverlayText(), PopupVignetteScheduler::kNoVignette);
    EXPECT_EQ(GetRunningVignettes().size(), running);
    // Both toggles released: no Schedule.
    VignetteSend(*pane, PopupVignetteScheduler::kAftermathToggleId, 1);
    EXPECT_FALSE(VignetteEnabled(pane->m_pkSchedule));
    EXPECT_STREQ(pane->m_pkSchedule->GetToolTipText(), PopupVignetteScheduler::kNoPart);
    // Both toggles are pressed again for the blocks below, which schedule the rally together with
    // its aftermath.
    VignetteSend(*pane, PopupVignetteScheduler::kMainToggleId, 1);
    VignetteSend(*pane, PopupVignetteScheduler::kAftermathToggleId, 1);
    EXPECT_TRUE(VignetteEnabled(pane->m_pkSchedule));

    // A rally where no speaker can stand: refused, and its aftermath is not
    // started either (the sanitizer sees both go).
    const std::vector<std::string> rallyPlaces = VignetteComboTexts(pane->m_pkLocation);
    std::string noStage;
    for (const Building* building : data->Buildings) {
        // MOVSPEAKER01 is the scene point the rally needs for its speaker. The first city building
        // without it serves as the impossible place.
        if (building->IsCityBuilding() && !PopupVignetteScheduler::HasScenePoint(*building, "MOVSPEAKER01")) {
            noStage = building->Name;
            break;
        }
    }
    ASSERT_FALSE(noStage.empty());
    // The row is added by hand so that the place can be chosen at all. This takes the test past
    // the filtering of the list and into the check made by Schedule().
    pane->m_pkLocation->AddString(noStage.c_str());
    VignetteChoose(*pane, pane->m_pkLocation, noStage);
    VignetteChoose(*pane, pane->m_pkOutcome, "Success");
    pane->Schedule();
    EXPECT_EQ(VignetteOverlayText(), "Mass Protest: Rally vignette can not be run at this location");
    EXPECT_EQ(GetRunningVignettes().size(), running);

    // Liberty Square: both start, sharing the random bit.
    ASSERT_NE(std::find(rallyPlaces.begin(), rallyPlaces.end(), "Liberty Square"), rallyPlaces.end());
    VignetteChoose(*pane, pane->m_pkKind, "Mass Protest: Rally");
    VignetteChoose(*pane, pane->m_pkLocation, "Liberty Square");
    VignetteChoose(*pane, pane->m_pkOutcome, "Both Violent (Lethal)");
    {
        // The bit is odd; the aftermath's casualties 13 % 5.
        crt::ScriptedRand draws({7, 13, 0, 0, 0, 0});
        pane->Schedule();
    }
    EXPECT_EQ(VignetteOverlayText(), "Mass Protest: Rally vignette scheduled to run next turn.");
    ASSERT_EQ(GetRunningVignettes().size(), running + 2);
    // New vignettes are appended with the main one first, so the rally stands at the old count and
    // its aftermath right behind it. The casts fail if that order changes.
    auto* main = dynamic_cast<CRallyVignette*>(GetRunningVignettes()[running]);
    auto* after = dynamic_cast<CRallyAftermathVignette*>(GetRunningVignettes()[running + 1]);
    ASSERT_TRUE(main && after);
    EXPECT_TRUE(main->m_bMilitary);
    EXPECT_TRUE(after->m_bMilitary);
    EXPECT_EQ(after->casnum, 3);
    // The casts give both pointers one common type, which the braced list needs. "Both Violent
    // (Lethal)" has to set the same outcome flags in each vignette: no success, but suppressed,
    // violent on both sides and lethal.
    for (const CVignette* v : {static_cast<const CVignette*>(main), static_cast<const CVignette*>(after)}) {
        EXPECT_FALSE(v->m_bSuccess);
        EXPECT_TRUE(v->m_bSuppressed);
        EXPECT_TRUE(v->m_bRegimeViolence);
        EXPECT_TRUE(v->m_bMovementViolence);
        EXPECT_TRUE(v->m_bLethal);
        EXPECT_EQ(std::string(v->m_sLocationName.CStr()), "Liberty Square");
    }
    // Both vignettes must carry the general public's support for the movement as the game data
    // holds it; the aftermath takes the enthusiasm as well.
    const int32_t support = static_cast<int32_t>(data->GenPublic->GetSupportLevel(data->MovementName));
    EXPECT_EQ(main->m_iPublicSupport, support);
    EXPECT_EQ(after->m_iPublicSupport, support);
    EXPECT_EQ(after->m_iPublicEnthusiasm, data->GenPublic->Enthusiasm);
    // The aftermath tells what happened from the tactic's text.
    const Tactic* protest = data->FindTacticPrototype("Mass Protest");
    ASSERT_NE(protest, nullptr);
    // The caption is reached through a tag: the tactic's vignette set names a row of the message
    // table, and that row's "Message" cell holds the text. The length check further down keeps two
    // empty strings from passing as a match.
    const std::string tag = protest->GetVignetteSet(2)->bothLethalViolence;
    EXPECT_EQ(std::string(after->m_sCaption.CStr()),
              std::string(data->Messages->m_vignetteTable.FindRow(tag.c_str()).GetCell("Message").CStr()));
    EXPECT_GT(after->m_sCaption.GetLength(), 0);

    // An even draw: no soldiers in either.
    {
        // 8 is even, so the shared bit is off. The selection is unchanged from the call before,
        // and the second pair lands at running + 2 and running + 3.
        crt::ScriptedRand draws({8, 0, 0, 0});
        pane->Schedule();
    }
    ASSERT_EQ(GetRunningVignettes().size(), running + 4);
    EXPECT_FALSE(GetRunningVignettes()[running + 2]->m_bMilitary);
    EXPECT_FALSE(GetRunningVignettes()[running + 3]->m_bMilitary);

    // Cancel hides the pane.
    VignetteSend(*pane, PopupVignetteScheduler::kCancelId, 1);
    EXPECT_FALSE(VignetteHost()->IsPaneShown(PopupVignetteScheduler::kPaneNumber));
}

// Follows one rally from the key press to the return to the city. What the view borrows or
// switches off (camera, ambient agents, music) is noted or checked before, during and after, so
// anything not given back shows up at the end.
TEST(VignetteGame, CtrlVScheduleAdvanceAndPlay)
{
    HeadlessGame game(VignetteGameOptions());
    ASSERT_TRUE(EnterVignetteSample(game));
    InGameRoot* root = InGameRoot::Get();
    const int32_t before = root->GetCurrentViewIndex();
    CCity* city = GetCurrentCity();
    ASSERT_NE(city, nullptr);
    // Kept so that the test can tell the lent camera from the city's own and see that the same
    // object comes back.
    CCityCamera* cityCamera = city->GetCamera();
    VignettePressCtrlV(game);
    PopupVignetteScheduler* pane = VignetteScheduler();
    ASSERT_NE(pane, nullptr);
    VignetteChoose(*pane, pane->m_pkKind, "Mass Protest: Rally");
    VignetteChoose(*pane, pane->m_pkLocation, "Liberty Square");
    // Only the rally itself, so the view plays one vignette.
    VignetteSend(*pane, PopupVignetteScheduler::kAftermathToggleId, 1);
    // Sent as the button's command, so the handling around Schedule() is covered too: the pane has
    // to be hidden afterwards.
    VignetteSend(*pane, PopupVignetteScheduler::kScheduleId, 1);
    EXPECT_EQ(VignetteOverlayText(), "Mass Protest: Rally vignette scheduled to run next turn.");
    EXPECT_FALSE(VignetteHost()->IsPaneShown(PopupVignetteScheduler::kPaneNumber));

    // The city's ambient people and traffic walk and drive before.
    EXPECT_GT(VignetteAmbientAgents(2), 0);
    EXPECT_GT(VignetteAmbientAgents(4), 0);
    root->RequestEndTurn();
    ASSERT_TRUE(ui_test::FramesUntil(game, 2000, [&] { return root->GetCurrentViewIndex() == 6; }));
    VignetteView* view = ShownVignetteView();
    ASSERT_NE(view, nullptr);
    // On entry: the in-game panels hidden, the music off, the crowds gone
    // from every city before the scene brings its own.
    for (int32_t hidden : {27, 3, 2, 5, 4})
        EXPECT_FALSE(VignetteHost()->IsPaneShown(hidden)) << hidden;
    EXPECT_FALSE(game.App().m_soundList->IsMusicOn());
    ASSERT_EQ(view->GetState(), 3);
    EXPECT_EQ(VignetteAmbientAgents(2), 0);
    EXPECT_EQ(VignetteAmbientAgents(4), 0);

    // Holds each state once per visit: a state is added only when it differs from the last one, so
    // the number of frames spent in it does not matter.
    std::vector<int32_t> states;
    bool cameraChecked = false;
    ASSERT_TRUE(ui_test::FramesUntil(game, 60 * 60, [&] {
        VignetteView* shown = ShownVignetteView();
        if (!shown)
            return true;
        if (states.empty() || states.back() != shown->GetState())
            states.push_back(shown->GetState());
        // State 6 lasts for many frames, so the flag makes these checks run once. They use EXPECT
        // because ASSERT returns without a value, which does not compile in a lambda that returns
        // bool.
        if (shown->GetState() == 6 && !cameraChecked) {
            cameraChecked = true;
            EXPECT_TRUE(shown->IsCameraLent());
            CCityCamera* camera = city->GetCamera();
            EXPECT_NE(camera, cityCamera);
            EXPECT_EQ(camera->GetId(), VignetteView::kCameraId);
            EXPECT_EQ(shown->GetVignetteCamera(), camera);
            // The far plane follows the longer side of the city at 80 units a tile. A city of 20
            // by 12 tiles, for example, has a side of 1600 and a far plane at 5600.
            const float side = std::max(city->GetRows(), city->GetCols()) * 80.0f;
            EXPECT_FLOAT_EQ(camera->GetCamera()->GetViewFrustum().m_fFar, 3.5f * side);
            EXPECT_FLOAT_EQ(camera->GetMinZoom(), 0.0f);
            EXPECT_FLOAT_EQ(camera->GetMaxZoom(), 4.0f);
            // The caption shows place and title, the message line empty.
            EXPECT_FALSE(shown->IsMessageShown());
            EXPECT_FLOAT_EQ(shown->GetDuration(), 5.0f);
        }
        return false;
    }));
    // Without this, a run that never reached state 6 would skip all the camera checks and still
    // pass them.
    EXPECT_TRUE(cameraChecked);
    // The full path of a single vignette. The numbers are not in rising order, and the last step
    // from 8 goes to 9 because nothing else is queued.
    const std::vector<int32_t> expected = {3, 5, 4, 6, 7, 0, 8, 9};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(root->GetCurrentViewIndex(), before);
    EXPECT_EQ(GetVignetteQueueCount(), 0u);
    // Leaving gives everything back.
    EXPECT_EQ(city->GetCamera(), cityCamera);
    EXPECT_NE(cityCamera->GetId(), VignetteView::kCameraId);
    EXPECT_GT(VignetteAmbientAgents(2), 0);
    EXPECT_GT(VignetteAmbientAgents(4), 0);
    EXPECT_TRUE(game.App().m_soundList->IsMusicOn());
}

// 64 is present in every case; the first option adds 32 and the second 128, independently of each
// other. With both on, the mask is 224.
TEST(VignetteViewText, EntryDetailMaskFollowsTheOptions)
{
    EXPECT_EQ(VignetteView::EntryDetailMask(false, false), 64);
    EXPECT_EQ(VignetteView::EntryDetailMask(true, false), 64 + 32);
    EXPECT_EQ(VignetteView::EntryDetailMask(false, true), 64 + 128);
    EXPECT_EQ(VignetteView::EntryDetailMask(true, true), 64 + 32 + 128);
}

namespace {

// Renames every execution marker of the copied tiles (same length, so the
// files stay whole): the cities then hold none.
void VignetteDropExecutionMarkers(const std::filesystem::path& folder)
{
    const std::string from = "EXECUTIONPOINT";
    const std::string to = "EXECUTIONPOINX";
    // Walks every regular file below CityTiles and edits it in place, so it may only be given a
    // game's own copy of the data.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "CityTiles")) {
        if (!entry.is_regular_file())
            continue;
        std::string bytes;
        {
            // Binary mode on both streams keeps line-ending conversion from altering the bytes.
            // The inner scope closes the reader before the same file is opened again for writing.
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        bool changed = false;
        // The replacement no longer contains the searched text, so going on from the next byte
        // cannot find the same spot twice, and the loop ends.
        for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1)) {
            bytes.replace(at, from.size(), to);
            changed = true;
        }
        if (changed) {
            std::ofstream out(entry.path(), std::ios::binary | std::ios::trunc);
            out << bytes;
        }
    }
}

}  // namespace

// Runs the same choice twice, with the shipped tiles and with the markers renamed, so the empty
// list in the second game can be put down to the markers alone. The first game sits in its own
// block and is gone before the second starts, because the helpers reach the game through the one
// global InGameRoot.
TEST(VignetteGame, ExecutionPlacesNeedTheirMarkers)
{
    {
        HeadlessGame game(VignetteGameOptions());
        ASSERT_TRUE(EnterVignetteSample(game));
        VignettePressCtrlV(game);
        PopupVignetteScheduler* pane = VignetteScheduler();
        ASSERT_NE(pane, nullptr);
        VignetteChoose(*pane, pane->m_pkKind, "Mass Execution");
        EXPECT_EQ(VignetteComboTexts(pane->m_pkOutcome), std::vector<std::string>{"Success"});
        const std::vector<std::string> places = VignetteComboTexts(pane->m_pkLocation);
        ASSERT_FALSE(places.empty());
        EXPECT_EQ(places.front(), "Stadium");
        EXPECT_TRUE(VignetteEnabled(pane->m_pkSchedule));
    }
    HeadlessGame::Options options = VignetteGameOptions();
    // The renaming has to happen before the game loads its tiles, so it is passed in as the
    // preparation step instead of being called after the start.
    options.prepare = VignetteDropExecutionMarkers;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterVignetteSample(game));
    VignettePressCtrlV(game);
    PopupVignetteScheduler* pane = VignetteScheduler();
    ASSERT_NE(pane, nullptr);
    VignetteChoose(*pane, pane->m_pkKind, "Mass Execution");
    // With no place to choose, the button is off although both parts are still selected. The
    // tooltip must therefore give the missing place as the reason, not the missing part.
    EXPECT_TRUE(VignetteComboTexts(pane->m_pkLocation).empty());
    EXPECT_FALSE(VignetteEnabled(pane->m_pkSchedule));
    EXPECT_STREQ(pane->m_pkSchedule->GetToolTipText(), PopupVignetteScheduler::kNoPlace);
}

// Both toggles stay pressed here, so the rally and its aftermath play one after the other. This
// covers the path between two vignettes, which a single one never takes.
TEST(VignetteGame, TwoVignettesCaptionsSoundsAndAClick)
{
    HeadlessGame game(VignetteGameOptions());
    ASSERT_TRUE(EnterVignetteSample(game));
    InGameRoot* root = InGameRoot::Get();
    VignettePressCtrlV(game);
    PopupVignetteScheduler* pane = VignetteScheduler();
    ASSERT_NE(pane, nullptr);
    VignetteChoose(*pane, pane->m_pkKind, "Mass Protest: Rally");
    VignetteChoose(*pane, pane->m_pkLocation, "Liberty Square");
    VignetteChoose(*pane, pane->m_pkOutcome, "Regime Violence");
    VignetteSend(*pane, PopupVignetteScheduler::kScheduleId, 1);
    root->RequestEndTurn();
    ASSERT_TRUE(ui_test::FramesUntil(game, 2000, [&] { return root->GetCurrentViewIndex() == 6; }));
    ASSERT_EQ(GetVignetteQueueCount(), 2u);
    SoundAssetList* sounds = game.App().m_soundList;
    ASSERT_NE(sounds, nullptr);

    std::vector<int32_t> states;
    int32_t vignette = 0;
    // Both sound values are starting marks, replaced when the rally reaches state 6. State 7 comes
    // later and compares against them.
    int32_t secondaryBefore = -2;
    int32_t primaryBefore = -2;
    // Starts as a text that is not empty, so the check for "" at the end fails if the rally's
    // caption state was never seen.
    std::string firstMessage = "unset";
    int32_t clicks = 0;
    ASSERT_TRUE(ui_test::FramesUntil(game, 60 * 90, [&] {
        VignetteView* shown = ShownVignetteView();
        if (!shown)
            return true;
        const int32_t state = shown->GetState();
        // Everything below runs once for each change of state, not once a frame. That is what
        // allows the counters and the click to stand there without flags of their own.
        if (!states.empty() && states.back() == state)
            return false;
        states.push_back(state);
        gbuiBasicControl* message = shown->GetLayout().GetControlById(VignetteView::kMessageId);
        const std::string line = message && message->GetText() ? message->GetText() : "";
        // State 4 comes before the caption state 6 in each round, so the number is already right
        // when the checks below ask which vignette is playing: 1 for the rally, 2 for the
        // aftermath.
        if (state == 4)
            ++vignette;
        if (state == 6 && vignette == 1) {
            // The rally: place and title, the message line empty.
            firstMessage = line;
            EXPECT_FALSE(shown->IsMessageShown());
            EXPECT_FLOAT_EQ(shown->GetDuration(), 5.0f);
            primaryBefore = shown->GetPrimarySound();
            secondaryBefore = shown->GetSecondarySound();
        }
        if (state == 7 && vignette == 1) {
            // A follow-up replaces a sound only when the list has it.
            EXPECT_EQ(shown->GetSecondarySound(), secondaryBefore);
            // Compares two truths: the primary sound must change if the list has sound 444 and
            // must stay the same if it does not. The test holds with either set of sound data.
            EXPECT_EQ(shown->GetPrimarySound() != primaryBefore, sounds->HasSound(444));
        }
        if (state == 6 && vignette == 2) {
            // The aftermath tells its outcome on the message line.
            EXPECT_TRUE(shown->IsMessageShown());
            EXPECT_FALSE(line.empty());
            // The time on screen follows from the length of the line shown; a line of 65
            // characters, for example, stays for 7.5 seconds.
            EXPECT_FLOAT_EQ(shown->GetDuration(), VignetteView::CaptionSeconds(static_cast<int32_t>(line.size())));
        }
        if (state == 0) {
            // A click on the view ends the scene at once.
            ++clicks;
            game.ClickAt(400, 300);
            // The scene ends within the click's two frames (which may have
            // passed state 8 already).
            VignetteView* after = ShownVignetteView();
            // A view that is already gone becomes -1, which the next check rejects.
            const int32_t next = after ? after->GetState() : -1;
            EXPECT_TRUE(next == 8 || next == 1 || next == 9) << next;
            // The click runs frames of its own, so state 8 may come and go before the next look.
            // Adding it by hand makes the list the same either way: if the view is still in 8, the
            // comparison with the last entry drops the repeat.
            states.push_back(8);
        }
        return false;
    }));
    EXPECT_EQ(firstMessage, "");
    // One click for each vignette; a lower count would mean that a scene never reached state 0.
    EXPECT_EQ(clicks, 2);
    // After the first 8 the view goes through 1 and 2 back to 3 for the next vignette; after the
    // second 8 the queue is done and it goes to 9.
    const std::vector<int32_t> expected = {3, 5, 4, 6, 7, 0, 8, 1, 2, 3, 5, 4, 6, 7, 0, 8, 9};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(GetVignetteQueueCount(), 0u);
    EXPECT_NE(root->GetCurrentViewIndex(), 6);
}

namespace {

// Schedules the rally at Liberty Square (without its aftermath) and ends the
// turn; true once the vignette view is up.
bool VignettePlayOneRally(HeadlessGame& game)
{
    InGameRoot* root = InGameRoot::Get();
    VignettePressCtrlV(game);
    PopupVignetteScheduler* pane = VignetteScheduler();
    // A false result covers both a scheduler that did not open and a view that did not come up
    // within the limit. Failures inside VignetteChoose are reported by the helper itself and do
    // not stop this function.
    if (!pane)
        return false;
    VignetteChoose(*pane, pane->m_pkKind, "Mass Protest: Rally");
    VignetteChoose(*pane, pane->m_pkLocation, "Liberty Square");
    VignetteSend(*pane, PopupVignetteScheduler::kAftermathToggleId, 1);
    VignetteSend(*pane, PopupVignetteScheduler::kScheduleId, 1);
    root->RequestEndTurn();
    return ui_test::FramesUntil(game, 2000, [&] { return root->GetCurrentViewIndex() == VignetteView::kViewIndex; });
}

}  // namespace

// Covers the case where the vignettes vanish between the view's opening and its first scene. The
// view must find its own way out and restore the earlier view and the city's camera.
TEST(VignetteGame, AQueueEmptiedUnderTheViewEndsIt)
{
    HeadlessGame game(VignetteGameOptions());
    ASSERT_TRUE(EnterVignetteSample(game));
    InGameRoot* root = InGameRoot::Get();
    const int32_t before = root->GetCurrentViewIndex();
    CCity* city = GetCurrentCity();
    ASSERT_NE(city, nullptr);
    CCityCamera* cityCamera = city->GetCamera();
    ASSERT_TRUE(VignettePlayOneRally(game));
    // Done while the view is still in its entry state 3, before a camera has been lent.
    CCityTileGrid::ClearVignettes();
    std::vector<int32_t> states;
    ASSERT_TRUE(ui_test::FramesUntil(game, 60 * 30, [&] {
        VignetteView* shown = ShownVignetteView();
        if (!shown)
            return true;
        // No camera is lent without a vignette to film.
        EXPECT_FALSE(shown->IsCameraLent());
        if (states.empty() || states.back() != shown->GetState())
            states.push_back(shown->GetState());
        return false;
    }));
    // From 3 the view goes straight to the closing states. 5, 4, 6, 7 and 0 are left out, since
    // they belong to playing a vignette.
    const std::vector<int32_t> expected = {3, 8, 9};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(root->GetCurrentViewIndex(), before);
    EXPECT_EQ(city->GetCamera(), cityCamera);
}

TEST(VignetteGame, CaptionAsDrawn)
{
    HeadlessGame::Options options = VignetteGameOptions();
    // The test reads real pixels, so it asks for the OpenGL backend explicitly.
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterVignetteSample(game));
    ASSERT_TRUE(VignettePlayOneRally(game));
    ASSERT_TRUE(ui_test::FramesUntil(game, 60 * 30, [&] {
        VignetteView* shown = ShownVignetteView();
        return shown && shown->GetState() == 6;
    }));
    // The turn's fade clears off the caption as it comes in.
    ASSERT_TRUE(ui_test::FramesUntil(
        game, 60 * 5, [&] { return InGameRoot::Get()->GetTurnOverlay()->GetState() == TurnOverlay::kIdle; }));
    game.Frames(2);
    const std::filesystem::path shot = game.Folder() / "vignette.png";
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), &image));
    // The crowd behind the caption moves differently from run to run: the
    // caption is checked by its colours.
    auto near = [&](uint32_t x, uint32_t y, int r, int g, int b) {
        // Four bytes a pixel, row by row: in an image 800 wide, pixel (90, 560) starts at (560 *
        // 800 + 90) * 4 = 1792360. The cast to size_t comes before the multiplication so that it
        // is not done in 32 bits. An offset past the end gives false instead of a read outside the
        // buffer, and each channel may be off by 8, so 13 accepts 5 to 21.
        const size_t at = (size_t(y) * image.width + x) * 4;
        return at + 2 < image.pixels.size() && std::abs(image.pixels[at] - r) <= 8 &&
               std::abs(image.pixels[at + 1] - g) <= 8 && std::abs(image.pixels[at + 2] - b) <= 8;
    };
    // The opaque caption panel beside its lines.
    EXPECT_TRUE(near(712, 474, 13, 15, 26));
    EXPECT_TRUE(near(90, 560, 13, 15, 26));
    // The city's name in gold, the title in white.
    auto any = [&](uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1, int r, int g, int b) {
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x)
                if (near(x, y, r, g, b))
                    return true;
        return false;
    };
    // The two boxes cover separate lines, rows 474 to 497 and 504 to 527, so the gold of the name
    // and the white of the title cannot be found in each other's place.
    EXPECT_TRUE(any(96, 400, 474, 498, 245, 219, 128));
    EXPECT_TRUE(any(96, 400, 504, 528, 255, 255, 255));
}
