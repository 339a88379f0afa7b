// The tooltip on the virtual clock: the second's wait from the last hide,
// placement beside the cursor and on screen, and no tooltip while the
// end-of-turn overlay is busy.
#include <gtest/gtest.h>

#include <memory>

#include "tests/game/ui/FakeGameServices.h"
#include "GameData.h"
#include "InGameRoot.h"
#include "NiApplication.h"
#include "NiSystem.h"
#include "TooltipLayer.h"
#include "TurnOverlay.h"
#include "gbuiBasicControl.h"
#include "gbuiScreenMetrics.h"
#include "platform/win32/Clock.h"
#include "tests/game/ui/GameDataFolder.h"

namespace {

class TooltipLayerTest : public ::testing::Test {
protected:
    TooltipLayerTest() : scopedClock(&clock)
    {
        ResetElapsedSeconds();
        QueryElapsedSeconds();
        tooltip = std::make_unique<TooltipLayer>();
        EXPECT_TRUE(tooltip->Create());
    }
    ~TooltipLayerTest() override
    {
        tooltip.reset();
        ResetElapsedSeconds();
    }
    void Advance(int64_t ms) { clock.AdvanceMilliseconds(ms); }
    float Left() const
    {
        float x, y, z;
        tooltip->GetTooltipControl()->GetPosition(x, y, z);
        return x;
    }
    float Top() const
    {
        float x, y, z;
        tooltip->GetTooltipControl()->GetPosition(x, y, z);
        return y;
    }

    platform::VirtualClock clock;
    platform::ScopedClock scopedClock;
    ScopedGameDataFolder folder;
    std::unique_ptr<TooltipLayer> tooltip;
};

}  // namespace

TEST_F(TooltipLayerTest, ShowsAtOnceAfterALongRestAndHidingClearsIt)
{
    Advance(5000);
    tooltip->ShowTooltip(300.0f, 300.0f, "Advance the calendar");
    EXPECT_FALSE(tooltip->IsHidden());
    EXPECT_STREQ(tooltip->GetTooltipControl()->GetText(), "Advance the calendar");
    tooltip->Hide();
    EXPECT_TRUE(tooltip->IsHidden());
    EXPECT_STREQ(tooltip->GetTooltipControl()->GetText(), "");
}

TEST_F(TooltipLayerTest, TheNextTooltipWaitsASecondFromTheLastHide)
{
    Advance(5000);
    tooltip->Hide();
    Advance(500);
    tooltip->ShowTooltip(300.0f, 300.0f, "Next control");
    EXPECT_TRUE(tooltip->IsHidden());
    Advance(500);
    tooltip->SetPosition(301.0f, 300.0f);  // exactly one second: not yet
    EXPECT_TRUE(tooltip->IsHidden());
    Advance(10);
    tooltip->SetPosition(302.0f, 300.0f);
    EXPECT_FALSE(tooltip->IsHidden());
    // A restart before the hover begins makes the full second count again.
    tooltip->Hide();
    Advance(3000);
    tooltip->RestartTimer();
    tooltip->ShowTooltip(300.0f, 300.0f, "Waits");
    EXPECT_TRUE(tooltip->IsHidden());
}

TEST_F(TooltipLayerTest, AnEmptyTextStaysHidden)
{
    Advance(5000);
    tooltip->ShowTooltip(300.0f, 300.0f, "");
    EXPECT_TRUE(tooltip->IsHidden());
}

TEST_F(TooltipLayerTest, ThePlacementKeepsTheBoxOnScreen)
{
    const float W = gbuiScreenMetrics::Get()->width;
    gbuiBasicControl* box = tooltip->GetTooltipControl();
    box->SetWidth(150.0f);
    box->SetHeight(24.0f);
    struct Case {
        float x, y;
        float left, top;
    };
    const Case cases[] = {
        {300.0f, 300.0f, 305.0f, 271.0f},           // right of the cursor, above it
        {W - 10.0f, 300.0f, W - 157.0f, 271.0f},    // left of the cursor near the right edge
        {1.0f, 10.0f, 6.0f, 2.0f},                  // never above the screen
        {100.0f, 5000.0f, 105.0f, 768.0f - 26.0f},  // never below it
    };
    for (const Case& c : cases) {
        tooltip->SetPosition(c.x, c.y);
        EXPECT_FLOAT_EQ(Left(), c.left) << c.x;
        EXPECT_FLOAT_EQ(Top(), c.top) << c.y;
    }
}

TEST_F(TooltipLayerTest, NoTooltipWhileTheTurnOverlayIsBusy)
{
    FakeGameServices services;
    auto game = std::make_unique<GameData>();
    GameData::SetCurrent(game.get());
    InGameRoot* root = CreateInGameRoot();
    ASSERT_TRUE(root->Enter());
    Advance(5000);
    tooltip->ShowTooltip(300.0f, 300.0f, "Shown");
    ASSERT_FALSE(tooltip->IsHidden());
    root->RequestEndTurn();
    root->Update();
    ASSERT_EQ(root->GetTurnOverlay()->GetState(), 0);
    // The next move hides it, and none shows while the overlay is busy.
    tooltip->SetPosition(310.0f, 300.0f);
    EXPECT_TRUE(tooltip->IsHidden());
    Advance(5000);
    tooltip->ShowTooltip(300.0f, 300.0f, "Busy");
    EXPECT_TRUE(tooltip->IsHidden());
    root->Leave();
    GameData::SetCurrent(nullptr);
}
