// An in-game root on the virtual clock over a scratch copy of the layouts,
// with services that hold the player's options: the HUD panes as the game
// shows them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CMessageSystem.h"
#include "GameData.h"
#include "GameOptions.h"
#include "InGameRoot.h"
#include "NiApplication.h"
#include "PaneHost.h"
#include "TooltipLayer.h"
#include "gbuiBasicControl.h"
#include "gbuiEvent.h"
#include "platform/win32/Clock.h"
#include "tests/game/ui/FakeGameServices.h"
#include "tests/game/ui/GameDataFolder.h"

// Sets up the game state that HUD tests run against and takes it down again. The fixture makes its
// own GameData the current game, and Enter then builds the root through which Host and Control
// reach the panes. HudServices hands out its own options and RecordingTooltip registers itself as
// the tooltip layer, so a test can set the one and read the other directly. Enter has to come
// before Host or Control, because root is null until then.
class HudServices : public FakeGameServices {
public:
    GameOptions* GetOptions() override { return &options; }
    GameOptions options{nullptr};
};

// Keeps the texts the panes show instead of drawing them.
class RecordingTooltip : public TooltipLayer {
public:
    RecordingTooltip() { SetPaneTooltipLayer(this); }
    ~RecordingTooltip() override { SetPaneTooltipLayer(nullptr); }
    void ShowTooltip(float, float, const char* text) override
    {
        // A null text is kept as an empty string, since a std::string cannot be assigned from
        // null.
        shown = text ? text : "";
        hidden = false;
    }
    void ShowNotice(float, float, const char* text) override
    {
        shown = text ? text : "";
        hidden = false;
        // Notices and tooltips share the same shown text, so only this count tells a notice from a
        // tooltip.
        ++notices;
    }
    void SetPosition(float, float) override { ++moves; }
    void Hide() override { hidden = true; }
    int notices = 0;
    std::string shown;
    int moves = 0;
    bool hidden = true;
};

class HudGameTest : public ::testing::Test {
protected:
    HudGameTest() : scopedClock(&clock)
    {
        // The frame time is static and outlives the fixture, so the destructor sets it back to
        // zero.
        NiApplication::CurrentFrameTime = 100.0f;
        game->StartDate = sDate(14, 3, 2011);
        game->CurrentDate = game->StartDate;
        game->Messages = new CMessageSystem();
        GameData::SetCurrent(game.get());
    }
    ~HudGameTest() override
    {
        // Root is still null in a test that never entered. Leaving comes before the current game
        // is cleared, so the panes close with their game in place.
        if (root)
            root->Leave();
        GameData::SetCurrent(nullptr);
        NiApplication::CurrentFrameTime = 0.0f;
    }
    void Enter()
    {
        root = CreateInGameRoot();
        // A failed assertion returns from this helper only, and the calling test goes on.
        ASSERT_TRUE(root->Enter());
    }
    PaneHostScreen& Host() { return *root->GetPaneHost(); }
    gbuiBasicControl* Control(int32_t pane, int32_t id)
    {
        GamePane* p = Host().GetPaneByNumber(pane);
        return p ? p->GetLayout().GetControlById(id) : nullptr;
    }
    static gbuiEvent Event(int32_t code, int32_t id)
    {
        gbuiEvent event;
        event.m_code = code;
        event.m_controlId = id;
        return event;
    }

    // The clock is declared before scopedClock, which takes its address in the constructor and is
    // destroyed first.
    platform::VirtualClock clock;
    platform::ScopedClock scopedClock;
    HudServices services;
    RecordingTooltip tooltip;
    std::unique_ptr<GameData> game = std::make_unique<GameData>();
    ScopedGameDataFolder folder;
    InGameRoot* root = nullptr;
};
