// The Sample's people and places as the player reads their culture: the
// estimate's general page and the information panes' cultural pop-up show
// each subject's ethnicity from the ethnicity labels and its religion from
// the religion labels, reached by pointer clicks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CharacterCSIP.h"
#include "CityCSIP.h"
#include "CulturalAttributePopup.h"
#include "GameData.h"
#include "GroupCSIP.h"
#include "EstimateClicks.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "RegionCSIP.h"
#include "SE1B_DemographicsPages.h"
#include "SE1B_Demographics_Control.h"
#include "SEControlLayout.h"
#include "UiTestSupport.h"
#include "ScenarioSelector.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSimpleListOfStrings.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiTreeItem.h"

namespace {

using fakes::HeadlessGame;

// The estimate's two trees, as its section buttons choose them.
constexpr int32_t kSocietalTree = 129;
constexpr int32_t kGeographicTree = 130;

// With the splash screen skipped the main menu comes first, so EnterCultureSample can click New
// Game as soon as the game has started.
HeadlessGame::Options CultureGameOptions()
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    return options;
}

// The steps are chained with &&, so a failed click stops the rest and gives false. The wait runs
// for at most 5000 frames and ends once the in-game root both exists and is the current screen.
bool EnterCultureSample(HeadlessGame& game)
{
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

// Dereferences the in-game root without a check, so it may be called only after EnterCultureSample
// has returned true.
PaneHostScreen& CultureHost() { return *InGameRoot::Get()->GetPaneHost(); }

// A pointer click at the centre of a control of one of the host's panes.
bool ClickCultureControl(HeadlessGame& game, int32_t pane, int32_t id)
{
    GamePane* p = CultureHost().GetPaneByNumber(pane);
    // The pane is tested before its layout is asked, so a missing pane yields a null control here
    // rather than a null dereference.
    gbuiBasicControl* control = p ? p->GetLayout().GetControlById(id) : nullptr;
    return game.ClickControl(control);
}

// The general page's row that starts with the prefix, or empty.
std::string GeneralRow(const std::string& prefix)
{
    // A cast to a reference throws std::bad_cast when the pane is of another type, so a wrong pane
    // number fails the test at once.
    auto& page = dynamic_cast<SE1B_Demographics_General&>(
        *CultureHost().GetPaneByNumber(SE1B_Demographics_General::kPaneNumber));
    gbuiScrollableListOfStrings* list = page.GetAttributeList();
    // A null list counts as a list without rows, and the caller gets the empty string in both
    // cases.
    for (int32_t i = 0; list && i < list->GetStringCount(); ++i) {
        const std::string row = list->GetString(i);
        // Searching backwards from position 0 can match only at the start of the row, so a row
        // that holds the prefix further on is passed over. The first matching row wins.
        if (row.rfind(prefix, 0) == 0)
            return row;
    }
    return "";
}

// Whether the name is one of the model's labels first..last.
bool IsLabelIn(const GameData& data, const std::string& name, int32_t first, int32_t last)
{
    // Both ends of the range are included. An empty name matches nothing, even if a label in the
    // range has an empty name.
    for (int32_t i = first; i <= last; ++i) {
        if (!name.empty() && data.GetCulturalLabelName(i) == name)
            return true;
    }
    return false;
}

}  // namespace

TEST(SampleCultureGame, EstimateGeneralPageShowsEthnicityAndReligion)
{
    HeadlessGame game(CultureGameOptions());
    ASSERT_TRUE(EnterCultureSample(game));
    const GameData& data = *GameData::GetCurrent();
    struct Case {
        int32_t tree;
        const char* subject;
        const char* ethnicity;
        const char* religion;
    };
    // The first field is the id of the section button that brings up the tree holding the subject;
    // the last two are the bare labels, without the row's prefix.
    const Case cases[] = {
        {kSocietalTree, "Mira Solvane", "Lowlander", "Secular"},
        {kSocietalTree, "Emil Strand", "Dalvenian", "Reformed Church"},
        {kSocietalTree, "Highland Farmers' League", "Highlander", "Old Rite"},
        {kGeographicTree, "Old Quarter", "Lowlander", "Synod Faithful"},
        {kGeographicTree, "Harbourside", "Marsh Folk", "Tide Covenant"},
        {kGeographicTree, "Eastern Plains", "Plainsfolk", "Synod Faithful"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        // The expected words are themselves checked against the model: ethnicities are labels 11
        // to 16 and religions 5 to 10. The ranges do not overlap, so the two checks look at
        // different labels.
        EXPECT_TRUE(IsLabelIn(data, c.ethnicity, 11, 16));
        EXPECT_TRUE(IsLabelIn(data, c.religion, 5, 10));
        // The tree is chosen again for each case, before its entry is clicked, so a case does not
        // depend on which tree the one before it left open.
        ASSERT_TRUE(ClickCultureControl(game, SEControlLayout::kPaneNumber, c.tree));
        ASSERT_TRUE(ui_test::ClickDemographicsEntry(game, c.subject));
        ASSERT_TRUE(ui_test::FramesUntil(game, 100, [] {
            return CultureHost().IsPaneShown(SE1B_Demographics_General::kPaneNumber) &&
                   !GeneralRow("Religion: ").empty();
        }));
        // The whole row is compared, not just its start: for Emil Strand it must read "Ethnicity:
        // Dalvenian", and a second label after it would fail.
        EXPECT_EQ(GeneralRow("Ethnicity: "), std::string("Ethnicity: ") + c.ethnicity);
        EXPECT_EQ(GeneralRow("Religion: "), std::string("Religion: ") + c.religion);
    }
    // The capital: every ethnicity and religion of its neighbourhoods.
    ASSERT_TRUE(ClickCultureControl(game, SEControlLayout::kPaneNumber, kGeographicTree));
    ASSERT_TRUE(ui_test::ClickDemographicsEntry(game, "Vellamar"));
    ASSERT_TRUE(ui_test::FramesUntil(game, 100, [] { return !GeneralRow("Religion: ").empty(); }));
    // Several labels are joined by a comma and a space, each named once and in alphabetical order,
    // so Highlander comes before Lowlander and Marsh Folk.
    EXPECT_EQ(GeneralRow("Ethnicity: "), "Ethnicity: Highlander, Lowlander, Marsh Folk");
    EXPECT_EQ(GeneralRow("Religion: "), "Religion: Free Chapel, Secular, Synod Faithful, Tide Covenant");
}

TEST(SampleCultureGame, CulturalPopupShowsEthnicityAndReligion)
{
    HeadlessGame game(CultureGameOptions());
    ASSERT_TRUE(EnterCultureSample(game));
    struct Case {
        const char* subject;
        int32_t pane;
        int32_t button;
        const char* ethnicity;
        const char* religion;
    };
    // One subject for each kind of information pane: character, group, neighbourhood and region.
    // The button id belongs to the pane in the same row, since each pane has its own cultural
    // button.
    const Case cases[] = {
        {"Mira Solvane", CharacterCSIP::kPaneNumber, CharacterCSIP::kCulturalId, "Lowlander", "Secular"},
        {"Dockworkers' Union of Vellamar", GroupCSIP::kPaneNumber, GroupCSIP::kCulturalId, "Marsh Folk",
         "Free Chapel"},
        {"Old Quarter", NeighborhoodCSIP::kPaneNumber, NeighborhoodCSIP::kCulturalId, "Lowlander", "Synod Faithful"},
        {"Northern Highlands", RegionCSIP::kPaneNumber, RegionCSIP::kCulturalId, "Highlander", "Old Rite"},
    };
    auto& popup =
        dynamic_cast<CulturalAttributePopup&>(*CultureHost().GetPaneByNumber(CulturalAttributePopup::kPaneNumber));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        // The pop-up is closed and its texts emptied before each case. Otherwise the wait below
        // would be met at once by the pop-up of the previous subject, and its old texts could be
        // read as the new ones.
        CultureHost().ShowPane(false, CulturalAttributePopup::kPaneNumber);
        popup.ethnicityText.clear();
        popup.religionText.clear();
        CultureHost().ShowSubjectByName(c.subject);
        // The subject's pane has to be up before its button is clicked; a failure here separates a
        // wrong pane from a button that does nothing.
        ASSERT_TRUE(CultureHost().IsPaneShown(c.pane));
        game.Frames(1);
        ASSERT_TRUE(ClickCultureControl(game, c.pane, c.button));
        ASSERT_TRUE(
            ui_test::FramesUntil(game, 100, [] { return CultureHost().IsPaneShown(CulturalAttributePopup::kPaneNumber); }));
        // The pop-up puts two spaces after the colon where the general page's rows have one, so
        // the expected text for Mira Solvane is "Ethnicity:  Lowlander".
        EXPECT_EQ(popup.ethnicityText, std::string("Ethnicity:  ") + c.ethnicity);
        EXPECT_EQ(popup.religionText, std::string("Religion:  ") + c.religion);
    }
}
