// A fixture for the front end's screens without the application: the
// shipped layouts in a scratch game folder, a game state, the fake services
// and events handed to the current screen's pane.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "FrameEnd.h"
#include "GameData.h"
#include "GameScreens.h"
#include "InGameRoot.h"
#include "ScreenPart.h"
#include "platform/win32/Clock.h"
#include "tests/game/ui/FakeGameServices.h"
#include "tests/game/ui/GameDataFolder.h"

class FrontEndScreenTest : public ::testing::Test {
protected:
    FrontEndScreenTest() : scopedClock(&clock) { GameData::SetCurrent(game.get()); }
    ~FrontEndScreenTest() override
    {
        if (services.current)
            services.SetCurrentScreen(nullptr);
        RunFrameEndDeletes();
        if (InGameRoot* root = InGameRoot::Get())
            delete root;
        GameData::SetCurrent(nullptr);
    }
    // Makes the screen current; false when its Enter refused (it is then
    // deleted).
    bool Enter(AppScreen* screen)
    {
        if (services.SetCurrentScreen(screen))
            return true;
        delete screen;
        return false;
    }
    // The current screen's pane as that type, or null.
    template <class Pane>
    Pane* Current() const
    {
        auto* screen = dynamic_cast<FrontEndScreen*>(services.current);
        return screen ? dynamic_cast<Pane*>(screen->GetPane()) : nullptr;
    }
    // One event to the current screen's pane, as the toolkit's pass hands it
    // (screens left in it go at the end).
    void Send(int32_t code, int32_t id)
    {
        auto* screen = dynamic_cast<FrontEndScreen*>(services.current);
        ASSERT_NE(screen, nullptr);
        SendTo(*screen->GetPane(), code, id);
    }
    static void SendTo(GamePane& pane, int32_t code, int32_t id)
    {
        pane.GetLayout().GetEventQueue().PushEvent(code, nullptr, id, 0, 0);
        {
            DispatchScope scope;
            pane.DispatchEvents();
            pane.GetLayout().GetEventQueue().Clear();
        }
        RunFrameEndDeletes();
    }

    platform::VirtualClock clock;
    platform::ScopedClock scopedClock;
    FakeGameServices services;
    std::unique_ptr<GameData> game = std::make_unique<GameData>();
    ScopedGameDataFolder folder;
};
