// The tactic screens in a running Sample game on a copy of the shipped
// data: the target selector's tree, its choice and its edge cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Building.h"
#include "CTacticUnderConstruction.h"
#include "Character.h"
#include "GameData.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "Neighborhood.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "ScenarioSelector.h"
#include "Tactic.h"
#include "TargetDescriptionPanes.h"
#include "TacticScreenText.h"
#include "TacticSelectorLayout.h"
#include "TargetSelectorLayout.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiTreeItem.h"

namespace {

template <class Test>
bool TacticFramesUntil(HeadlessGame& game, int limit, Test test)
{
    for (int i = 0; i < limit; ++i) {
        if (test())
            return true;
        if (!game.Frames(1))
            break;
    }
    return test();
}

HeadlessGame::Options TacticGameOptions()
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    return options;
}

bool EnterTacticSample(HeadlessGame& game)
{
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           TacticFramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

gbuiSimpleTreeControl* InnerTree(TargetSelectorLayout& selector)
{
    return selector.GetTree() ? selector.GetTree()->GetInternalTree() : nullptr;
}

std::vector<std::string> TextsAtDepth(gbuiSimpleTreeControl& tree, int32_t depth)
{
    std::vector<std::string> texts;
    tree.ForEachItem([&](gbuiTreeItem* item) {
        if (item->m_indentationLevel == depth)
            texts.emplace_back(item->GetText() ? item->GetText() : "");
    });
    return texts;
}

gbuiTreeItem* ItemNamed(gbuiSimpleTreeControl& tree, const std::string& name)
{
    gbuiTreeItem* found = nullptr;
    tree.ForEachItem([&](gbuiTreeItem* item) {
        if (!found && item->GetText() && name == item->GetText())
            found = item;
    });
    return found;
}

template <class Selector>
void SelectItem(Selector& selector, const std::string& name, int32_t code, int32_t treeId)
{
    gbuiSimpleTreeControl* tree = selector.GetTree() ? selector.GetTree()->GetInternalTree() : nullptr;
    ASSERT_NE(tree, nullptr);
    tree->ForEachItem([](gbuiTreeItem* item) { item->m_state &= ~GBUI_STATE_SELECTED; });
    gbuiTreeItem* item = ItemNamed(*tree, name);
    ASSERT_NE(item, nullptr) << name;
    item->SetState(item->m_state | GBUI_STATE_SELECTED, true);
    gbuiEvent event;
    event.m_code = code;
    event.m_controlId = treeId;
    selector.OnCommand(event);
}

// Selects one item as a click would and tells the selector.
void SelectTarget(TargetSelectorLayout& selector, const std::string& name, int32_t code = 25)
{
    SelectItem(selector, name, code, TargetSelectorLayout::kTreeId);
}

void SelectTactic(TacticSelectorLayout& selector, const std::string& name, int32_t code = 25)
{
    SelectItem(selector, name, code, TacticSelectorLayout::kTreeId);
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

void Press(GamePane& pane, int32_t id)
{
    gbuiEvent event;
    event.m_code = 1;
    event.m_controlId = id;
    pane.OnCommand(event);
}

bool Disabled(GamePane& pane, int32_t id)
{
    gbuiBasicControl* control = pane.GetLayout().GetControlById(id);
    return !control || (control->m_state & GBUI_STATE_DISABLED) != 0;
}

// Keeps a prototype's target flags for one test and puts them back.
struct FlagsKept {
    explicit FlagsKept(Tactic* t)
        : tactic(t),
          saved{t->bTargetsCharacter, t->bTargetsGroup,        t->bTargetsAlliance, t->bTargetsBuilding,
                t->bTargetsRegion,    t->bTargetsNeighborhood, t->bTargetsCity}
    {
    }
    ~FlagsKept()
    {
        bool* flags[] = {&tactic->bTargetsCharacter, &tactic->bTargetsGroup,  &tactic->bTargetsAlliance,
                         &tactic->bTargetsBuilding,  &tactic->bTargetsRegion, &tactic->bTargetsNeighborhood,
                         &tactic->bTargetsCity};
        for (int i = 0; i < 7; ++i)
            *flags[i] = saved[i];
    }
    void Only(bool alliance)
    {
        tactic->bTargetsCharacter = tactic->bTargetsGroup = tactic->bTargetsBuilding = false;
        tactic->bTargetsRegion = tactic->bTargetsNeighborhood = tactic->bTargetsCity = false;
        tactic->bTargetsAlliance = alliance;
    }
    Tactic* tactic;
    bool saved[7];
};

}  // namespace

TEST(TacticsGame, TargetSelectorOffersChoosesAndCancels)
{
    HeadlessGame game(TacticGameOptions());
    ASSERT_TRUE(EnterTacticSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    record.Reset();

    // No tactic yet: all eight kinds, every object, untested.
    ASSERT_TRUE(host->ShowPane(true, TargetSelectorLayout::kPaneNumber));
    auto& selector = dynamic_cast<TargetSelectorLayout&>(*host->GetPaneByNumber(TargetSelectorLayout::kPaneNumber));
    gbuiSimpleTreeControl* tree = InnerTree(selector);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(TextsAtDepth(*tree, 0), (std::vector<std::string>{"Geographic", "Societal"}));
    EXPECT_EQ(TextsAtDepth(*tree, 1),
              (std::vector<std::string>{"Region", "City", "Neighborhood", "Building", "National Map Feature",
                                        "Alliance", "Group", "Character"}));
    EXPECT_EQ(TextsAtDepth(*tree, 2).size(), data->Regions.size() + data->Cities.size() + data->Neighborhoods.size() +
                                                 data->Buildings.size() + data->MapFeatures.size() +
                                                 data->PoliticalOrgs.size() + data->Groups.size() +
                                                 data->Characters.size());
    EXPECT_TRUE(Disabled(selector, TargetSelectorLayout::kInfoId));
    selector.Update();
    EXPECT_TRUE(Disabled(selector, TargetSelectorLayout::kOkId));

    // A building: caption, its description pane with it, Info enabled.
    SelectTarget(selector, "Vellamar University");
    EXPECT_STREQ(selector.GetLayout().GetControlById(TargetSelectorLayout::kCaptionId)->GetText(), "Building");
    ASSERT_NE(selector.targetBuilding, nullptr);
    EXPECT_EQ(selector.targetBuilding->Name, "Vellamar University");
    EXPECT_TRUE(host->IsPaneShown(TargetBuildingDescriptionLayout::kPaneNumber));
    EXPECT_EQ(dynamic_cast<TargetBuildingDescriptionLayout&>(
                  *host->GetPaneByNumber(TargetBuildingDescriptionLayout::kPaneNumber))
                  .subject,
              selector.targetBuilding);
    EXPECT_FALSE(Disabled(selector, TargetSelectorLayout::kInfoId));
    EXPECT_FALSE(Disabled(selector, TargetSelectorLayout::kOkId));

    // A character next: the building pane goes, the character pane comes.
    SelectTarget(selector, data->Characters.front()->Name);
    EXPECT_STREQ(selector.GetLayout().GetControlById(TargetSelectorLayout::kCaptionId)->GetText(), "Character");
    EXPECT_FALSE(host->IsPaneShown(TargetBuildingDescriptionLayout::kPaneNumber));
    EXPECT_TRUE(host->IsPaneShown(TargetCharacterDescriptionLayout::kPaneNumber));
    EXPECT_EQ(selector.targetBuilding, nullptr);

    // A kind node clears everything.
    SelectTarget(selector, "Region");
    EXPECT_STREQ(selector.GetLayout().GetControlById(TargetSelectorLayout::kCaptionId)->GetText(), "Description");
    EXPECT_EQ(selector.targetCharacter, nullptr);
    EXPECT_EQ(selector.selectedItem, nullptr);
    EXPECT_TRUE(Disabled(selector, TargetSelectorLayout::kInfoId));
    for (int32_t pane : {19, 20, 21, 22})
        EXPECT_FALSE(host->IsPaneShown(pane)) << pane;

    // Cancel writes nothing.
    SelectTarget(selector, "Vellamar University");
    Press(selector, TargetSelectorLayout::kCancelId);
    EXPECT_FALSE(host->IsPaneShown(TargetSelectorLayout::kPaneNumber));
    EXPECT_FALSE(host->IsPaneShown(TargetBuildingDescriptionLayout::kPaneNumber));
    EXPECT_EQ(record.targetBuilding, nullptr);

    // A double click with OK enabled takes the choice and closes.
    record.selectedTacticFromMasterList = data->FindTacticPrototype("Mass Protest");
    ASSERT_NE(record.selectedTacticFromMasterList, nullptr);
    record.selectedTactic = "Mass Protest";
    ASSERT_TRUE(host->ShowPane(true, TargetSelectorLayout::kPaneNumber));
    SelectTarget(selector, "Vellamar University", 4);
    EXPECT_FALSE(host->IsPaneShown(TargetSelectorLayout::kPaneNumber));
    ASSERT_NE(record.targetBuilding, nullptr);
    EXPECT_EQ(record.targetBuilding->Name, "Vellamar University");

    // Reopened: the building is marked and kept.
    ASSERT_TRUE(host->ShowPane(true, TargetSelectorLayout::kPaneNumber));
    ASSERT_NE(selector.selectedItem, nullptr);
    EXPECT_STREQ(selector.selectedItem->GetText(), "Vellamar University");
    EXPECT_EQ(selector.targetBuilding, record.targetBuilding);
    EXPECT_FALSE(Disabled(selector, TargetSelectorLayout::kInfoId));
    Press(selector, TargetSelectorLayout::kOkId);
    EXPECT_FALSE(host->IsPaneShown(TargetSelectorLayout::kPaneNumber));
    record.Reset();
}

TEST(TacticsGame, TargetSelectorEdgeCases)
{
    HeadlessGame game(TacticGameOptions());
    ASSERT_TRUE(EnterTacticSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    Tactic* protest = data->FindTacticPrototype("Mass Protest");
    ASSERT_NE(protest, nullptr);
    FlagsKept kept(protest);

    struct Case {
        const char* what;
        bool alliance;           // the tactic's only flag, when `only`
        bool only;               // clear the other flags
        int target;              // 0 none, 1 alliance, 2 neighbourhood, 3 city
        size_t kinds;            // kind nodes offered
        bool okAtOnce;           // OK enabled with nothing selected
        bool marked;             // an item comes up selected
    };
    const Case cases[] = {
        {"no target flags", false, true, 0, 0, true, false},
        {"alliance only", true, true, 0, 1, true, false},
        {"alliance target is never kept", true, false, 1, 8, false, false},
        {"neighbourhood target is marked", false, false, 2, 0, false, true},
        {"city target is marked", false, false, 3, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record.Reset();
        record.selectedTacticFromMasterList = protest;
        record.selectedTactic = protest->DisplayName;
        if (c.only) {
            kept.Only(c.alliance);
        } else {
            protest->bTargetsAlliance = c.target == 1;
            protest->bTargetsNeighborhood = c.target == 2;
            protest->bTargetsCity = c.target == 3;
        }
        if (c.target == 1)
            record.targetAlliance = data->PoliticalOrgs.front();
        if (c.target == 2)
            record.targetNeighborhood = data->Neighborhoods.front();
        if (c.target == 3)
            record.targetCity = data->Cities.front();
        ASSERT_TRUE(host->ShowPane(true, TargetSelectorLayout::kPaneNumber));
        auto& selector =
            dynamic_cast<TargetSelectorLayout&>(*host->GetPaneByNumber(TargetSelectorLayout::kPaneNumber));
        gbuiSimpleTreeControl* tree = InnerTree(selector);
        ASSERT_NE(tree, nullptr);
        if (c.only) {
            EXPECT_EQ(TextsAtDepth(*tree, 1).size(), c.kinds);
        }
        EXPECT_EQ(TextsAtDepth(*tree, 0).size(), 2u);
        EXPECT_EQ(selector.selectedItem != nullptr, c.marked);
        EXPECT_EQ(Disabled(selector, TargetSelectorLayout::kInfoId), !c.marked);
        if (c.target == 1) {
            EXPECT_EQ(selector.targetAlliance, nullptr);
        }
        if (c.target == 2) {
            EXPECT_EQ(selector.targetNeighborhood, record.targetNeighborhood);
        }
        if (c.target == 3) {
            EXPECT_EQ(selector.targetCity, record.targetCity);
        }
        selector.Update();
        if (c.target == 0) {
            EXPECT_EQ(Disabled(selector, TargetSelectorLayout::kOkId), !c.okAtOnce);
        }
        Press(selector, TargetSelectorLayout::kCancelId);
        EXPECT_FALSE(host->IsPaneShown(TargetSelectorLayout::kPaneNumber));
    }
    record.Reset();
}

TEST(TacticsText, TypedDaysSaturateAndSumsHold)
{
    struct Case {
        const char* text;
        int32_t low;
        int32_t want;
    };
    const Case cases[] = {
        {"12", 0, 12},       {"  7days", 0, 7},    {"", 0, 0},         {"abc", 1, 1},
        {"-5", 0, 0},        {"-5", -99999, -5},   {"+3", 0, 3},       {"0", 1, 1},
        {"99999", 1, 99999}, {"100000", 0, 99999}, {"99999999999999999999", 0, 99999},
        {nullptr, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tactics::ReadDays(c.text, c.low), c.want) << (c.text ? c.text : "(null)");
    EXPECT_EQ(tactics::AddDays(2147483647, 2147483647), 999990);
    EXPECT_EQ(tactics::AddDays(3, 4), 7);
}

TEST(TacticsGame, TacticSelectorListsChoosesAndCountsDays)
{
    HeadlessGame game(TacticGameOptions());
    ASSERT_TRUE(EnterTacticSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    record.Reset();

    ASSERT_TRUE(host->ShowPane(true, TacticSelectorLayout::kPaneNumber));
    auto& selector = dynamic_cast<TacticSelectorLayout&>(*host->GetPaneByNumber(TacticSelectorLayout::kPaneNumber));
    ASSERT_NE(selector.GetTree(), nullptr);
    gbuiSimpleTreeControl* tree = selector.GetTree()->GetInternalTree();
    EXPECT_EQ(TextsAtDepth(*tree, 0),
              (std::vector<std::string>{"Attack", "Deny", "Build Strength", "Defend", "Communicate"}));
    // Listed: the movement's tactics of kinds 1 to 5 allowed here, no other.
    const bool government = data->ActiveAlliance->IsGovernment;
    size_t listed = 0;
    for (Tactic* t : data->TacticPrototypes) {
        const bool side = government ? t->bAIUsable : t->bPlayerUsable;
        const bool shown = side && t->bAllowedInThisScenario && t->MethodClass >= 1 && t->MethodClass <= 5;
        EXPECT_EQ(ItemNamed(*tree, t->DisplayName) != nullptr, shown) << t->DisplayName;
        listed += shown ? 1 : 0;
    }
    EXPECT_EQ(TextsAtDepth(*tree, 1).size(), listed);
    EXPECT_EQ(selector.prototype, nullptr);
    selector.Update();
    EXPECT_TRUE(Disabled(selector, TacticSelectorLayout::kOkId));

    // A kind node: its description; no choice.
    SelectTactic(selector, "Deny");
    EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kDescriptionId).rfind("\"Deny\" tactics", 0), 0u);
    EXPECT_EQ(selector.prototype, nullptr);

    // A tactic with options: its description, OK waits for an option.
    SelectTactic(selector, "Mass Protest");
    ASSERT_NE(selector.prototype, nullptr);
    EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kDescriptionId), selector.prototype->Description);
    EXPECT_TRUE(Disabled(selector, TacticSelectorLayout::kOkId));
    EXPECT_EQ(record.numDaysPrep, selector.prototype->Default_Prep);
    // Without an actor the travel and the dates are unknown.
    EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kTravelId), "- Travel time to the target is ??? days.");
    EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kExecDateId), "(thru ??? ).");
    EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kDelayDateId), "more days (thru ??? ).");

    // An option with a description, in black.
    SelectTactic(selector, "Rally");
    EXPECT_EQ(selector.optionName, "Rally");
    EXPECT_EQ(selector.optionIndex, 2);
    EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kDescriptionId), "A gathering with speeches. Needs a good public speaker.");
    EXPECT_FALSE(Disabled(selector, TacticSelectorLayout::kOkId));

    // Buttons step on a press only; a hover (18) changes nothing.
    const int32_t prep = selector.prepDays;
    Send(selector, TacticSelectorLayout::kPrepPlusId, 18);
    EXPECT_EQ(selector.prepDays, prep);
    if (selector.prototype->bPrepDaysAdjustable) {
        Send(selector, TacticSelectorLayout::kPrepPlusId, 1);
        EXPECT_EQ(selector.prepDays, selector.prototype->ClampPrepDaysLimit(prep + 1));
        EXPECT_EQ(record.numDaysPrep, selector.prepDays);
    }
    // Typed days: execution at least 1.
    selector.GetLayout().GetControlById(TacticSelectorLayout::kExecId)->SetText("0");
    Send(selector, TacticSelectorLayout::kExecId, 24);
    EXPECT_EQ(selector.execDays, 1);
    // The delay: minus never below 0 without an actor; plus raises.
    Send(selector, TacticSelectorLayout::kDelayMinusId, 1);
    EXPECT_EQ(selector.delayDays, 0);
    Send(selector, TacticSelectorLayout::kDelayPlusId, 1);
    Send(selector, TacticSelectorLayout::kDelayPlusId, 1);
    EXPECT_EQ(selector.delayDays, 2);
    EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kDelayId), "2");

    // OK writes the copy and closes.
    Send(selector, TacticSelectorLayout::kOkId, 1);
    EXPECT_FALSE(host->IsPaneShown(TacticSelectorLayout::kPaneNumber));
    EXPECT_EQ(record.selectedTactic, "Mass Protest");
    EXPECT_EQ(record.selectedOption, "Rally");
    EXPECT_EQ(record.selectedOptionIndex, 2);
    EXPECT_EQ(record.numDaysDelay, 2);
    EXPECT_EQ(record.selectedTacticFromMasterList, data->FindTacticPrototype("Mass Protest"));

    // Reopened: the choice is remembered and its option selected.
    ASSERT_TRUE(host->ShowPane(true, TacticSelectorLayout::kPaneNumber));
    ASSERT_NE(selector.selectedItem, nullptr);
    EXPECT_STREQ(selector.selectedItem->GetText(), "Rally");
    EXPECT_EQ(selector.prototype, record.selectedTacticFromMasterList);

    // With an actor the dates are known: today + persuasion + the rest.
    Character* actor = nullptr;
    for (Character* c : data->Characters) {
        if (c->Allegiance == data->ActiveAlliance && c->CanDoTacticsNow() && c->GetTotalTacticDays() == 0) {
            actor = c;
            break;
        }
    }
    ASSERT_NE(actor, nullptr);
    record.selectedCharacter = actor;
    record.targetBuilding = data->FindBuilding("Vellamar University");
    host->ShowPane(false, TacticSelectorLayout::kPaneNumber);
    ASSERT_TRUE(host->ShowPane(true, TacticSelectorLayout::kPaneNumber));
    ASSERT_NE(selector.prototype, nullptr);
    const int32_t p = selector.persuasionDays;
    const int32_t travel = selector.travelDays;
    for (int32_t delay : {0, p + 4}) {
        SCOPED_TRACE(delay);
        selector.delayDays = delay;
        selector.UpdateEstimates();
        const int32_t first = p + travel + (delay > p ? delay - p : 0);
        EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kDelayDateId),
                  "more days (thru " + tactics::DateAhead(first) + ").");
        EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kPrepDateId),
                  "days (thru " + tactics::DateAhead(first + selector.prepDays) + ").");
        EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kExecDateId),
                  "(thru " + tactics::DateAhead(first + selector.prepDays + selector.execDays) + ").");
    }
    Send(selector, TacticSelectorLayout::kCloseId, 1);
    EXPECT_FALSE(host->IsPaneShown(TacticSelectorLayout::kPaneNumber));
    record.Reset();
}
