// The end of a turn: one day per frame behind the turn overlay, the
// autosave, the stop rules, and the parts' updates around it.
#include <string>

#include "AppTimer.h"
#include "CCityTileGrid.h"
#include "CMessageSystem.h"
#include "CityVignetteQueue.h"
#include "ErrorReporter.h"
#include "GameData.h"
#include "InGameRoot.h"
#include "GameServices.h"
#include "TurnOverlay.h"

namespace {

bool VignetteQueueEmpty() { return GetVignetteQueueCount() == 0; }

InGameRoot::SaveFailureShower g_saveFailureShower = nullptr;

}  // namespace

void InGameRoot::SetSaveFailureShower(SaveFailureShower shower) { g_saveFailureShower = shower; }

// Only sets a flag; the next Update starts the turn. A request made while days are advancing,
// without an overlay, or before the overlay is idle again is dropped, not kept for later.
void InGameRoot::RequestEndTurn()
{
    if (!m_advancing && m_turnOverlay && m_turnOverlay->GetState() == TurnOverlay::kIdle)
        m_endTurnRequested = true;
}

bool InGameRoot::IsTurnOverlayBusy() const { return m_turnOverlay && m_turnOverlay->GetState() < 5; }

bool InGameRoot::IsTurnOverlayFadingOut() const { return m_turnOverlay && m_turnOverlay->GetState() == 5; }

void InGameRoot::PauseTimer()
{
    if (m_timer)
        m_timer->Pause();
}

void InGameRoot::ResumeTimer()
{
    if (m_timer)
        m_timer->Resume();
}

void InGameRoot::Update()
{
    const float now = m_timer ? m_timer->GetElapsed() : 0.0f;
    m_frameDelta = now - m_lastTime;
    m_lastTime = now;

    if (m_endTurnRequested) {
        m_advancing = true;
        if (m_turnOverlay)
            m_turnOverlay->StartTurn();
        CCityTileGrid::PurgeFinishedVignettes();
        m_daysAdvanced = 0;
        m_endTurnRequested = false;
    }
    // Read after StartTurn, so a state it has just set already counts in this frame.
    const int32_t overlayState = m_turnOverlay ? m_turnOverlay->GetState() : TurnOverlay::kIdle;
    if (m_advancing && overlayState != 0)
        AdvanceOneDay();

    // Through state 4 the overlay takes the whole update and the view part gets none; from 5 on,
    // or without an overlay, the view part is updated.
    if (m_turnOverlay && m_turnOverlay->GetState() <= 4)
        m_turnOverlay->Update();
    else
        // The view part's own walk: its Update is this one.
        GetView()->GameView::Update();
}

void InGameRoot::AdvanceOneDay()
{
    GameData* game = GameData::GetCurrent();
    // The limit is tested before a day is run, so the turn closes one call after its last day:
    // with m_daysToAdvance at 7, calls one to seven each run a day and the eighth only ends the
    // advance.
    if (m_daysAdvanced >= m_daysToAdvance || !game) {
        m_advancing = false;
    } else {
        const int32_t result = game->AdvanceDay();
        GameServices* services = GetGameServices();
        const int32_t period = services ? services->GetAutosaveDays() : 0;
        std::string why;
        // The test for a positive period also keeps the remainder from dividing by zero. With a
        // period of 30, a DayCount of 60 saves and 61 does not; SaveGame stands last so that it
        // runs only on a due day.
        if (services && period > 0 && game->DayCount % period == 0 && !services->SaveGame(kAutosaveName, &why)) {
            // The turn goes on; the player learns the last autosave is older,
            // and why.
            const std::string text = why.empty() ? std::string("Autosave failed") : "Autosave failed: " + why;
            if (g_saveFailureShower) {
                ErrorReporter::Instance()->Report(text.c_str(), "Autosave", ErrorReporter::kLogOnly, 0, 0);
                g_saveFailureShower(text);
            } else {
                ErrorReporter::Instance()->Report(text.c_str(), "Autosave", ErrorReporter::kErrorPopup, 0, 0);
            }
        }
        if (result == 1) {
            m_daysAdvanced += 1;
            m_pendingAction = kShowEvaluation;
            m_advancing = false;
        } else {
            CCityTileGrid::StepRunningVignettes();
            // A vignette still queued after this step stops the turn; an urgent message or the
            // game's end stops it below even when the queue is empty.
            m_advancing = VignetteQueueEmpty();
            const bool urgent = game->Messages && game->Messages->UrgentMessageWaiting;
            if (m_advancing && (urgent || game->bGameEnd))
                m_advancing = false;
            m_daysAdvanced += 1;
        }
    }
    if (!m_advancing)
        EndAdvance();
}

void InGameRoot::EndAdvance()
{
    if (m_turnOverlay)
        m_turnOverlay->SetAdvanceFinished();
    // A pending action takes precedence over the vignette view. The switch comes before the
    // OnTurnEnded calls.
    if (!VignetteQueueEmpty() && m_pendingAction == 0)
        SwitchView(kVignetteView, false);
    for (GameView* view : m_views) {
        if (view)
            view->OnTurnEnded();
    }
    GetView()->OnTurnEnded();
}
