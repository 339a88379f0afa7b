// The in-game root: the screen that is current while a game is played. It
// holds the pane host and the turn overlay as its parts and owns the eight
// views, runs the end of a turn day by day behind the overlay with its
// autosave and stop rules, draws the in-game frame and handles the in-game
// keys (the debug keys in debug mode).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "GameScreens.h"
#include "ScreenPart.h"

class AppTimer;
class CCity;
class PaneHostScreen;
class TurnOverlay;

class InGameRoot : public InGameScreen {
public:
    // View indices.
    static constexpr int32_t kViewCount = 8;
    static constexpr int32_t kCityView = 0;
    static constexpr int32_t kNationalMapView = 1;
    static constexpr int32_t kEstimateView = 3;
    static constexpr int32_t kVignetteView = 6;
    static constexpr int32_t kEvaluationView = 7;
    // m_pendingAction: show the evaluation view at the next frame.
    static constexpr int32_t kShowEvaluation = 4;
    static constexpr const char* kAutosaveName = "CurrentSave.sav";

    // The one root; null outside a game.
    static InGameRoot* Get();
    // A view class registers its maker before main; an index without one,
    // or whose maker makes nothing, gets a placeholder naming the view.
    using ViewMaker = GameView* (*)();
    static void SetViewMaker(int32_t index, ViewMaker maker);
    // Shows a failed save's cause where the player looks (the save
    // pop-ups register it); without one the error pane tells it.
    using SaveFailureShower = void (*)(const std::string& text);
    static void SetSaveFailureShower(SaveFailureShower shower);

    // On the loading thread: starts the game (its result is kept), then
    // builds the views, the pane host and the turn overlay. Loads no layout.
    InGameRoot();
    // Unloads the cities, deletes the views and empties the game.
    ~InGameRoot() override;
    InGameRoot(const InGameRoot&) = delete;
    InGameRoot& operator=(const InGameRoot&) = delete;

    // Whether the game started; a root whose start failed is torn down
    // without being entered.
    bool StartSucceeded() const { return m_startSucceeded; }

    // --- Enter, frame and leave (InGameRoot.cpp)
    // The pane factory, the overlay, the city view built once, then the saved
    // view (a new game: the strategic estimate), and the frame timer.
    bool CreatePanes();
    // Removes the current view and every part; the screen's Leave then
    // deletes the root.
    int32_t TearDown();
    // The frame's clock, the day loop and the parts' updates.
    void Update();
    void Render() override;
    void RenderScene();

    // --- Views
    // Shows view `index` (-1: none). Unforced, the current view again does
    // nothing.
    void SwitchView(int32_t index, bool force);
    // The current view's index, kept in the game state (-1: none).
    int32_t GetCurrentViewIndex() const;
    int32_t GetPreviousView() const { return m_previousView; }
    GameView* GetViewAt(int32_t index) const;
    // Makes the city current and keeps its index in the game state.
    void SelectCity(CCity* city);

    // --- The end of a turn (InGameRootTurn.cpp)
    // Only while no turn runs and the overlay is idle.
    void RequestEndTurn();
    void SetDaysToAdvance(int32_t days) { m_daysToAdvance = days; }
    int32_t GetDaysToAdvance() const { return m_daysToAdvance; }
    bool IsAdvancing() const { return m_advancing; }
    bool IsEndTurnRequested() const { return m_endTurnRequested; }
    int32_t GetDaysAdvanced() const { return m_daysAdvanced; }
    int32_t GetPendingAction() const { return m_pendingAction; }
    bool IsTurnOverlayBusy() const;
    bool IsTurnOverlayFadingOut() const;
    void PauseTimer();
    void ResumeTimer();

    // --- Keys (InGameRootKeys.cpp)
    bool OnKeyDown(WPARAM virtualKey, LPARAM keyData) override;
    // Arrows pan the current city's camera; Page Up and Page Down move the
    // city view's zoom bar by 6 and the zoom with it. False without a city
    // camera or the city view.
    bool MoveCityCamera(WPARAM key);
    static constexpr int32_t kCityZoomBarId = 10;

    PaneHostScreen* GetPaneHost() const { return m_paneHost; }
    TurnOverlay* GetTurnOverlay() const { return m_turnOverlay; }
    int32_t GetOpenModalCount() const { return m_openModalCount; }
    bool IsDebugPanelShown() const { return m_showDebugPanel; }
    float GetFrameDelta() const { return m_frameDelta; }

private:
    void SetCurrentViewIndex(int32_t index);
    // One day of the turn; false once the turn has stopped.
    void AdvanceOneDay();
    void EndAdvance();
    bool OnDebugKey(WPARAM key, bool ctrl, bool* handled);

    bool m_showDebugPanel = false;
    int32_t m_openModalCount = 0;
    int32_t m_previousView = -1;
    // Without a game state the current view's index lives here.
    int32_t m_viewWithoutGame = -1;
    std::array<GameView*, kViewCount> m_views{};
    PaneHostScreen* m_paneHost = nullptr;
    TurnOverlay* m_turnOverlay = nullptr;
    bool m_endTurnRequested = false;
    int32_t m_daysToAdvance = 1;
    int32_t m_pendingAction = 0;
    bool m_advancing = false;
    int32_t m_daysAdvanced = 0;
    AppTimer* m_timer = nullptr;
    float m_frameDelta = 0.0f;
    float m_lastTime = 0.0f;
    bool m_startSucceeded = false;
    // The host and the overlay became parts (Enter ran).
    bool m_partsAdded = false;
};

// Constructs the root when none exists (on the loading thread) and answers
// it.
InGameRoot* CreateInGameRoot();
// The game's pane host: the root's while a game runs, else the current one
// (a screen test's own host).
PaneHostScreen* CurrentPaneHost();
