// A scenario file saved outside its scenario's folder reopens with that
// folder's national map and city layouts, found as the game finds them
// (the game folder's "Scenarios/<title>/"); without that folder it is
// refused, naming the folder the game looks in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../SampleRoundTrip.h"
#include "game/model/GameData.h"

namespace {

namespace fs = std::filesystem;

TEST(ScenarioElsewhere, AFileSavedOutsideItsFolderReopensWithItsMaps)
{
    sample_round_trip::SampleRoundTrip t("scenario-elsewhere");
    ASSERT_TRUE(t.opened);
    const size_t cities = t.e.doc->CityMaps().size();
    ASSERT_GT(cities, 0u);
    const fs::path outside = t.e.folder.base / "Desktop";
    fs::create_directories(outside);
    const std::string saved = (outside / "Mine.scn").string();
    t.e.ui.AnswerFileDialog(saved);
    t.e.doc->OnFileSave();
    ASSERT_TRUE(fs::exists(saved));

    auto again = std::make_unique<CPlotforgeDoc>();
    again->m_strGameDir = t.e.folder.GameDir();
    ASSERT_TRUE(again->OnOpenDocument(saved.c_str()));
    EXPECT_NE(again->Model().GetNationalMap(), nullptr);
    EXPECT_EQ(again->CityMaps().size(), cities);
    EXPECT_EQ(again->Model().sScenPath, t.folder);
    // Saved again where it is, it stays where the author put it, as it was
    // written (its scripts loaded as the game loads them), and reopens.
    const std::string first = sample_round_trip::ReadWhole(saved);
    ASSERT_TRUE(again->OnSaveDocument(saved.c_str()));
    EXPECT_TRUE(sample_round_trip::ReadWhole(saved) == first) << "the file changed";
    // The headless program writes the same.
    const std::string copy = (outside / "Copy.scn").string();
    const std::string command = std::string("cd ") + (t.e.folder.base / "work").string() +
                                " && ASAN_OPTIONS=detect_leaks=0 " + VLTR_PLOTFORGE + " --headless --data " +
                                t.e.folder.game.string() + " --save-as " + copy + " " + saved + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(sample_round_trip::ReadWhole(copy) == first) << "the headless save differs";
    auto third = std::make_unique<CPlotforgeDoc>();
    third->m_strGameDir = t.e.folder.GameDir();
    ASSERT_TRUE(third->OnOpenDocument(saved.c_str()));
    EXPECT_EQ(third->CityMaps().size(), cities);
    again.reset();
    third.reset();

    // Without the scenario's folder there are no maps to find: the refusal
    // names the folder the game looks in and why it fails there.
    fs::rename(t.e.folder.game / "Scenarios" / "Sample", t.e.folder.game / "Scenarios" / "Gone");
    auto orphan = std::make_unique<CPlotforgeDoc>();
    orphan->m_strGameDir = t.e.folder.GameDir();
    t.e.ui.AnswerMessageBox(IDOK, "Can't open national map file: " + outside.string() +
                                      "/Kestria.ntl. It is not beside the scenario file, and the game looks for "
                                      "it in " +
                                      t.e.folder.GameDir() + "Scenarios/Sample/, which does not exist.");
    EXPECT_FALSE(orphan->OnOpenDocument(saved.c_str()));
    // A folder of that name without the map.
    fs::create_directories(t.e.folder.game / "Scenarios" / "Sample");
    t.e.ui.AnswerMessageBox(IDOK, "Scenarios/Sample/, which lacks it.");
    EXPECT_FALSE(orphan->OnOpenDocument(saved.c_str()));
}

}  // namespace
