// Game flow from scripts on the sample scenario: SetAI switches the regime
// AI's weight column (kept through a save), and EndGame lets the day finish.
#include <gtest/gtest.h>

#include "tests/TestPaths.h"
#include "CsvTable.h"
#include "GameData.h"
#include "SampleGame.h"
#include "ScriptTestUtil.h"
#include "Tactic.h"

namespace {

namespace fs = std::filesystem;

// Runs short Lua snippets on the sample scenario and checks how SetAI and EndGame act on a fully
// loaded game. SetUp starts the game and reads the weights table separately, so ExpectColumn can
// compare tactic prototypes with the file itself. One test switches columns and follows the choice
// through a save and a load; the other advances days past the end of the game.
class ScriptSampleFlow : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        SetScriptGame(nullptr);  // the loaded game installs itself
        game = StartSample(3);
        ASSERT_TRUE(game);
        ASSERT_TRUE(game->bScriptLoaded);
        ASSERT_TRUE(weights.LoadFile((fs::path(VLTR_SOURCE_DIR) / "data" / "Scenarios" / "AITacticWeights.csv").c_str()));
    }

    void TearDown() override
    {
        // The game is destroyed first and the current-game pointer cleared after it, so the
        // pointer does not outlive the object. If SetUp stopped early, game is empty and the reset
        // does nothing.
        game.reset();
        GameData::SetCurrent(nullptr);
        ScriptTest::TearDown();
    }

    // Every prototype the weights table lists carries the column's weight
    // (0 for a column the table lacks); answers how many were checked.
    int ExpectColumn(const GameData& g, const char* column)
    {
        const int c = weights.GetColumnIndex(column);
        int checked = 0;
        for (int r = 1; r < weights.GetRowCount(); ++r) {
            const std::string name = weights.GetRow(r).GetCell("TacticName").ToStdString();
            const Tactic* t = g.FindTacticPrototype(name);
            // Rows without a prototype are skipped, so callers check the returned count; otherwise
            // a table that matched nothing would pass.
            if (!t)
                continue;
            EXPECT_EQ(t->AIWeightMultiplier, c < 0 ? 0.0f : weights.GetFloat(r, c)) << name;
            ++checked;
        }
        return checked;
    }

    std::unique_ptr<GameData> game;
    CsvTable weights;
};

TEST_F(ScriptSampleFlow, SetAIChoosesTheWeightColumnAndASaveKeepsIt)
{
    ASSERT_EQ(RunLua(*game->MainScript, "VLTR:SetAI('Hardline')"), "");
    EXPECT_EQ(game->AIWeightColumn, "Hardline");
    EXPECT_GT(ExpectColumn(*game, "Hardline"), 50);
    // A fixed number backs up the comparison with the table.
    EXPECT_EQ(game->FindTacticPrototype("Arrest")->AIWeightMultiplier, 1.8f);

    // An unknown column is accepted without a report and sets the weights to 0.
    ASSERT_EQ(RunLua(*game->MainScript, "VLTR:SetAI('No Such Column')"), "");
    EXPECT_GT(ExpectColumn(*game, "No Such Column"), 50);
    EXPECT_TRUE(TakeImmediate().empty());

    // Chosen again so that the save does not carry the unknown column.
    ASSERT_EQ(RunLua(*game->MainScript, "VLTR:SetAI('Hardline')"), "");
    const fs::path scratch = ScriptScratchDir() / "sample-flow";
    // Clears old files, so the load below can only read this run's save.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    game->PrepareSave();
    ASSERT_TRUE(game->SaveGame("hardline.sav", scratch.string() + "/"));
    std::unique_ptr<GameData> loaded = LoadSaved(scratch / "hardline.sav");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->AIWeightColumn, "Hardline");
    ExpectColumn(*loaded, "Hardline");
    loaded.reset();
    // Loading may have changed the current game, so it is set back once the loaded one is gone.
    GameData::SetCurrent(game.get());
}

TEST_F(ScriptSampleFlow, EndGameLetsTheDayFinishThenCallsEndGame)
{
    // afterEndGame shows that the script runs on after calling EndGame, and the counter shows how
    // often the closing function ran.
    ASSERT_EQ(RunLua(*game->MainScript, R"(
        function LuaMain() VLTR:EndGame(); afterEndGame = true end
        function EndGame() endGameCalls = (endGameCalls or 0) + 1 end
    )"),
              "");
    const int32_t day = game->DayCount;
    // 0 means the day was played; a call after the end answers 1 and leaves the day count alone.
    EXPECT_EQ(game->AdvanceDay(), 0);
    EXPECT_TRUE(game->bGameEnd);
    EXPECT_EQ(GlobalText(*game->MainScript, "afterEndGame"), "true");
    EXPECT_EQ(GlobalText(*game->MainScript, "endGameCalls"), "1");
    EXPECT_EQ(game->DayCount, day + 1);
    // Later days return at once.
    EXPECT_EQ(game->AdvanceDay(), 1);
    EXPECT_EQ(game->DayCount, day + 1);
    EXPECT_EQ(GlobalText(*game->MainScript, "endGameCalls"), "1");
}

}  // namespace
