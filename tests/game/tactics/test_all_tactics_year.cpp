// The every-tactic fixture (tests/data/tactics/everything): a year from its
// day-0 save with the regime AI governing, in which each of the 69 tactic
// classes finishes on each side its flags allow, and a save on day 180 that
// every running tactic survives with its days left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "AIController.h"
#include "CMessageSystem.h"
#include "Character.h"
#include "GameData.h"
#include "PoliticalOrg.h"
#include "ScriptTactics.h"
#include "Tactic.h"
#include "ZQSerialize.h"
#include "platform/crt/CrtRand.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kSeed = 7;
constexpr int32_t kDifficulty = 3;
// Lift House Arrest cannot be made by its display name: it enters the year
// through the day-0 save, queued on the judge.
constexpr const char* kJudge = "Justina Pell";
constexpr const char* kHouseArrested = "Bram Tollen";

// The sides on which each class must finish: the regime's where the AI may
// use it, the movement's where the player may; Bribe, allowed by neither, on both.
struct Sides {
    const char* name;
    bool regime;
    bool movement;
};

constexpr Sides kClasses[] = {
    {"Accuse Infiltrator", true, true},   {"Arrest", true, false},
    {"Assassinate", true, false},         {"Attack Insurgents", true, false},
    {"Blockade City", false, true},       {"Boycott", false, true},
    {"Bribe", true, true},                {"Canvass", true, true},
    {"Change Alliance Leader", false, true}, {"Change Policy", true, false},
    {"Charity", true, true},              {"Community Work", true, true},
    {"Confiscate Property", true, false}, {"Craft Message", false, true},
    {"Destroy Property", true, false},    {"Detain", true, false},
    {"Display Symbol", false, true},      {"Distribute Literature", false, true},
    {"Dramatize", false, true},           {"Ethnic Cleansing", true, false},
    {"Execute", true, false},             {"Fraternize", false, true},
    {"Fundraise", false, true},           {"Funeral", false, true},
    {"Harass Official", false, true},     {"Hide", false, true},
    {"House Arrest", true, false},        {"Hunger Strike", false, true},
    {"Infiltrate", true, true},           {"Interrogate", true, false},
    {"Intimidate", true, false},          {"Kidnap", true, false},
    {"Leave Country", false, true},       {"Lift House Arrest", true, false},
    {"Lockout", true, true},              {"Mass Arrest", true, false},
    {"Mass Execution", true, false},      {"Mass Protest", false, true},
    {"Mass Release", true, false},        {"Meet With", true, true},
    {"Non-Cooperation Campaign", false, true}, {"Occupy Building", false, true},
    {"Organize Concert", false, true},    {"Organize Social Event", false, true},
    {"Overload Facilities", false, true}, {"Petition", false, true},
    {"Picket", false, true},              {"Poll", true, true},
    {"Press Conference", false, true},    {"Protect Building", true, false},
    {"Protest Response", true, false},    {"Publish Newspaper", false, true},
    {"Publish Website", true, true},      {"Purge", true, false},
    {"Raid Building", true, false},       {"Recruit Character", true, true},
    {"Regime Assembly", true, false},     {"Regime Train", true, false},
    {"Release Prisoner", true, false},    {"Reorganize Alliance", true, true},
    {"Repair", true, false},              {"Restrict Movement", true, false},
    {"Send Letter", false, true},         {"Strike", false, true},
    {"Train", false, true},               {"Travel", true, true},
    {"Upgrade Communications", true, true}, {"Waste Money", true, false},
    {"Wear Symbol", false, true},
};

fs::path DataRoot() { return fs::path(VLTR_SOURCE_DIR) / "tests" / "data" / "tactics" / "everything"; }

// A game LoadGame handed back, current and owned.
std::unique_ptr<GameData> Adopt(std::unique_ptr<GameData> caller, GameData* loaded)
{
    if (!loaded)
        return nullptr;
    if (loaded == caller.get())
        return caller;
    caller.reset();
    GameData::SetCurrent(loaded);
    return std::unique_ptr<GameData>(loaded);
}

bool Save(GameData& game, const fs::path& file)
{
    game.PrepareSave();
    return game.SaveGame(file.filename().string(), file.parent_path().string() + "/");
}

std::unique_ptr<GameData> Load(const fs::path& file, uint32_t seed)
{
    GameData::SetDataRoot(DataRoot());
    crt::srand(seed);
    auto caller = std::make_unique<GameData>();
    GameData* loaded = caller->LoadGame(file.string(), kDifficulty);
    return Adopt(std::move(caller), loaded);
}

// The scenario started from its tables, with the judge's lifting of a house
// arrest queued, saved on day 0.
bool WriteDayZeroSave(const fs::path& file)
{
    GameData::SetDataRoot(DataRoot());
    GameData::SetScenarioImportSeed(kSeed);
    crt::srand(kSeed);
    auto caller = std::make_unique<GameData>();
    GameData* loaded = caller->LoadGame("Scenarios\\AllTactics\\Scenario.csv", kDifficulty);
    std::unique_ptr<GameData> game = Adopt(std::move(caller), loaded);
    if (!game || !game->CanStart(nullptr))
        return false;
    game->Start();
    Character* judge = game->FindCharacter(kJudge);
    Character* confined = game->FindCharacter(kHouseArrested);
    if (!judge || !confined)
        return false;
    confined->ChangeStatus(model::kStatusHouseArrest);
    auto* lift = dynamic_cast<Tactic*>(ZQClassRegistry::Get().CreateObject("Tactic_Lift_House_Arrest"));
    if (!lift || !QueueScriptTactic(*game, *judge, lift, kHouseArrested, 0, 1, 0))
        return false;
    const bool saved = Save(*game, file);
    GameData::SetCurrent(nullptr);
    return saved;
}

class AllTacticsYear : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldRoot = GameData::GetDataRoot();
        m_dir = fs::temp_directory_path() /
                ("vltr_all_tactics_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        ASSERT_TRUE(WriteDayZeroSave(m_dir / "day0.sav"));
    }
    void TearDown() override
    {
        GameData::SetCurrent(nullptr);
        GameData::SetDataRoot(m_oldRoot);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    static void Play(GameData& game, int32_t days)
    {
        for (int32_t day = 0; day < days && !game.bGameEnd; ++day)
            game.AdvanceDay();
    }

    fs::path m_oldRoot;
    fs::path m_dir;
};

// (class, side) of every finished tactic; side true for the regime.
std::set<std::pair<std::string, bool>> Finished(const GameData& game)
{
    std::set<std::pair<std::string, bool>> out;
    for (const Character* c : game.Characters) {
        for (const Tactic* t : c ? c->CompletedTactics : std::vector<Tactic*>{}) {
            if (t && t->DateFinished > 0 && t->my_Alliance)
                out.emplace(t->DisplayName, t->my_Alliance->IsGovernment);
        }
    }
    return out;
}

TEST_F(AllTacticsYear, EveryClassFinishesOnEachSideItsFlagsAllow)
{
    ASSERT_EQ(std::size(kClasses), 69u);
    std::unique_ptr<GameData> game = Load(m_dir / "day0.sav", kSeed);
    ASSERT_NE(game, nullptr);
    game->Start();
    Play(*game, 365);
    EXPECT_FALSE(game->bGameEnd) << game->m_sReasonForEnding;
    EXPECT_EQ(game->DayCount, 365);
    // The AI governed all year.
    ASSERT_NE(game->RegimeAI, nullptr);
    EXPECT_GE(game->RegimeAI->DaysActed, 300);

    const auto finished = Finished(*game);
    std::set<std::string> prototypes;
    for (const Tactic* t : game->TacticPrototypes)
        prototypes.insert(t ? t->DisplayName : "");
    std::string missing;
    std::string extra;
    for (const Sides& s : kClasses) {
        EXPECT_EQ(prototypes.count(s.name), 1u) << s.name;
        for (const bool regime : {true, false}) {
            const bool expected = regime ? s.regime : s.movement;
            const bool found = finished.count({s.name, regime}) == 1;
            if (expected != found)
                (expected ? missing : extra) += std::string(s.name) + (regime ? " (regime); " : " (movement); ");
        }
    }
    EXPECT_EQ(missing, "") << "classes not finished on a side their flags allow";
    EXPECT_EQ(extra, "") << "classes finished on a side their flags forbid";
    GameData::SetCurrent(nullptr);
}

// What stands of each running tactic: its character and name, its days
// left, and the tactic itself.
struct RunningTactic {
    int32_t daysLeft = 0;
    int32_t prepDaysLeft = 0;
    int32_t delayDaysLeft = 0;
    const Tactic* tactic = nullptr;
};
using Running = std::map<std::pair<std::string, std::string>, RunningTactic>;

Running RunningTactics(const GameData& game)
{
    Running out;
    for (const Character* c : game.Characters) {
        const Tactic* t = c ? c->CurrentTactic : nullptr;
        if (t)
            out[{c->Name, t->DisplayName}] = {t->DaysLeft, t->PrepDaysLeft, t->DelayDaysLeft, t};
    }
    return out;
}

// The day each of them finished (0: still running).
std::map<std::pair<std::string, std::string>, int32_t> FinishDays(const Running& running)
{
    std::map<std::pair<std::string, std::string>, int32_t> out;
    for (const auto& [key, r] : running)
        out[key] = r.tactic->DateFinished;
    return out;
}

TEST_F(AllTacticsYear, RunningTacticsResumeAfterASaveOnDay180)
{
    constexpr int32_t kSaveDay = 180;
    constexpr int32_t kAfter = 40;
    std::unique_ptr<GameData> game = Load(m_dir / "day0.sav", kSeed);
    ASSERT_NE(game, nullptr);
    game->Start();
    Play(*game, kSaveDay);
    ASSERT_EQ(game->DayCount, kSaveDay);
    ASSERT_TRUE(Save(*game, m_dir / "day180.sav"));
    // Played on without the save, from a known draw.
    const Running before = RunningTactics(*game);
    ASSERT_GE(before.size(), 3u);
    crt::srand(kSeed + 1);
    Play(*game, kAfter);
    const auto unsaved = FinishDays(before);
    game.reset();
    GameData::SetCurrent(nullptr);

    std::unique_ptr<GameData> again = Load(m_dir / "day180.sav", kSeed);
    ASSERT_NE(again, nullptr);
    again->Start();
    EXPECT_EQ(again->DayCount, kSaveDay);
    const Running loaded = RunningTactics(*again);
    ASSERT_EQ(loaded.size(), before.size());
    for (const auto& [key, r] : before) {
        SCOPED_TRACE(key.first + ": " + key.second);
        ASSERT_EQ(loaded.count(key), 1u);
        const RunningTactic& l = loaded.at(key);
        EXPECT_EQ(std::tie(l.daysLeft, l.prepDaysLeft, l.delayDaysLeft),
                  std::tie(r.daysLeft, r.prepDaysLeft, r.delayDaysLeft));
    }
    // From the same draw, each finishes on the day it would have.
    crt::srand(kSeed + 1);
    Play(*again, kAfter);
    EXPECT_EQ(FinishDays(loaded), unsaved);
    GameData::SetCurrent(nullptr);
}

// With VLTR_ALL_TACTICS_DAY0 set, writes the fixture's day-0 save there for
// the vltrsim runs (ctest sets it up as their fixture).
TEST(AllTacticsDayZero, WritesTheSaveForTheRuns)
{
    const char* target = std::getenv("VLTR_ALL_TACTICS_DAY0");
    if (!target)
        GTEST_SKIP() << "VLTR_ALL_TACTICS_DAY0 not set";
    const fs::path oldRoot = GameData::GetDataRoot();
    fs::create_directories(fs::path(target).parent_path());
    EXPECT_TRUE(WriteDayZeroSave(target));
    GameData::SetDataRoot(oldRoot);
}

}  // namespace
