// The neighbourhood (12) and city (13) panes: a city's figures from its
// neighbourhoods, and the cultural lines of both.
#include <gtest/gtest.h>

#include <algorithm>

#include "CityCSIP.h"
#include "CulturalAttributePopup.h"
#include "Neighborhood.h"
#include "Scenario.h"
#include "gbuiScrollableListOfStrings.h"
#include "tests/game/ui/info/InfoGame.h"

namespace {

// Cities and neighbourhoods are joined by name: a neighbourhood belongs to the city whose Name
// equals its CityName. The tests add the parts first and then show a city, whose pane works out
// the figures.
class CityCSIPTest : public InfoGameTest {
protected:
    // The game's list keeps the pointer, and no test deletes it. The order of the calls matters,
    // since it settles ties and the order in the pane's list.
    Neighborhood* AddPart(const std::string& name, const std::string& city, float share, int32_t wellBeing)
    {
        auto* n = new Neighborhood();
        n->Name = name;
        n->CityName = city;
        n->PercentOfPopulation = share;
        n->EconomicWellBeing = wellBeing;
        game->Neighborhoods.push_back(n);
        return n;
    }
    // Call this after Enter(). The subject is set before the pane is shown, and hiding it first
    // makes an open pane work out its figures again. The city is held by pointer, so it must
    // outlive its use.
    void ShowCity(CityData* city)
    {
        auto& pane = dynamic_cast<CityCSIP&>(*Host().GetPaneByNumber(13));
        pane.subject = city;
        Host().ShowPane(false, 13);
        Host().ShowPane(true, 13);
    }
    std::string Text(int32_t pane, int32_t id) { return Control(pane, id)->GetText(); }
    bool Hidden(int32_t id) { return Control(13, id)->IsHiddenInTree(); }
    // These controls appear and disappear together, depending on whether the city's shares give
    // usable figures.
    static constexpr int32_t kFigures[] = {CityCSIP::kRegimeSupportId, CityCSIP::kMovementSupportId,
                                           CityCSIP::kWellBeingId,     CityCSIP::kEnthusiasmId,
                                           CityCSIP::kFearId,          CityCSIP::kPopulationId,
                                           CityCSIP::kListId};
};

// Both panes use the same control ids, so the pane number is what tells the two captions apart.
TEST_F(CityCSIPTest, TheCaptionsNameWhatTheListHolds)
{
    Enter();
    EXPECT_EQ(Text(12, CityCSIP::kListCaptionId), "Buildings");
    EXPECT_EQ(Text(13, CityCSIP::kListCaptionId), "Neighborhoods");
}

TEST_F(CityCSIPTest, TheLargestNeighbourhoodAndTheWeightedMean)
{
    AddPart("A", "Town", 7.0f, 3);
    Neighborhood* b = AddPart("B", "Town", 8.0f, 6);
    // This has the largest share of all but lies in another city, so it must not affect the total
    // of 23, the mean or the list.
    AddPart("Elsewhere", "Other", 50.0f, 10);
    AddPart("C", "Town", 8.0f, 9);  // ties with B: B came first
    // Enthusiasm and fear are not averaged but taken from the largest neighbourhood, which is B:
    // it ties with C at 8 and was added first.
    b->Enthusiasm = 4;
    b->Fear = 10;
    CityData city;
    city.Name = "Town";
    city.Location = "North";
    Enter();
    ShowCity(&city);
    EXPECT_EQ(Text(13, CityCSIP::kTitleId), "Town");
    EXPECT_EQ(Text(13, CityCSIP::kPlaceId), "North");
    EXPECT_EQ(Text(13, CityCSIP::kPopulationId), "Percent of Total Population: 23.0%");
    // (3*7 + 6*8 + 9*8) / 23 = 6.13 -> 6
    EXPECT_EQ(Text(13, CityCSIP::kWellBeingId), game->thermometer.GetLabel(34, 6));
    EXPECT_EQ(Text(13, CityCSIP::kEnthusiasmId), game->thermometer.GetLabel(49, 4));
    EXPECT_EQ(Control(13, CityCSIP::kFearId)->m_foregroundGlyphOffset[1], 64.0f);
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(Control(13, CityCSIP::kListId));
    ASSERT_EQ(list->GetStringCount(), 3);
    EXPECT_EQ(list->GetString(2), "C");
    for (int32_t id : kFigures)
        EXPECT_FALSE(Hidden(id)) << id;
}

// Two cases give no figures: no share above zero, and shares that add up to zero, which would make
// the weighted mean divide by zero.
TEST_F(CityCSIPTest, NoShareAboveZeroOrNoPositiveTotalHidesTheFigures)
{
    Neighborhood* a = AddPart("A", "Town", 0.0f, 3);
    Neighborhood* b = AddPart("B", "Town", 0.0f, 6);
    CityData city;
    city.Name = "Town";
    Enter();
    ShowCity(&city);
    for (int32_t id : kFigures)
        EXPECT_TRUE(Hidden(id)) << id;
    // One share is the largest but the total is 0: still no mean.
    a->PercentOfPopulation = 5.0f;
    b->PercentOfPopulation = -5.0f;
    ShowCity(&city);
    for (int32_t id : kFigures)
        EXPECT_TRUE(Hidden(id)) << id;
    // The total is now 10, so the controls hidden by the earlier passes have to come back.
    b->PercentOfPopulation = 5.0f;
    ShowCity(&city);
    for (int32_t id : kFigures)
        EXPECT_FALSE(Hidden(id)) << id;
}

// Labels count by population share. At 10 against 10 neither gender 0 nor 1 leads, and neither
// does age group 3 or 4. Ethnicity is different: the names from both parts are listed, and label
// 12, which both have, appears once.
TEST_F(CityCSIPTest, CityCulturalLines)
{
    Neighborhood* a = AddPart("A", "Town", 10.0f, 3);
    Neighborhood* b = AddPart("B", "Town", 10.0f, 3);
    a->CulturalLabelIndices = {14, 12, 5, 0, 3};
    b->CulturalLabelIndices = {12, 6, 1, 4};
    const std::vector<Neighborhood*> parts = {a, b};
    const std::vector<std::string> lines = CityCSIP::CulturalLines(*game, parts);
    ASSERT_EQ(lines.size(), 5u);
    // The expected line is built from the game's own label names, sorted and without repeats, so
    // the test does not depend on their wording.
    std::vector<std::string> ethnic = {game->GetCulturalLabelName(12), game->GetCulturalLabelName(14)};
    std::sort(ethnic.begin(), ethnic.end());
    ethnic.erase(std::unique(ethnic.begin(), ethnic.end()), ethnic.end());
    std::string joined;
    for (const std::string& e : ethnic)
        joined += (joined.empty() ? "" : ", ") + e;
    EXPECT_EQ(lines[0], "Ethnicity:  " + joined);
    EXPECT_EQ(lines[2], "Gender:  No predominant gender");
    EXPECT_EQ(lines[3], "Age Group:  No predominant age group");
    EXPECT_EQ(lines[4], "Misc:  ");
    // At 20 against 10 the second part breaks both ties, giving labels 1 and 4. The strings are
    // compared exactly: one space follows "Age Group:" when a group leads and two when none does.
    b->PercentOfPopulation = 20.0f;
    const std::vector<std::string> more = CityCSIP::CulturalLines(*game, parts);
    EXPECT_EQ(more[2], "Gender:  " + game->GetCulturalLabelName(1));
    EXPECT_EQ(more[3], "Age Group: " + game->GetCulturalLabelName(4));
    EXPECT_EQ(CityCSIP::CulturalLines(*game, {})[0], "Ethnicity:  No predominant ethnicity");
}

TEST_F(CityCSIPTest, TheNeighbourhoodPaneAndTargetingACity)
{
    Neighborhood* a = AddPart("Docks", "Town", 12.345f, 3);
    Enter();
    Host().ShowSubjectByName("Docks");
    ASSERT_TRUE(Host().IsPaneShown(12));
    EXPECT_EQ(Text(12, CityCSIP::kPlaceId), "Town");
    // The share 12.345 is shown with one decimal, as 12.3.
    EXPECT_EQ(Text(12, CityCSIP::kPopulationId), "Percent of Total Population: 12.3%");
    EXPECT_STREQ(Control(12, CityCSIP::kTargetId)->GetToolTipText(), "Target this neighborhood with a Tactic");
    dynamic_cast<NeighborhoodCSIP&>(*Host().GetPaneByNumber(12)).OnCommand(Event(1, CityCSIP::kTargetId));
    EXPECT_EQ(game->TacticUnderConstruction.targetNeighborhood, a);
    CityData city;
    city.Name = "Town";
    ShowCity(&city);
    dynamic_cast<CityCSIP&>(*Host().GetPaneByNumber(13)).OnCommand(Event(1, CityCSIP::kTargetId));
    EXPECT_EQ(game->TacticUnderConstruction.targetCity, &city);
    // Targeting the city replaces the neighbourhood chosen above, so the two targets are not set
    // together.
    EXPECT_EQ(game->TacticUnderConstruction.targetNeighborhood, nullptr);
    // city is local to this test, so the game must drop its address before the body ends.
    game->TacticUnderConstruction.ClearTargets();
}

}  // namespace
