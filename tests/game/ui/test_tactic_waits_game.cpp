// A wait set in the tactic selector, for a tactic the alliance needs 3 days
// to agree on, in a running Sample game: the selector's dates, the strip's,
// the queue's and the day the tactic really begins are one plan, and the
// wait runs alongside the agreement, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "CTacticUnderConstruction.h"
#include "Character.h"
#include "FixedInfoPanel.h"
#include "GameData.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "ScenarioSelector.h"
#include "Tactic.h"
#include "TacticAssembly.h"
#include "TacticSelectorLayout.h"
#include "TacticsQueue.h"
#include "TextFit.h"
#include "UiTestSupport.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiTreeItem.h"
#include "sDate.h"

namespace tactic_waits {

using fakes::HeadlessGame;

// The estimate the game opens on, and its close button.
constexpr int32_t kEstimatePane = 49;
constexpr int32_t kEstimateClose = 135;

bool EnterSample(HeadlessGame& game)
{
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

void Send(GamePane& pane, int32_t id, int32_t code)
{
    gbuiEvent event;
    event.m_code = code;
    event.m_controlId = id;
    pane.OnCommand(event);
}

std::string TextOf(GamePane& pane, int32_t id)
{
    gbuiBasicControl* control = pane.GetLayout().GetControlById(id);
    return control && control->GetText() ? control->GetText() : "";
}

// The tactic's row chosen in the selector's tree, as a click tells it.
void SelectTactic(TacticSelectorLayout& selector, const std::string& name)
{
    gbuiSimpleTreeControl* tree = selector.GetTree() ? selector.GetTree()->GetInternalTree() : nullptr;
    ASSERT_NE(tree, nullptr);
    gbuiTreeItem* found = nullptr;
    tree->ForEachItem([&](gbuiTreeItem* item) {
        item->m_state &= ~GBUI_STATE_SELECTED;
        if (!found && name == WholeText(*item))
            found = item;
    });
    ASSERT_NE(found, nullptr) << name;
    found->SetState(found->m_state | GBUI_STATE_SELECTED, true);
    Send(selector, TacticSelectorLayout::kTreeId, 25);
}

std::string Dated(const GameData& data, int32_t day)
{
    sDate date = data.StartDate;
    date.AddDays(day);
    return FixedInfoPanel::FormatDate(date);
}

// Waits 0 to 6 for Mira's Petition to someone of another side, which her
// alliance needs 3 days to agree on, nothing ahead of it. Each wait's tactic is planned by
// the selector, shown by the strip, queued and then counted down day by
// day by Mira's daily update: it begins on the day all of them show, never
// earlier than with no wait, and a day later for each day of wait past the
// third.
TEST(TacticWaits, AWaitCountsOnceInTheSelectorTheStripTheQueueAndTheDay)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    Send(*host->GetPaneByNumber(kEstimatePane), kEstimateClose, 1);
    game.Frames(2);
    auto& assembly = dynamic_cast<TacticAssembly&>(*host->GetPaneByNumber(TacticAssembly::kPaneNumber));
    Character* mira = data->FindCharacter("Mira Solvane");
    ASSERT_NE(mira, nullptr);
    ASSERT_EQ(mira->CurrentTactic, nullptr);
    ASSERT_NE(mira->Allegiance, nullptr);
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    // Someone of another side, whom she may petition.
    Character* target = nullptr;
    for (Character* c : data->Characters) {
        if (!target && c && c->Allegiance && c->Allegiance != mira->Allegiance && c->IsActive())
            target = c;
    }
    ASSERT_NE(target, nullptr);
    const int32_t today = data->DayCount;
    const int32_t money = mira->Allegiance->Resources_Money;
    const int32_t people = mira->Allegiance->Resources_Manpower;

    int32_t firstStart = 0;
    for (int32_t wait = 0; wait <= 6; ++wait) {
        SCOPED_TRACE("wait " + std::to_string(wait));
        while (!mira->TacticQueue.empty()) {
            delete mira->TacticQueue.back();
            mira->TacticQueue.pop_back();
        }
        record.Reset();
        record.selectedCharacter = mira;
        record.targetCharacter = target;
        ASSERT_TRUE(host->ShowPane(true, TacticSelectorLayout::kPaneNumber));
        auto& selector =
            dynamic_cast<TacticSelectorLayout&>(*host->GetPaneByNumber(TacticSelectorLayout::kPaneNumber));
        SelectTactic(selector, "Petition");
        ASSERT_EQ(selector.persuasionDays, 3);
        ASSERT_EQ(TextOf(selector, TacticSelectorLayout::kPersuasionId), "- We need 3 days to agree on this tactic.");
        for (int32_t i = 0; i < wait; ++i)
            Send(selector, TacticSelectorLayout::kDelayPlusId, 1);
        ASSERT_EQ(selector.delayDays, wait);
        const int32_t prep = selector.prepDays;
        const std::string waitLine = TextOf(selector, TacticSelectorLayout::kDelayDateId);
        const std::string prepLine = TextOf(selector, TacticSelectorLayout::kPrepDateId);
        const std::string execLine = TextOf(selector, TacticSelectorLayout::kExecDateId);
        Send(selector, TacticSelectorLayout::kOkId, 1);
        ASSERT_FALSE(host->IsPaneShown(TacticSelectorLayout::kPaneNumber));
        const std::string stripText = WholeText(*assembly.GetLayout().GetControlById(TacticAssembly::kTacticId));
        assembly.UpdateAt(0.0);
        Send(assembly, TacticAssembly::kSubmitId, 1);
        ASSERT_EQ(mira->TacticQueue.size(), 1u);
        Tactic* queued = mira->TacticQueue.back();
        const int32_t start = queued->StartingDay;
        const int32_t end = queued->EndingDay;

        // One plan: the selector's three dates, the strip's and the queue's.
        EXPECT_EQ(waitLine, std::string(wait == 1 ? "more day" : "more days") + " (thru " + Dated(*data, start) + ").");
        EXPECT_EQ(prepLine, std::string(prep == 1 ? "day" : "days") + " (thru " + Dated(*data, start + prep) + ").");
        EXPECT_EQ(execLine, "(thru " + Dated(*data, end) + ").");
        sDate last = data->StartDate;
        last.AddDays(end);
        char strip[64];
        std::snprintf(strip, sizeof strip, "\n\n %d %s %02d", last.day, sDate::GetMonthName(last.month).c_str(),
                      last.year % 100);
        ASSERT_NE(stripText.rfind("\n\n "), std::string::npos) << stripText;
        EXPECT_EQ(stripText.substr(stripText.rfind("\n\n ")), strip) << stripText;
        sDate first = data->StartDate;
        first.AddDays(start);
        EXPECT_EQ(TacticsQueue::FormatDates(*data, *queued), first.Format() + " - " + last.Format());

        // The wait runs alongside the 3 days to agree.
        if (wait == 0)
            firstStart = start;
        EXPECT_GE(start, firstStart);
        EXPECT_EQ(start, firstStart + std::max(0, wait - 3));

        // Mira's days, one by one: the tactic begins on the day planned.
        int32_t began = 0;
        for (int32_t day = today + 1; day <= today + 20 && !began; ++day) {
            data->DayCount = day;
            mira->DailyUpdate();
            if (mira->CurrentTactic == queued && queued->DateStarted != 0)
                began = queued->DateStarted;
        }
        EXPECT_EQ(began, start);
        // Put back for the next wait: the day, the alliance's means, and the
        // tactic among the finished ones.
        data->DayCount = today;
        mira->Allegiance->Resources_Money = money;
        mira->Allegiance->Resources_Manpower = people;
        if (mira->CurrentTactic) {
            mira->CompletedTactics.push_back(mira->CurrentTactic);
            mira->CurrentTactic = nullptr;
        }
    }
    record.Reset();
}

}  // namespace tactic_waits
