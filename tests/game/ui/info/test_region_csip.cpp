// The region pane (11): gauges, share, cities and features, cultural lines
// and the target rules.
#include <gtest/gtest.h>

#include "CulturalAttributePopup.h"
#include "Neighborhood.h"
#include "RegionCSIP.h"
#include "Scenario.h"
#include "gbuiScrollableListOfStrings.h"
#include "tests/game/ui/info/InfoGame.h"

namespace {

// Shows the region pane for a region that the fixture owns and checks what it draws and how its
// target button acts on the tactic being built. Show() points the pane at that region and reopens
// it, so a test changes the region or the tactic first and calls Show() afterwards. The tactic
// lives in the shared game object, so the destructor takes the tests' pointers out of it again.
class RegionCSIPTest : public InfoGameTest {
protected:
    RegionCSIPTest()
    {
        region.Name = "Capital Province";
        region.PercentOfPopulation = 12.345f;
    }
    ~RegionCSIPTest() override
    {
        // Tests store addresses of their own locals here. Those are gone by now and region goes
        // right after this body, so the pointers are dropped before the base class tears down.
        game->TacticUnderConstruction.selectedTacticFromMasterList = nullptr;
        game->TacticUnderConstruction.selectedCharacter = nullptr;
        game->TacticUnderConstruction.ClearTargets();
    }
    RegionCSIP& Pane() { return dynamic_cast<RegionCSIP&>(*Host().GetPaneByNumber(11)); }
    void Show()
    {
        Pane().subject = &region;
        // A pane that is already up is closed first, so that showing it reads the changed region.
        Host().ShowPane(false, 11);
        Host().ShowPane(true, 11);
    }
    bool TargetEnabled() { return !(Control(11, RegionCSIP::kTargetId)->m_state & GBUI_STATE_DISABLED); }
    Region region;
};

TEST_F(RegionCSIPTest, GaugeBandsAndMinimumWidth)
{
    Enter();
    // One value from each of the five bands, whose offsets are 16 apart: 8 is band 3, so 48.
    const std::pair<int32_t, float> rows[] = {{0, 0.0f}, {2, 16.0f}, {5, 32.0f}, {8, 48.0f}, {10, 64.0f}};
    for (const auto& [value, offset] : rows) {
        region.Enthusiasm = value;
        Show();
        gbuiBasicControl* gauge = Control(11, RegionCSIP::kEnthusiasmId);
        EXPECT_EQ(gauge->m_foregroundGlyphOffset[1], offset) << value;
        EXPECT_EQ(std::string(gauge->GetText()), game->thermometer.GetLabel(49, value));
    }
    // A one-letter label is still as wide as the minimum.
    game->thermometer.m_listOfStrings[game->thermometer.m_stringTable[34][0]] = "x";
    // Value 0 reads the first entry of scale 34, the string just replaced by "x".
    region.EconomicWellBeing = 0;
    Show();
    EXPECT_EQ(std::string(Control(11, RegionCSIP::kWellBeingId)->GetText()), "x");
    EXPECT_FLOAT_EQ(Control(11, RegionCSIP::kWellBeingId)->m_w, kMinGaugeWidth);
}

TEST_F(RegionCSIPTest, ShareListAndHiddenPlace)
{
    auto* city = new CityData();
    city->Name = "Vellamar";
    city->Location = "Capital Province";
    game->Cities.push_back(city);
    auto* away = new CityData();
    away->Name = "Elsewhere";
    // The list matches a city's Location against the region's Name, so this city must stay out.
    away->Location = "North";
    game->Cities.push_back(away);
    Enter();
    Show();
    // The 12.345 is shown with one decimal.
    EXPECT_STREQ(Control(11, RegionCSIP::kPopulationId)->GetText(), "Percent of Total Population: 12.3%");
    EXPECT_TRUE(Control(11, RegionCSIP::kPlaceId)->IsHiddenInTree());
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(Control(11, RegionCSIP::kListId));
    ASSERT_EQ(list->GetStringCount(), 1);
    EXPECT_EQ(list->GetString(0), "Vellamar");
}

TEST_F(RegionCSIPTest, CulturalLinesTakeTheLaterLabelAndSkipUnknownOnes)
{
    // Labels 12 and 14 both fill the ethnicity line and the later one wins. Label 17 fills neither
    // of the other lines, which keep their fallback texts.
    region.CulturalLabelIndices = {12, 14, 17};
    Enter();
    Show();
    Pane().OnCommand(Event(1, RegionCSIP::kCulturalId));
    ASSERT_TRUE(Host().IsPaneShown(14));
    auto& popup = dynamic_cast<CulturalAttributePopup&>(*Host().GetPaneByNumber(14));
    EXPECT_EQ(popup.ethnicityText, "Ethnicity:  " + game->GetCulturalLabelName(14));
    EXPECT_EQ(popup.ageGroupText, "Age Group:  No predominant age group");
    EXPECT_EQ(popup.genderText, "Gender:  No predominant gender");
}

TEST_F(RegionCSIPTest, TargetRules)
{
    Enter();
    Tactic regions;
    regions.bTargetsRegion = true;
    Tactic others;
    Character* actor = AddCharacter("Mira Solvane", movement);
    struct Case {
        Tactic* tactic;
        Character* actor;
        bool enabled;
    };
    // A tactic that cannot take regions stays disabled with an actor too.
    const Case cases[] = {{nullptr, nullptr, true},   {nullptr, actor, true}, {&regions, nullptr, true},
                          {&regions, actor, true},    {&others, nullptr, false}, {&others, actor, false}};
    // With no tactic chosen the button is enabled, with or without an actor. The two flags printed
    // on failure tell whether the tactic was the regional one and whether an actor was set.
    for (const Case& c : cases) {
        game->TacticUnderConstruction.selectedTacticFromMasterList = c.tactic;
        game->TacticUnderConstruction.selectedCharacter = c.actor;
        Show();
        EXPECT_EQ(TargetEnabled(), c.enabled) << (c.tactic == &regions) << (c.actor != nullptr);
    }
}

TEST_F(RegionCSIPTest, TargetReplacesEveryEarlierTarget)
{
    Group dockers;
    CityData city;
    // Three kinds of target are set at once, so the click must clear each of them and not just the
    // latest.
    game->TacticUnderConstruction.targetGroup = &dockers;
    game->TacticUnderConstruction.targetCity = &city;
    game->TacticUnderConstruction.targetAlliance = regime;
    Enter();
    Show();
    Pane().OnCommand(Event(1, RegionCSIP::kTargetId));
    const CTacticUnderConstruction& tuc = game->TacticUnderConstruction;
    EXPECT_EQ(tuc.targetRegion, &region);
    EXPECT_EQ(tuc.targetGroup, nullptr);
    EXPECT_EQ(tuc.targetCity, nullptr);
    EXPECT_EQ(tuc.targetAlliance, nullptr);
    // Choosing the target also closes the pane.
    EXPECT_FALSE(Host().IsPaneShown(11));
}

}  // namespace
