// The every-tactic fixture (tests/data/tactics/everything): a year from its
// day-0 save with the regime AI governing, in which each of the 69 tactic
// classes finishes on each side its flags allow and shows in the message list
// as its class says, and a save on day 180 that every running tactic survives
// with its days left and that changes nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/TestPaths.h"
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

// How each class ends on a side in this year, and so what the message list
// shows of it.
enum class Ends {
    kNever,     // its flags keep it from this side
    kReported,  // finishes and posts its outcome message that day
    kSilent,    // finishes, and its class posts no outcome message for this side
    kCutShort,  // only ends early here (its source jailed or killed, its protest
                // over): no outcome, only the notice the player's side gets
};
constexpr Ends N = Ends::kNever;
constexpr Ends R = Ends::kReported;
constexpr Ends S = Ends::kSilent;
constexpr Ends C = Ends::kCutShort;

// The sides on which each class must finish: the regime's where the AI may
// use it, the movement's where the player may; Bribe, allowed by neither, on
// both. Silent on the regime's side: Protect Building, Regime Train and the
// regime's Accuse Infiltrator, Infiltrate, Upgrade Communications and Travel
// post no outcome message. A Protest Response always outlives its protest
// and ends aborted when the protest is over.
struct Sides {
    const char* name;
    Ends regime;
    Ends movement;
};

constexpr Sides kClasses[] = {
    {"Accuse Infiltrator", S, R},       {"Arrest", R, N},
    {"Assassinate", R, N},              {"Attack Insurgents", R, N},
    {"Blockade City", N, R},            {"Boycott", N, R},
    {"Bribe", R, R},                    {"Canvass", R, R},
    {"Change Alliance Leader", N, R},   {"Change Policy", R, N},
    {"Charity", R, R},                  {"Community Work", R, R},
    {"Confiscate Property", R, N},      {"Craft Message", N, R},
    {"Destroy Property", R, N},         {"Detain", R, N},
    {"Display Symbol", N, R},           {"Distribute Literature", N, R},
    {"Dramatize", N, R},                {"Ethnic Cleansing", R, N},
    {"Execute", R, N},                  {"Fraternize", N, R},
    {"Fundraise", N, R},                {"Funeral", N, R},
    {"Harass Official", N, R},          {"Hide", N, R},
    {"House Arrest", R, N},             {"Hunger Strike", N, R},
    {"Infiltrate", S, R},               {"Interrogate", R, N},
    {"Intimidate", R, N},               {"Kidnap", R, N},
    {"Leave Country", N, R},            {"Lift House Arrest", R, N},
    {"Lockout", R, R},                  {"Mass Arrest", R, N},
    {"Mass Execution", R, N},           {"Mass Protest", N, R},
    {"Mass Release", R, N},             {"Meet With", R, R},
    {"Non-Cooperation Campaign", N, R}, {"Occupy Building", N, R},
    {"Organize Concert", N, R},         {"Organize Social Event", N, R},
    {"Overload Facilities", N, R},      {"Petition", N, R},
    {"Picket", N, R},                   {"Poll", R, R},
    {"Press Conference", N, R},         {"Protect Building", S, N},
    {"Protest Response", C, N},         {"Publish Newspaper", N, R},
    {"Publish Website", R, R},          {"Purge", R, N},
    {"Raid Building", R, N},            {"Recruit Character", R, R},
    {"Regime Assembly", R, N},          {"Regime Train", S, N},
    {"Release Prisoner", R, N},         {"Reorganize Alliance", R, R},
    {"Repair", R, N},                   {"Restrict Movement", R, N},
    {"Send Letter", N, R},              {"Strike", N, R},
    {"Train", N, R},                    {"Travel", S, R},
    {"Upgrade Communications", S, R},   {"Waste Money", R, N},
    {"Wear Symbol", N, R},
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

// Every finished tactic by class and side (true for the regime).
std::map<std::pair<std::string, bool>, std::vector<Tactic*>> Finished(const GameData& game)
{
    std::map<std::pair<std::string, bool>, std::vector<Tactic*>> out;
    for (const Character* c : game.Characters) {
        for (Tactic* t : c ? c->CompletedTactics : std::vector<Tactic*>{}) {
            if (t && t->DateFinished > 0 && t->my_Alliance)
                out[{t->DisplayName, t->my_Alliance->IsGovernment}].push_back(t);
        }
    }
    return out;
}

// The tactic's outcome in the list: a tactic message of the day it finished
// with its outcome stub (as the posting expanded it); null when there is none.
const GameMessage* OutcomeMessage(const CMessageSystem& messages, Tactic& t)
{
    const std::string stub = t.GetOutcomeStub();
    for (size_t i = 0; i < messages.GetMessageCount(); ++i) {
        const GameMessage* m = messages.GetMessage(i);
        if (m->Origin == CMessageSystem::kOriginTactic && m->Date == t.DateFinished && m->MessageStub == stub)
            return m;
    }
    return nullptr;
}

// Whether the text reads as the template: the literal pieces between its
// "<...>" placeholders, the first at the start, the last at the end.
bool ReadsAs(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < pattern.size(); ++i) {
        const size_t close = pattern[i] == '<' ? pattern.find('>', i) : std::string::npos;
        if (close == std::string::npos) {
            pieces.back() += pattern[i];
            continue;
        }
        pieces.emplace_back();
        i = close;
    }
    if (pieces.size() == 1)
        return text == pieces.front();
    if (text.compare(0, pieces.front().size(), pieces.front()) != 0)
        return false;
    size_t at = pieces.front().size();
    for (size_t k = 1; k + 1 < pieces.size(); ++k) {
        at = text.find(pieces[k], at);
        if (at == std::string::npos)
            return false;
        at += pieces[k].size();
    }
    const std::string& last = pieces.back();
    return text.size() >= at + last.size() && text.compare(text.size() - last.size(), last.size(), last) == 0;
}

// A public outcome carries the headline of its side and outcome; other
// messages carry none.
bool HeadlineMatches(const GameMessage& m, const Tactic& t, bool regime)
{
    if (m.BroadcastClass != CMessageSystem::kBroadcastPublic)
        return m.MessageHeadline == GameMessage::kNoHeadline;
    const std::string& side = regime ? (t.bSucceeded ? t.RegimeSucceedHeadline : t.RegimeFailHeadline)
                                     : (t.bSucceeded ? t.MovementSucceedHeadline : t.MovementFailHeadline);
    return side != GameMessage::kNoHeadline && ReadsAs(m.MessageHeadline, side);
}

// The notice of an early end ("TACTIC ABORTED" or "TACTIC DISCONT" in the
// fixture's templates), posted the day the character ended the tactic.
bool AbortNoticePosted(const CMessageSystem& messages, const Tactic& t)
{
    if (!t.my_SourceCharacter)
        return false;
    const std::string stub = t.DisplayName + " by " + t.my_SourceCharacter->Name +
                             (t.bDispersible ? " discontinued" : " aborted");
    for (size_t i = 0; i < messages.GetMessageCount(); ++i) {
        const GameMessage* m = messages.GetMessage(i);
        if (m->Origin == CMessageSystem::kOriginPost && m->Date == t.EndingDay && m->MessageStub == stub)
            return true;
    }
    return false;
}

// What the message list shows of a class on a side against the table; empty
// when it matches.
std::string CheckEnds(const CMessageSystem& messages, const std::vector<Tactic*>& finished, Ends expected,
                      bool regime)
{
    size_t aborted = 0;
    size_t reported = 0;
    size_t noticed = 0;
    size_t wrongHeadline = 0;
    for (Tactic* t : finished) {
        aborted += t->bAborted ? 1 : 0;
        const GameMessage* outcome = OutcomeMessage(messages, *t);
        reported += outcome ? 1 : 0;
        wrongHeadline += outcome && !HeadlineMatches(*outcome, *t, regime) ? 1 : 0;
        noticed += t->bAborted && AbortNoticePosted(messages, *t) ? 1 : 0;
    }
    const size_t ran = finished.size() - aborted;
    switch (expected) {
    case Ends::kNever:
        return finished.empty() ? "" : "finished on a side its flags forbid";
    case Ends::kReported:
        if (finished.empty())
            return "never finished";
        if (wrongHeadline > 0)
            return "an outcome message with another side's or outcome's headline";
        return reported > 0 ? "" : "no outcome message";
    case Ends::kSilent:
        if (ran == 0)
            return finished.empty() ? "never finished" : "never ran to its end";
        return reported == 0 ? "" : "an outcome message its class does not post";
    case Ends::kCutShort:
        if (finished.empty() || ran > 0)
            return "expected only early ends";
        // The player's side (the movement) is told of every early end.
        return noticed == (regime ? 0 : aborted) ? "" : "early-end notices do not match";
    }
    return "unknown expectation";
}

TEST_F(AllTacticsYear, EveryClassFinishesOnEachSideItsFlagsAllowAndReportsAsItsClassSays)
{
    ASSERT_EQ(std::size(kClasses), 69u);
    std::unique_ptr<GameData> game = Load(m_dir / "day0.sav", kSeed);
    ASSERT_NE(game, nullptr);
    game->Start();
    // Nothing stays half-ended: a tactic ended early stays current only until
    // its character's next update files it, and no queued tactic is ended.
    std::string stuck;
    for (int32_t day = 0; day < 365 && !game->bGameEnd; ++day) {
        game->AdvanceDay();
        for (const Character* c : game->Characters) {
            const Tactic* t = c ? c->CurrentTactic : nullptr;
            if (t && t->bAborted && t->EndingDay != game->DayCount)
                stuck += c->Name + ": " + t->DisplayName + "; ";
            for (const Tactic* q : c ? c->TacticQueue : std::vector<Tactic*>{})
                if (q && q->bAborted)
                    stuck += c->Name + ": queued " + q->DisplayName + "; ";
        }
    }
    EXPECT_EQ(stuck, "");
    EXPECT_FALSE(game->bGameEnd) << game->m_sReasonForEnding;
    EXPECT_EQ(game->DayCount, 365);
    // The AI governed all year.
    ASSERT_NE(game->RegimeAI, nullptr);
    EXPECT_GE(game->RegimeAI->DaysActed, 300);
    ASSERT_NE(game->Messages, nullptr);

    const auto finished = Finished(*game);
    std::set<std::string> prototypes;
    for (const Tactic* t : game->TacticPrototypes)
        prototypes.insert(t ? t->DisplayName : "");
    std::string wrong;
    for (const auto& [key, list] : finished) {
        for (const Tactic* t : list) {
            if (t->DateFinished < t->DateStarted)
                wrong += key.first + " finished before it started; ";
        }
    }
    for (const Sides& s : kClasses) {
        EXPECT_EQ(prototypes.count(s.name), 1u) << s.name;
        for (const bool regime : {true, false}) {
            const auto found = finished.find({s.name, regime});
            const std::string fault = CheckEnds(*game->Messages, found == finished.end() ? std::vector<Tactic*>{} : found->second,
                                                regime ? s.regime : s.movement, regime);
            if (!fault.empty())
                wrong += std::string(s.name) + (regime ? " (regime): " : " (movement): ") + fault + "; ";
        }
    }
    EXPECT_EQ(wrong, "");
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

// What a save leaves out: the regime AI's posture history and highest focus
// level, the message system's first-post mark and once-flags. A loaded game
// starts them afresh, and that may change its later days.
struct Unsaved {
    std::vector<int32_t> posture;
    int32_t highestFocus = 0;
    bool firstPost = true;
    std::array<int32_t, CMessageSystem::kNumOnceFlags> once{};
};

Unsaved TakeUnsaved(const GameData& game)
{
    return {game.RegimeAI->PostureHistory, game.RegimeAI->HighestFocus, game.Messages->m_firstPost,
            game.Messages->m_onceFlags};
}

void GiveUnsaved(GameData& game, const Unsaved& u)
{
    game.RegimeAI->PostureHistory = u.posture;
    game.RegimeAI->HighestFocus = u.highestFocus;
    game.Messages->m_firstPost = u.firstPost;
    game.Messages->m_onceFlags = u.once;
}

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Where two byte strings first differ; npos when they are equal.
size_t FirstDifference(const std::string& a, const std::string& b)
{
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return ia == a.end() && ib == b.end() ? std::string::npos : static_cast<size_t>(ia - a.begin());
}

// Saved on day 180 and loaded again, each running tactic keeps its days and
// finishes on the day it would have; with what the save leaves out carried
// over, the rest of the year plays exactly as without the save (any member
// lost on the way, or a start step that changes a loaded game, shows in the
// day-365 save).
TEST_F(AllTacticsYear, ASaveOnDay180ChangesNothingButWhatTheSaveLeavesOut)
{
    constexpr int32_t kSaveDay = 180;
    constexpr int32_t kAfter = 365 - kSaveDay;
    std::unique_ptr<GameData> game = Load(m_dir / "day0.sav", kSeed);
    ASSERT_NE(game, nullptr);
    game->Start();
    Play(*game, kSaveDay);
    ASSERT_EQ(game->DayCount, kSaveDay);
    ASSERT_TRUE(Save(*game, m_dir / "day180.sav"));
    ASSERT_NE(game->RegimeAI, nullptr);
    ASSERT_NE(game->Messages, nullptr);
    const Unsaved unsaved = TakeUnsaved(*game);
    // Played on without the save, from a known draw.
    const Running before = RunningTactics(*game);
    ASSERT_GE(before.size(), 3u);
    crt::srand(kSeed + 1);
    Play(*game, kAfter);
    const auto unsavedFinish = FinishDays(before);
    ASSERT_TRUE(Save(*game, m_dir / "straight.sav"));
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
    ASSERT_NE(again->RegimeAI, nullptr);
    ASSERT_NE(again->Messages, nullptr);
    GiveUnsaved(*again, unsaved);
    crt::srand(kSeed + 1);
    Play(*again, kAfter);
    // Each finishes on the day it would have.
    EXPECT_EQ(FinishDays(loaded), unsavedFinish);
    ASSERT_TRUE(Save(*again, m_dir / "resumed.sav"));
    GameData::SetCurrent(nullptr);
    const std::string straight = ReadBytes(m_dir / "straight.sav");
    ASSERT_FALSE(straight.empty());
    EXPECT_EQ(FirstDifference(straight, ReadBytes(m_dir / "resumed.sav")), std::string::npos)
        << "the day-365 saves differ (byte offset above)";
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
