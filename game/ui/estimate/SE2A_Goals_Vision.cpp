/*
 * Shows the scenario's goals as fixed text and keeps the vision the player types. CreateLayout
 * fills the goals and asks for change events from the vision field, ShowPage loads the stored
 * vision, and OnCommand copies the field's text back into the current GameData on events from that
 * field.
 */
#include "SE2A_Goals_Vision.h"

#include "GameData.h"
#include "PaneHost.h"
#include "Scenario.h"
#include "gbuiBasicControl.h"

namespace {

GamePane* MakeGoalsVision(const PaneTableEntry&) { return new SE2A_Goals_Vision(); }

const bool g_goalsVisionRegistered = [] {
    PaneHostScreen::SetPaneMaker(SE2A_Goals_Vision::kPaneNumber, MakeGoalsVision);
    return true;
}();

}  // namespace

bool SE2A_Goals_Vision::CreateLayout()
{
    (void)g_goalsVisionRegistered;
    if (!LoadPage())
        return false;
    const GameData* game = GameData::GetCurrent();
    // Without a game or a scenario the field is set to empty text.
    SetEditText(Control(kGoalsId), game && game->pScenario ? game->pScenario->Goals : std::string());
    // The goals are the scenario's; the vision is the player's.
    MakeReadOnly(Control(kGoalsId));
    ReportEveryChange(Control(kVisionId));
    return Show();
}

void SE2A_Goals_Vision::ShowPage()
{
    if (const GameData* game = GameData::GetCurrent())
        SetEditText(Control(kVisionId), game->VisionOfTomorrow);
}

bool SE2A_Goals_Vision::OnCommand(const gbuiEvent& event)
{
    PlayClick(event.m_code);
    GameData* game = GameData::GetCurrent();
    // The goals and the vision stay writable after the first day.
    if (game && event.m_controlId == kVisionId)
        game->VisionOfTomorrow = TextOf(Control(kVisionId));
    return true;
}
