// The mass-action fixture played in process, with a city grid that records
// scenes at the Council Palace: the movement's protest there meets the
// regime's protest response, and its march and aftermath play in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/TestPaths.h"
#include "GameData.h"
#include "TacticWorld.h"
#include "platform/crt/CrtRand.h"

namespace {

TEST(MassActionRun, TheProtestsStartAndAftermathScenesPlayInOrder)
{
    GameData::SetDataRoot(std::filesystem::path(VLTR_SOURCE_DIR) / "tests" / "data" / "tactics" / "massaction");
    GameData::SetScenarioImportSeed(4);
    crt::srand(4);
    fakes::ScenePlayingGrid grid("building BLDG_COUNCIL_PALACE NBHD_GOVERNMENT\nneighborhood NBHD_GOVERNMENT\n");
    {
        auto game = std::make_unique<GameData>();
        ASSERT_EQ(game->LoadGame("Scenarios\\MassAction\\Scenario.csv", 3), game.get());
        CityData* city = game->FindCity("Vellamar");
        ASSERT_NE(city, nullptr);
        city->m_pCityMap = &grid;
        game->bVignettesEnabled = true;
        game->Start();
        for (int day = 0; day < 30 && !game->bGameEnd; ++day)
            game->AdvanceDay();

        std::vector<model::SceneRequest> protest;
        for (const model::SceneRequest& r : grid.requests) {
            if (r.tacticName == "Mass Protest")
                protest.push_back(r);
        }
        ASSERT_EQ(protest.size(), 2u);
        EXPECT_EQ(protest[0].sceneClass, "CMarchVignette");
        EXPECT_EQ(protest[1].sceneClass, "CMarchAftermathVignette");
        EXPECT_EQ(protest[0].buildingName, "Council Palace");
        EXPECT_EQ(protest[1].place, model::SceneRequest::Place::SameAs);
        EXPECT_TRUE(protest[1].suppressed || protest[1].regimeViolence);

        // The regime answered the protest at the palace with its own forces.
        bool answered = false;
        for (const Character* c : game->Characters) {
            for (const Tactic* t : c ? c->CompletedTactics : std::vector<Tactic*>{})
                answered = answered || (t && t->DisplayName == "Protest Response" && t->TargetBuilding &&
                                        t->TargetBuilding->Name == "Council Palace");
        }
        EXPECT_TRUE(answered);
        city->m_pCityMap = nullptr;  // the grid is ours
    }
    GameData::SetCurrent(nullptr);
}

}  // namespace
