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

// Selects one item as a click would and tells the selector.
void SelectTarget(TargetSelectorLayout& selector, const std::string& name, int32_t code = 25)
{
    gbuiSimpleTreeControl* tree = InnerTree(selector);
    ASSERT_NE(tree, nullptr);
    tree->ForEachItem([](gbuiTreeItem* item) { item->m_state &= ~GBUI_STATE_SELECTED; });
    gbuiTreeItem* item = ItemNamed(*tree, name);
    ASSERT_NE(item, nullptr) << name;
    item->SetState(item->m_state | GBUI_STATE_SELECTED, true);
    gbuiEvent event;
    event.m_code = code;
    event.m_controlId = TargetSelectorLayout::kTreeId;
    selector.OnCommand(event);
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
        if (c.only)
            kept.Only(c.alliance);
        else {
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
        if (c.only)
            EXPECT_EQ(TextsAtDepth(*tree, 1).size(), c.kinds);
        EXPECT_EQ(TextsAtDepth(*tree, 0).size(), 2u);
        EXPECT_EQ(selector.selectedItem != nullptr, c.marked);
        EXPECT_EQ(Disabled(selector, TargetSelectorLayout::kInfoId), !c.marked);
        if (c.target == 1)
            EXPECT_EQ(selector.targetAlliance, nullptr);
        if (c.target == 2)
            EXPECT_EQ(selector.targetNeighborhood, record.targetNeighborhood);
        if (c.target == 3)
            EXPECT_EQ(selector.targetCity, record.targetCity);
        selector.Update();
        if (c.target == 0)
            EXPECT_EQ(Disabled(selector, TargetSelectorLayout::kOkId), !c.okAtOnce);
        Press(selector, TargetSelectorLayout::kCancelId);
        EXPECT_FALSE(host->IsPaneShown(TargetSelectorLayout::kPaneNumber));
    }
    record.Reset();
}
