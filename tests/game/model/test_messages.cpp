// The message system: posting, once flags, advisors, reasons and its saved form.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/TestPaths.h"
#include "Building.h"
#include "ByteImage.h"
#include "CMessageSystem.h"
#include "Character.h"
#include "FakeCity.h"
#include "GameData.h"
#include "GameDataFile.h"
#include "Group.h"
#include "InteractiveMapFeature.h"
#include "MessageDebugLog.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "Tactic.h"
#include "platform/crt/CrtRand.h"

namespace {

// This line is logged ahead of the first post of a message system, and not by expanding a template
// alone.
const std::string kSeparator = "-v2---------------------------------------------------";

// An empty name returns the folder itself, because joining an empty path would add a trailing
// separator.
std::filesystem::path MessageData(const std::string& sub = std::string())
{
    std::filesystem::path p = std::filesystem::path(VLTR_TEST_DATA) / "model" / "messages";
    return sub.empty() ? p : p / sub;
}

// Binary mode keeps line ends as they were written. A file that does not exist reads as an empty
// string, so a test that must tell the two apart asks for the file's existence.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A city grid of a given size.
class SizedGrid : public fakes::CityGrid {
public:
    SizedGrid(int32_t columns, int32_t rows) : fakes::CityGrid(""), m_columns(columns), m_rows(rows) {}
    // The size is all these grids add. Six rows and six columns do not count as playable, so 30 x
    // 10 gives 24 x 4.
    int32_t Columns() const override { return m_columns; }
    int32_t Rows() const override { return m_rows; }

private:
    int32_t m_columns;
    int32_t m_rows;
};

// A game with a regime, a movement (the player's), the fixture tables and a
// message system of its own; the debug log goes to a file of the test's own.
class MessageTest : public ::testing::Test {
protected:
    // The log is redirected before anything is built, so no line of the test reaches the usual
    // file. The message system comes last, as it needs the game, and posting needs the tables.
    void SetUp() override
    {
        logPath = bytes::TempFile();
        // The log is one object shared by the whole process, so its path is kept here and put back
        // in TearDown.
        previousLogPath = model::MessageDebugLog::Get().GetPath();
        model::MessageDebugLog::Get().SetPath(logPath);
        game = std::make_unique<GameData>();
        game->RegimeName = "Regime";
        game->MovementName = "Movement";
        // Day 12 is the date each posted message carries. It is also the start of the queued
        // tactic's date, counted from StartDate.
        game->DayCount = 12;
        game->StartDate = sDate(1, 1, 2006);
        regime = AddOrg("Regime");
        movement = AddOrg("Movement");
        movement->IsPlayerControlled = true;
        game->ActiveAlliance = movement;
        // The reasons belong to the game, not to the message system. A failure here keeps the test
        // body from running, while TearDown still runs.
        ASSERT_TRUE(game->ReasonTable.LoadFile((MessageData() / "ReasonList.csv").c_str()));
        ms = new CMessageSystem();
        ms->my_GameData = game.get();
        // From here on the game frees the message system, so ms must not be deleted by a test or
        // used after the game is gone.
        game->Messages = ms;
        ms->LoadTables(MessageData("Sample"));
    }

    void TearDown() override
    {
        // This frees what the Add helpers handed to the game. Objects a test keeps on its stack
        // are already gone by now, so a test whose game still needs them must reset the game
        // itself.
        game.reset();
        GameData::SetCurrent(nullptr);
        // The shared log leaves the file before the file is removed, so the next test does not
        // start with a path of this one.
        model::MessageDebugLog::Get().SetPath(previousLogPath);
        std::filesystem::remove(logPath);
    }

    // The names given in SetUp equal RegimeName and MovementName. The game owns the alliance and
    // the returned pointer is only borrowed.
    PoliticalOrg* AddOrg(const std::string& name)
    {
        auto* org = new PoliticalOrg();
        org->Name = name;
        org->my_GameData = game.get();
        game->PoliticalOrgs.push_back(org);
        return org;
    }

    // The order of the calls matters: advisors are recorded by their index in this list. Status 1
    // is a free person, so tests pass another value for jail, exile or death.
    Character* AddCharacter(const std::string& name, PoliticalOrg* org, int32_t status = 1)
    {
        auto* c = new Character();
        c->Name = name;
        c->Allegiance = org;
        c->Status = status;
        c->my_GameData = game.get();
        game->Characters.push_back(c);
        return c;
    }

    // The group joins both the game's list and, when there is an alliance, that alliance's
    // members. The leader's MemberOf is not set, so a test that needs it sets it by hand.
    Group* AddGroup(const std::string& name, PoliticalOrg* org, int32_t category, Character* leader)
    {
        auto* g = new Group();
        g->Name = name;
        g->Category = category;
        g->Leader = leader;
        g->Allegiance = org;
        g->my_GameData = game.get();
        game->Groups.push_back(g);
        if (org)
            org->MemberGroups.push_back(g);
        return g;
    }

    // The grid stays with the caller, often on the test's stack. A city without one takes no part
    // in the search for the largest playable area.
    CityData* AddCity(const std::string& name, model::ICityGrid* grid = nullptr)
    {
        auto* city = new CityData();
        city->Name = name;
        city->m_pCityMap = grid;
        game->Cities.push_back(city);
        return city;
    }

    // The tactic is not put into the game, so the test owns it. A character pointing to it through
    // CurrentTactic or TacticQueue must let go before it is destroyed.
    std::unique_ptr<Tactic> NewTactic(const std::string& name)
    {
        auto t = std::make_unique<Tactic>();
        t->DisplayName = name;
        t->my_GameData = game.get();
        return t;
    }

    // Unknown-placeholder lines written since the log had `from` lines.
    int CountUnknownLines(size_t from = 0) const
    {
        int n = 0;
        for (size_t i = from; i < game->LogLines.size(); ++i)
            n += game->LogLines[i].rfind("MESSAGING - Unknown tag:", 0) == 0 ? 1 : 0;
        return n;
    }

    std::filesystem::path logPath;
    std::filesystem::path previousLogPath;
    std::unique_ptr<GameData> game;
    PoliticalOrg* regime = nullptr;
    PoliticalOrg* movement = nullptr;
    CMessageSystem* ms = nullptr;  // owned by the game
};

}  // namespace

// ---------------------------------------------------------------------------
// Records

TEST_F(MessageTest, FreshRecordsHoldTheirDefaults)
{
    const GameMessage m;
    EXPECT_EQ(m.Date, 0);
    EXPECT_EQ(m.Reserved, 0);
    EXPECT_EQ(m.MessageHeadline, "***<Text to be added>***");
    EXPECT_TRUE(m.Unread);
    EXPECT_FALSE(m.Urgent);

    const CMessageSystem fresh;
    EXPECT_EQ(fresh.my_GameData, nullptr);
    EXPECT_TRUE(fresh.m_firstPost);
    EXPECT_FALSE(fresh.UrgentMessageWaiting);
    EXPECT_EQ(fresh.m_onceFlags, (std::array<int32_t, 5>{}));
    EXPECT_EQ(fresh.GetClassName(), "CMessageSystem");
    // The placeholder map is built: aliases share a number, every number is known.
    ASSERT_EQ(fresh.m_tagIds.count("MVT LDR"), 1u);
    // Two names with one number are filled in the same way. The check above comes first because
    // at() throws when a name is missing.
    EXPECT_EQ(fresh.m_tagIds.at("MVT LDR"), fresh.m_tagIds.at("MOV LDR"));
    EXPECT_EQ(fresh.m_tagIds.at("TG ALC"), fresh.m_tagIds.at("TG CHR ALC"));
    EXPECT_NE(fresh.m_tagIds.at("REG"), fresh.m_tagIds.at("REG NAME"));
    // The 68 counts names, aliases included. The report test at the end leans on the same number,
    // so a new placeholder changes both.
    EXPECT_EQ(fresh.m_tagIds.size(), 68u);
    // Zero is the number unknown names get when they join the map, so no built-in name may have
    // it.
    for (const auto& [name, id] : fresh.m_tagIds)
        EXPECT_NE(id, 0) << name;
}

// ---------------------------------------------------------------------------
// Posting

TEST_F(MessageTest, PostingTable)
{
    // Playable areas are compared: 24 x 4 makes 96 and 14 x 14 makes 196, so Capital is chosen
    // although the other grid has more columns.
    SizedGrid small(30, 10);  // 24 x 4 playable
    SizedGrid large(20, 20);  // 14 x 14 playable
    AddCity("Village");       // no grid: passed over
    AddCity("Town", &small);
    AddCity("Capital", &large);

    // The three ways in differ in their table and in what they fill. PostMessage and
    // PostMessageNoHeadline look in the generic table, PostScriptMessage in the scenario's, and
    // the second of these leaves the default headline in place.
    enum Via { kPost, kScript, kNoHeadline };
    // The fields from broadcast on describe the new message. They are compared only when added is
    // true, except urgent, which is compared with the waiting flag in each case.
    struct Case {
        const char* tag;
        Via via;
        bool forceUrgent;
        bool added;
        int32_t broadcast;
        int32_t origin;
        bool urgent;
        const char* stub;
        const char* text;
        const char* headline;
        const char* location;
    };
    const char* none = "***<Text to be added>***";
    // PUBNEWS posts nothing as a script message because it is not in the scenario table. BADCAST
    // has a template but no usable broadcast value, so it is dropped. URGENTX is posted as not
    // urgent. A location is filled only for broadcast class 1.
    const Case cases[] = {
        {"PUBNEWS", kPost, false, true, 1, 1, false, "Regime acts", "The regime Regime moved.", "Movement reacts",
         "Capital"},
        {"PUBNOHEAD", kPost, false, true, 1, 1, false, "Quiet day", "Nothing new.", none, "Capital"},
        {"SECRETMSG", kPost, false, true, 0, 1, false, "Psst", "CHR was seen.", none, ""},
        {"URGENT2", kPost, false, true, 0, 1, true, "Hurry", "Now!", none, ""},
        {"URGENT0", kPost, false, true, 0, 1, false, "Calm", "Later.", none, ""},
        {"URGENTX", kPost, false, true, 0, 1, false, "Odd", "Text urgency.", none, ""},
        {"BADCAST", kPost, false, false, 0, 0, false, "", "", "", ""},
        {"NOCAST", kPost, false, false, 0, 0, false, "", "", "", ""},
        {"NO SUCH TAG", kPost, false, false, 0, 0, false, "", "", "", ""},
        {"SCRIPTNEWS", kScript, false, true, 1, 2, true, "Script says", "Day of Regime.", "Extra: Movement",
         "Capital"},
        {"PUBNEWS", kScript, false, false, 0, 0, false, "", "", "", ""},
        {"NO LDR WARNING", kNoHeadline, false, true, 1, 3, false, "No leader", "Movement needs a leader.", none,
         "Capital"},
        {"URGENT0", kNoHeadline, true, true, 0, 3, true, "Calm", "Later.", none, ""},
        {"BADCAST", kNoHeadline, false, false, 0, 0, false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " via " + std::to_string(c.via));
        // One message system runs through all cases, so each is measured against the count before
        // it.
        const size_t before = ms->GetMessageCount();
        // The flag is cleared so that a true afterwards comes from this case's post and not from
        // an earlier urgent one.
        ms->UrgentMessageWaiting = false;
        switch (c.via) {
        case kPost: ms->PostMessage(c.tag, 0, nullptr); break;
        case kScript: ms->PostScriptMessage(c.tag, 0, nullptr); break;
        case kNoHeadline: {
            // The result says only whether a template was found, not whether a message was added:
            // BADCAST gives true and leaves the list as it was.
            const bool built = ms->PostMessageNoHeadline(c.tag, 0, nullptr, 0, c.forceUrgent);
            // A template was found even when its broadcast value drops the message.
            EXPECT_EQ(built, CMessageSystem::HasTemplate(ms->m_genericTable, c.tag));
            break;
        }
        }
        // The last post's members follow every call, unknown tags too.
        EXPECT_EQ(ms->m_tag, c.tag);
        EXPECT_EQ(ms->UrgentMessageWaiting, c.urgent);
        ASSERT_EQ(ms->GetMessageCount(), before + (c.added ? 1 : 0));
        if (!c.added)
            continue;
        // New messages go to the front, so index 0 is the one just posted.
        const GameMessage& m = *ms->GetMessage(0);
        EXPECT_EQ(m.Date, 12);
        EXPECT_EQ(m.Reserved, 0);
        EXPECT_EQ(m.BroadcastClass, c.broadcast);
        EXPECT_EQ(m.Origin, c.origin);
        EXPECT_EQ(m.Urgent, c.urgent);
        EXPECT_TRUE(m.Unread);
        EXPECT_EQ(m.MessageStub, c.stub);
        EXPECT_EQ(m.MessageText, c.text);
        EXPECT_EQ(m.MessageHeadline, c.headline);
        EXPECT_EQ(m.MessageLocation, c.location);
        EXPECT_EQ(m.MessageAdvisorName, "");
    }
    // The largest playable area was found once and kept.
    EXPECT_EQ(ms->HaveBiggestCity, "Capital");
    // Unknown tags log nothing; only the unfillable placeholder "CHR" did.
    EXPECT_EQ(CountUnknownLines(), 1);
}

// Indexes 1 and 2 let a message through once per message system. A refused call returns before it
// changes any member; any other index neither refuses nor marks anything.
TEST_F(MessageTest, OnceFlags)
{
    EXPECT_TRUE(ms->PostMessageNoHeadline("NOMONEY", 0, nullptr, CMessageSystem::kOnceNoMoney, false));
    ms->PostMessage("URGENT0", 0, nullptr);
    // Refused: nothing changes, not even the last tag.
    EXPECT_FALSE(ms->PostMessageNoHeadline("NOMONEY", 0, nullptr, CMessageSystem::kOnceNoMoney, false));
    EXPECT_EQ(ms->m_tag, "URGENT0");
    EXPECT_EQ(ms->GetMessageCount(), 2u);
    // Each once index has its own flag; the others never refuse.
    EXPECT_TRUE(ms->PostMessageNoHeadline("NOPEOPLE", 0, nullptr, CMessageSystem::kOnceNoPeople, false));
    EXPECT_FALSE(ms->PostMessageNoHeadline("NOPEOPLE", 0, nullptr, CMessageSystem::kOnceNoPeople, false));
    // The inner slots 0, 3 and 4 come twice to show that a second call still passes. The values 5,
    // -1 and 1000 lie outside the five flags and must not be used as an index.
    for (int32_t index : {0, 3, 4, 0, 3, 4, 5, -1, 1000})
        EXPECT_TRUE(ms->PostMessageNoHeadline("NO LDR WARNING", 0, nullptr, index, false)) << index;
    EXPECT_EQ(ms->m_onceFlags, (std::array<int32_t, 5>{0, 1, 1, 0, 0}));
    // One NOMONEY, one URGENT0, one NOPEOPLE and nine warnings make 12; the refused calls add
    // nothing.
    EXPECT_EQ(ms->GetMessageCount(), 12u);
    // Without a game nothing is built, and the flag is still taken.
    CMessageSystem alone;
    // The flag is taken before the game is looked for, so a failed call still uses up the one
    // chance.
    EXPECT_FALSE(alone.PostMessageNoHeadline("NOMONEY", 0, nullptr, 1, false));
    EXPECT_EQ(alone.m_onceFlags[1], 1);
    EXPECT_EQ(alone.GetMessageCount(), 0u);
}

// A message that needs an advisor draws one from the player's alliance. With no candidate it is
// still posted, but as a secret one without a name, so that its text is not lost.
TEST_F(MessageTest, AdvisorFallback)
{
    // Nobody of the player's alliance can advise: the message turns secret.
    AddCharacter("Jailed Man", movement, 6);
    // These two take indexes 0 and 1 in the character list and are no candidates: one is jailed,
    // the other belongs to the regime. That is why the candidate indexes further down begin at 2.
    AddCharacter("Regime Man", regime, 1);
    ms->PostMessage("ADVICE", 0, nullptr);
    ms->PostScriptMessage("SCRIPTADVICE", 0, nullptr);
    // The target here is an index wrapped as a pointer. No victory condition exists yet, and the
    // message is posted all the same.
    ms->PostMessage("VC ACHIEVE", 0, CMessageSystem::VictoryConditionTarget(0));
    ASSERT_EQ(ms->GetMessageCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const GameMessage& m = *ms->GetMessage(i);
        EXPECT_EQ(m.BroadcastClass, CMessageSystem::kBroadcastSecret) << i;
        EXPECT_EQ(m.Origin, CMessageSystem::kOriginPost) << i;  // for the script's message too
        EXPECT_EQ(m.MessageAdvisorName, "") << i;
    }

    // Candidates: the player's characters that are free (1..3) or in exile (8),
    // in list order, by their index in the character list.
    AddCharacter("Ana Lima", movement, 1);   // 2
    AddCharacter("Dead Man", movement, 10);  // 3
    AddCharacter("Rui Costa", movement, 8);  // 4
    AddCharacter("Eva Sousa", movement, 2);  // 5
    // The draw is reduced by the number of candidates, here three: 0 gives the first, 4 the second
    // and 5 the third.
    struct Case {
        int draw;
        const char* name;
    };
    for (const Case& c : {Case{0, "Ana Lima"}, Case{4, "Rui Costa"}, Case{5, "Eva Sousa"}}) {
        // The scripted draws take the place of the random ones while this object lives, so each
        // round has its own. Choosing an advisor uses exactly one.
        crt::ScriptedRand draws({c.draw});
        ms->PostMessage("ADVICE", 0, nullptr);
        EXPECT_EQ(draws.Used(), 1u);
        const GameMessage& m = *ms->GetMessage(0);
        EXPECT_EQ(m.BroadcastClass, CMessageSystem::kBroadcastAdvisor);
        EXPECT_EQ(m.Origin, CMessageSystem::kOriginPost);
        EXPECT_EQ(m.MessageAdvisorName, c.name) << c.draw;
        // The list is built anew for each message. If it were only added to, the second round
        // would find six entries.
        EXPECT_EQ(game->AdvisorCandidates, (std::vector<int32_t>{2, 4, 5}));
        EXPECT_EQ(game->tableTotal, 3);
    }
    {
        // With a candidate at hand a script's message keeps its own origin, unlike in the fallback
        // above. Draw 1 gives the second candidate.
        crt::ScriptedRand draws({1});
        ms->PostScriptMessage("SCRIPTADVICE", 0, nullptr);
        EXPECT_EQ(ms->GetMessage(0)->Origin, CMessageSystem::kOriginScript);
        EXPECT_EQ(ms->GetMessage(0)->MessageAdvisorName, "Rui Costa");
    }
    // Victory messages are brought by an advisor too, under their own class.
    auto* vc = new VictoryCondition();
    // The priority counts from 0 and the text from 1, so 2 is shown as "Goal 3".
    vc->playerPriority = 2;
    vc->DescriptionText = "Hold the capital";
    vc->AchievementText = "done";
    game->VictoryConditions.push_back(vc);
    crt::ScriptedRand draws({0});
    ms->PostMessage("VC ACHIEVE", 0, CMessageSystem::VictoryConditionTarget(0));
    const GameMessage& m = *ms->GetMessage(0);
    EXPECT_EQ(m.BroadcastClass, CMessageSystem::kBroadcastVictory);
    EXPECT_EQ(m.MessageAdvisorName, "Ana Lima");
    EXPECT_EQ(m.MessageStub, "Goal 3");
    EXPECT_EQ(m.MessageText, "Hold the capital: done");
}

// Messages are kept newest first, and an index past the end gives null instead of reading beyond
// the list.
TEST_F(MessageTest, NewestFirstAndBoundedAccess)
{
    // The posting order is Calm, Quiet day, Hurry, so the checks below read it backwards.
    for (const char* tag : {"URGENT0", "PUBNOHEAD", "URGENT2"})
        ms->PostMessage(tag, 0, nullptr);
    ASSERT_EQ(ms->GetMessageCount(), 3u);
    EXPECT_EQ(ms->GetMessage(0)->MessageStub, "Hurry");
    EXPECT_EQ(ms->GetMessage(1)->MessageStub, "Quiet day");
    EXPECT_EQ(ms->GetMessage(2)->MessageStub, "Calm");
    EXPECT_EQ(ms->GetMessage(3), nullptr);
    // The value -1 becomes the largest size_t. A bounds check that first added 1 to the index
    // would wrap to 0 and let it through.
    EXPECT_EQ(ms->GetMessage(static_cast<size_t>(-1)), nullptr);
    // The const reference selects the const overload, which needs the same bounds check.
    const CMessageSystem& view = *ms;
    EXPECT_EQ(view.GetMessage(99), nullptr);

    // The game forwards its posts to its own message system.
    game->PostMessage("SECRETMSG", 0, nullptr);
    EXPECT_EQ(ms->GetMessage(0)->MessageStub, "Psst");
    // The once flag lives in the message system, so it also holds for calls that come through the
    // game: the first is posted, the next refused.
    EXPECT_TRUE(game->PostMessageNoHeadline("NOMONEY", 0, nullptr, 1, false));
    EXPECT_FALSE(game->PostMessageNoHeadline("NOMONEY", 0, nullptr, 1, false));
    // Three posts, the secret one and the first NOMONEY make 5.
    EXPECT_EQ(ms->GetMessageCount(), 5u);
}

// The flag for the separator is a member of the message system, not of the game, so two systems on
// one game write it twice.
TEST_F(MessageTest, SeparatorOncePerMessageSystem)
{
    ms->PostMessage("SECRETMSG", 0, nullptr);  // its "CHR" cannot be filled
    ms->PostMessage("SECRETMSG", 0, nullptr);
    // One separator and one unknown-tag entry for each of the two posts make 3. An entry is a
    // single element here even though its text spans two lines.
    ASSERT_EQ(game->LogLines.size(), 3u);
    EXPECT_EQ(game->LogLines[0], kSeparator);
    EXPECT_EQ(game->LogLines[1], "MESSAGING - Unknown tag: 'CHR'\n  Target Type: Unknown");

    // A new message system (a loaded game's, say) writes it again.
    CMessageSystem second;
    second.my_GameData = game.get();
    // A tag without a template still counts as the first post. It writes the separator and nothing
    // else.
    second.PostMessage("NO SUCH TAG", 0, nullptr);
    ASSERT_EQ(game->LogLines.size(), 4u);
    EXPECT_EQ(game->LogLines[3], kSeparator);
}

// ---------------------------------------------------------------------------
// Placeholders

TEST_F(MessageTest, PlaceholderSlotsKeepTheirPersonForOneMessage)
{
    Character* a = AddCharacter("Ana Lima", regime);
    Character* b = AddCharacter("Bruno Reis", regime);
    AddCharacter("Carla Dias", regime, 6);  // jailed: never drawn
    // Neither category is the military's or the police's, so no group fits the two slots directly.
    // The leaders named here are the pool the slots draw from instead.
    AddGroup("Clerks", regime, 3, a);
    AddGroup("Judges", regime, 6, b);

    // No military or police group: both slots draw from the active members
    // (the group leaders), and never the same person.
    const std::string text = "<REG RND MIL LDR>|<REG RND MIL LDR LAST>|<REG RND POL LDR>|<REG RND POL LDR LAST>";
    {
        // The first 0 picks Ana. She is then out of the pool, so the second 0 picks Bruno. The
        // LAST forms read the slots already filled, so only two draws are used.
        crt::ScriptedRand draws({0, 0});
        // The post itself matters here, not its text: starting a message empties the slots, while
        // expanding a template keeps them.
        ms->PostMessage("URGENT0", 0, nullptr);
        EXPECT_EQ(ms->ExpandTemplate(text), "Ana Lima|Lima|Bruno Reis|Reis");
        EXPECT_EQ(draws.Used(), 2u);
    }
    {
        // The next message chooses again.
        crt::ScriptedRand draws({1, 1});
        // With draws of 1 the first slot gets Bruno. Ana alone remains, and the second 1 reduced
        // to a pool of one still gives her.
        ms->PostMessage("URGENT0", 0, nullptr);
        EXPECT_EQ(ms->ExpandTemplate(text), "Bruno Reis|Reis|Ana Lima|Lima");
    }
    // A military group's leader takes slot 3 without a draw; "REG LDR" falls
    // back to slot 0 while the regime has no leader.
    Character* general = AddCharacter("Gen Moura", regime, 6);
    // Category 11 is a military one. Its leader is taken although he is jailed, so the status that
    // bars people from the draw does not count for a group's own leader.
    AddGroup("Army", regime, 11, general);
    {
        // The single draw goes to slot 0 for the missing regime leader and gives Bruno; the
        // military slot takes the general without one.
        crt::ScriptedRand draws({1});
        ms->PostMessage("URGENT0", 0, nullptr);
        EXPECT_EQ(ms->ExpandTemplate("<REG RND MIL LDR>/<REG LDR>/<REG LDR LAST>"), "Gen Moura/Bruno Reis/Reis");
        EXPECT_EQ(draws.Used(), 1u);
    }
    regime->Leader = a;
    // No message was posted in between, so slot 0 still holds Bruno. The alliance's leader is
    // looked up at each expansion and comes before the slot.
    EXPECT_EQ(ms->ExpandTemplate("<REG LDR>"), "Ana Lima");

    // The movement's two slots draw on their own.
    AddCharacter("Mia Alves", movement);
    AddCharacter("Rita Cruz", movement);
    // The two slots share one pool without repeating a person: the first 0 gives Mia and the
    // second Rita. The LAST form follows the first slot.
    crt::ScriptedRand draws({0, 0});
    ms->PostMessage("URGENT0", 0, nullptr);
    EXPECT_EQ(ms->ExpandTemplate("<MVT LDR>|<MOV RND LDR>|<MVT LDR LAST>"), "Mia Alves|Rita Cruz|Alves");
}

// A placeholder that cannot be filled leaves its bare name in the text and one line in the log. A
// known one with an empty value leaves nothing and logs nothing.
TEST_F(MessageTest, UnknownAndUnfillablePlaceholdersStayBare)
{
    // The expected number of new log entries is the sum of the two counters. They are kept apart
    // because a text that is cut adds an entry of its own beside those for unknown names.
    struct Case {
        std::string text;
        std::string expected;
        int logLines;
        int cutLines = 0;
    };
    const std::string longName(100000, 'x');
    // A name runs from a "<" to the next ">". In "<<REG>>" it is therefore "<REG", which is
    // unknown and stays, followed by the last ">". Without a closing ">" the rest is copied as it
    // stands, and no line is logged.
    const Case cases[] = {
        // Known, filled.
        {"<REG> and <MVT NAME>", "Regime and Movement", 0},
        {"end <REG>", "end Regime", 0},
        {"<CURRENTPHASE>, <NEXTPHASE>", "Phase 1, Phase 2", 0},
        // Known but empty fields give empty text, not the name.
        {"[<MVT ACR>]", "[]", 0},
        // Known but never filled.
        {"<TK CHR ALC LDR GRP>", "TK CHR ALC LDR GRP", 1},
        {"<TG REGION>/<CAT>", "TG REGION/CAT", 2},
        // Unfillable: no target, no leader, no one to pick.
        {"<TK CHR>", "TK CHR", 1},
        {"<REG LDR>", "REG LDR", 1},
        {"<VC #>", "VC #", 1},
        // Unknown: case counts.
        {"<tk chr>", "tk chr", 1},
        // Malformed templates.
        {"a <REG", "a <REG", 0},
        {"<REG> <", "Regime <", 0},
        {"<", "<", 0},
        {"x > y <REG>", "x > y Regime", 0},
        {"<>", "", 1},
        {"<<REG>>", "<REG>", 1},
        // Cut at the longest message, with a line saying so.
        {"<" + longName + ">", longName.substr(0, CMessageSystem::kMaxExpandedText), 1, 1},
        {"<" + longName, ("<" + longName).substr(0, CMessageSystem::kMaxExpandedText), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        // Only new entries are counted. Nothing has been posted in this test, so no separator
        // mixes in.
        const size_t before = game->LogLines.size();
        EXPECT_EQ(ms->ExpandTemplate(c.text), c.expected);
        EXPECT_EQ(static_cast<int>(game->LogLines.size() - before), c.logLines + c.cutLines);
        EXPECT_EQ(CountUnknownLines(before), c.logLines);
    }
    // Unknown names join the map with 0, once.
    ASSERT_EQ(ms->m_tagIds.count("tk chr"), 1u);
    EXPECT_EQ(ms->m_tagIds.at("tk chr"), 0);
    // The name is kept whole in the map although the message was cut, so a second lookup finds the
    // same entry with 0.
    EXPECT_EQ(ms->GetTagId(longName), 0);
    EXPECT_NE(ms->m_tagIds.at("TG REGION"), 0);

    // The log line names the target kind.
    const std::string line = "MESSAGING - Unknown tag: 'CAT'\n  Target Type: ";
    // Setting the kind without a target is enough here, since CAT is never filled and the log line
    // only names the kind.
    ms->m_targetKind = 4;
    ms->ExpandTemplate("<CAT>");
    EXPECT_EQ(game->LogLines.back(), line + "Building");
    // A number with no name of its own is logged as "Unknown" instead of being looked up past the
    // known kinds.
    ms->m_targetKind = 99;
    ms->ExpandTemplate("<CAT>");
    EXPECT_EQ(game->LogLines.back(), line + "Unknown");

    // A long text with many placeholders expands up to the longest message;
    // of its unknown placeholders the first few are logged, then a count.
    std::string big;
    // Each piece is 15 characters and grows to 16 when filled, so the full text would have 320000.
    // The limit is below 100000, as the cut of the long name above shows.
    for (int i = 0; i < 20000; ++i)
        big += "<REG>..........";
    // The expected text is built past the limit and then cut, so the end may fall in the middle of
    // a word, just as in the real output.
    EXPECT_EQ(ms->ExpandTemplate(big), [] {
        std::string out;
        while (out.size() < CMessageSystem::kMaxExpandedText)
            out += "Regime..........";
        return out.substr(0, CMessageSystem::kMaxExpandedText);
    }());
    const size_t before = game->LogLines.size();
    std::string unknown;
    // The 450 names all differ. With 442 of them only counted, 8 are listed, and the count comes
    // as the last line.
    for (int i = 0; i < 450; ++i)
        unknown += "<NO TAG " + std::to_string(i) + ">";
    ms->ExpandTemplate(unknown);
    EXPECT_EQ(CountUnknownLines(before), CMessageSystem::kMaxUnknownTagLines);
    EXPECT_EQ(game->LogLines.back(), "MESSAGING - 442 more unknown tags of this message are not listed");
}

// The kind says how the bare target pointer is to be read, so the two must be set together before
// anything is expanded. A kind that does not match its pointer would read the object as the wrong
// type.
TEST_F(MessageTest, PlaceholdersOfEachTargetKind)
{
    Character* ana = AddCharacter("Ana Lima", movement);
    // The expected <COMPNAME> is "Charisma", although "Writing" stands first in the list.
    ana->Skills = {"Writing", "Charisma"};
    Group* press = AddGroup("Press", movement, 9, ana);
    // Leading the group does not make her its member. <CHR GRP> reads MemberOf, so it is set here.
    ana->MemberOf = press;
    press->EconWellBeing = 7;

    ms->m_targetKind = 1;
    ms->m_pTarget = ana;
    EXPECT_EQ(ms->ExpandTemplate("<CHR>/<TG>/<TK CHR LN>/<CHR ALC>/<CHR GRP>/<COMPNAME>"),
              "Ana Lima/Ana Lima/Lima/Movement/Press/Charisma");
    const size_t before = game->LogLines.size();
    // A character without a current tactic leaves the name bare and logs it, as any other value
    // that cannot be filled does.
    EXPECT_EQ(ms->ExpandTemplate("<TACTIC NAME>"), "TACTIC NAME");  // no current tactic
    EXPECT_EQ(game->LogLines.size(), before + 1);

    ms->m_targetKind = 2;
    ms->m_pTarget = press;
    EXPECT_EQ(ms->ExpandTemplate("<GRP> <GRP LDR> <GRP ALC> <# MONEY>"), "Press Ana Lima Movement 7");

    ms->m_targetKind = 3;
    // The other alliance depends on the target: the regime gives Movement, and the movement gives
    // Regime.
    ms->m_pTarget = regime;
    EXPECT_EQ(ms->ExpandTemplate("<OTH ALC>"), "Movement");
    ms->m_pTarget = movement;
    EXPECT_EQ(ms->ExpandTemplate("<OTH ALC>"), "Regime");

    // A phase: the objectives completed in it, and the others.
    auto* phase = new Phase();
    auto* done = new Objective();
    done->DescriptionText = "Win hearts";
    done->completed = true;
    // The phase is the only one in the game and so has index 0. This objective was completed in
    // it, while the other carries 3 and is listed as failed for this phase although it is
    // completed.
    done->completedInPhase = 0;
    auto* earlier = new Objective();
    earlier->DescriptionText = "Old goal";
    earlier->completed = true;
    earlier->completedInPhase = 3;
    game->Objectives = {done, earlier};
    // The game's list keeps the objectives and the phase only refers to them. The null between the
    // two must be passed over, without an empty line in the text.
    phase->m_objectives = {done, nullptr, earlier};
    game->Phases.push_back(phase);
    ms->m_targetKind = 10;
    ms->m_pTarget = phase;
    EXPECT_EQ(ms->ExpandTemplate("<COMPOBJ>"), "\n - Win hearts\n\n");
    EXPECT_EQ(ms->ExpandTemplate("<FAILOBJ>"), "\n - Old goal\n\n");
    phase->m_objectives.clear();
    EXPECT_EQ(ms->ExpandTemplate("<COMPOBJ>"), "\n   None\n\n");

    // Victory conditions by index; outside the list nothing fires.
    auto* vc = new VictoryCondition();
    vc->playerPriority = 0;
    vc->DescriptionText = "Free press";
    game->VictoryConditions.push_back(vc);
    ms->m_targetKind = 0;
    ms->m_pTarget = CMessageSystem::VictoryConditionTarget(0);
    EXPECT_EQ(ms->ExpandTemplate("<VC #>: <VC # TEXT>"), "1: Free press");
    // With one condition in the list, 1 is just past its end and -1 before its start. Both leave
    // the name bare.
    for (int32_t index : {1, -1}) {
        ms->m_pTarget = CMessageSystem::VictoryConditionTarget(index);
        EXPECT_EQ(ms->ExpandTemplate("<VC #>"), "VC #") << index;
    }

    // Random words: one draw each.
    crt::ScriptedRand draws({2, 9});
    // The draws 2 and 9 pick one entry from each list, in the order in which the placeholders
    // stand in the text.
    EXPECT_EQ(ms->ExpandTemplate("<DISASTER>; <EVENT>"), "a devastating tsunami; a family emergency");
}

// For a tactic the TK names come from its source and the TG names from its targets. The second
// half changes one field at a time on the same tactic, so the order of the steps matters.
TEST_F(MessageTest, TacticPlaceholders)
{
    Character* ana = AddCharacter("Ana Lima", movement);
    Character* target = AddCharacter("Tito Vaz", regime);
    Group* cell = AddGroup("Cell", movement, 16, nullptr);
    ana->MemberOf = cell;
    movement->MessageEffectiveness = 8;
    movement->Leader = ana;
    auto* bank = new Building();
    bank->Name = "Bank";
    game->Buildings.push_back(bank);
    // The policy is found by index, so this 3 must match the TargetPolicy set below.
    game->PolicyNames[3] = "Taxes";

    auto t = NewTactic("Protest");
    t->my_SourceCharacter = ana;
    t->my_Alliance = movement;
    // Type 4 is what the log line further down calls "Building". Both a character and a building
    // are set as targets, to show which of them each placeholder takes.
    t->TargetType = 4;
    t->TargetCharacter = target;
    t->TargetBuilding = bank;
    t->Options = {"March", "Vigil"};
    // Options are counted from 0, so 1 selects "Vigil".
    t->SelectedOption = 1;
    t->TargetPolicy = 3;
    // Both the first and the last day count: 14 - 10 + 1 gives the 5 days expected of <# EXEC
    // DAYS>.
    t->ExecStartingDay = 10;
    t->EndingDay = 14;
    t->casnum = 77;
    t->TravelDaysLeft = 2;
    ana->CurrentTactic = t.get();
    // The date is counted in days from StartDate: 1 January plus 3 is the 4th.
    t->DateStarted = 3;

    ms->m_targetKind = 9;
    ms->m_pTarget = t.get();
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"<TK CHR>", "Ana Lima"},
        {"<TK CHR LN>", "Lima"},
        {"<TK CHR GRP>", "Cell"},
        {"<TK CHR ALC>", "Movement"},
        {"<TK CHR ALC LDR>", "Ana Lima"},
        {"<TG>", "Bank"},  // the building is more specific than the character
        {"<TG CHR LN>", "Vaz"},
        {"<TG ALC>", "Regime"},
        {"<BLDG>/<LOC>", "Bank/Bank"},
        {"<OTH ALC>", "Regime"},
        {"<PLCY>", "Taxes"},
        {"<OPT>", "Vigil"},
        {"<TACTIC NAME>", "Protest"},
        {"<# EXEC DAYS>", "5"},
        {"<QUALITY>", "Good message"},
        {"<TRAVEL TIME>", "2"},
        {"<DESC #>", "77"},
        {"<TACTIC DATE>", "4 Jan 06"},
        {"<PERC VOTES>", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ms->ExpandTemplate(c.text), c.expected) << c.text;

    // Indexes out of range never read past their lists.
    t->TargetPolicy = -1;
    EXPECT_EQ(ms->ExpandTemplate("<PLCY>"), "an unknown policy");
    // There are 37 policies, numbered 0 to 36, so 37 is the first index past the end. Unlike other
    // values that cannot be filled, a bad policy gives a text of its own.
    t->TargetPolicy = 37;
    EXPECT_EQ(ms->ExpandTemplate("<PLCY>"), "an unknown policy");
    // Two options make 2 the first bad index. The name stays bare, and because the target is a
    // tactic the log entry also names it.
    t->SelectedOption = 2;
    size_t before = game->LogLines.size();
    EXPECT_EQ(ms->ExpandTemplate("<OPT>"), "OPT");
    ASSERT_EQ(game->LogLines.size(), before + 1);
    EXPECT_EQ(game->LogLines.back(), "MESSAGING - Unknown tag: 'OPT'\n  Tactic: Protest\n  Target Type: Building");

    // Consequences: a row's text expanded, or a marker and a log line.
    t->m_consequenceTag = "CONSQ ARREST";
    EXPECT_EQ(ms->ExpandTemplate("<CONSEQ>"), "Bank was arrested by Regime.");
    // A consequence tag without a row puts a visible marker into the text, and the log entry names
    // the tag that was looked for.
    t->m_consequenceTag = "NOPE";
    before = game->LogLines.size();
    EXPECT_EQ(ms->ExpandTemplate("<CONSEQ>"), "<Text to be added>");
    ASSERT_EQ(game->LogLines.size(), before + 1);
    EXPECT_EQ(game->LogLines.back(), "MESSAGING - Unable to find consequence for tag: 'NOPE'");

    // Reasons: without a reason that holds, the tactic's general reason.
    t->ReasonsText = "TK LOW WILL, TK HIGH FEAR";
    // Neither tag in ReasonsText holds for this tactic, so the general reason is used. It is
    // itself a tag, whose text is found in the game's reason table and then expanded.
    t->GenFailReasons = {"GEN REASON"};
    EXPECT_EQ(ms->ExpandTemplate("<REASON>"), "\n - Luck was against Ana Lima.");
    // With no general reason left either, a fixed text stands in, so the line is never empty.
    t->GenFailReasons.clear();
    EXPECT_EQ(ms->ExpandTemplate("<REASON>"), "\n - Text Being Rewritten");
    // The display name alone changes the result, with everything else as in the step before. It is
    // put back afterwards because later steps log or use it.
    t->DisplayName = "Hunger Strike";
    EXPECT_EQ(ms->ExpandTemplate("<REASON>"), "\n - The fast went on.");
    t->DisplayName = "Protest";

    // Texts that name themselves stop after a few levels.
    t->GenFailReasons = {"LOOP"};
    before = game->LogLines.size();
    // The row's text names <REASON> again. Three levels are expanded, each with its own dash, and
    // the fourth stays bare. Without this limit the expansion would not end.
    EXPECT_EQ(ms->ExpandTemplate("<REASON>"), "\n - \n - \n - REASON");
    // Only the innermost name, where the expansion stops, is logged.
    EXPECT_EQ(CountUnknownLines(before), 1);
    t->m_consequenceTag = "SELF";
    EXPECT_EQ(ms->ExpandTemplate("<CONSEQ>"), "again again again CONSEQ");

    // A queued tactic's date: today, the days ahead of it, its own delay.
    auto queued = NewTactic("Travel");
    queued->my_SourceCharacter = ana;
    queued->DaysLeft = 4;
    queued->DelayDaysLeft = 1;
    // The queue holds a plain pointer. The date depends on it, since the days of the current
    // tactic and of the queue up to this one are added to today.
    ana->TacticQueue.push_back(queued.get());
    ms->m_pTarget = queued.get();
    // 12 + (2+1 current) + (4+1 queued) - 5 + 1 = 16 days after 1 January.
    EXPECT_EQ(ms->ExpandTemplate("<TACTIC DATE>/<TRAVEL TIME>"), "17 Jan 06/4");
    // The character lives until TearDown, but both tactics end with this function, so she must not
    // keep pointers to them.
    ana->TacticQueue.clear();
    ana->CurrentTactic = nullptr;
}

// The place is taken from the most specific target set, in the order city, character, building,
// neighbourhood, region. If that gives none, the city with the largest playable area is used.
TEST_F(MessageTest, LocationOfPublicMessages)
{
    // The playable areas are 4 x 4 = 16 and 34 x 6 = 204, which makes Capital the fallback in the
    // cases below.
    SizedGrid small(10, 10);
    SizedGrid large(40, 12);
    CRegionData north;
    CRegionData south;
    InteractiveMapFeature townFeature;
    // Town's feature and the region north share this one object, which is how a region leads to a
    // city. Nothing ties a city to the southern one.
    townFeature.m_region = &north;
    InteractiveMapFeature mineFeature;
    mineFeature.m_region = &north;
    InteractiveMapFeature lonelyFeature;
    lonelyFeature.m_region = &south;

    CityData* town = AddCity("Town", &small);
    town->nationalMapIMF = &townFeature;
    AddCity("Capital", &large);
    auto* bank = new Building();
    bank->Name = "Bank";
    // No city of the game is called Port, and none is called Harbor. The building and the
    // neighbourhood give their own CityName as it is, without a lookup among the cities.
    bank->CityName = "Port";
    game->Buildings.push_back(bank);
    auto* harbor = new Neighborhood();
    harbor->Name = "Docks";
    harbor->CityName = "Harbor";
    game->Neighborhoods.push_back(harbor);
    auto* northRegion = new Region();
    northRegion->nationalMapRegionData = &north;
    auto* southRegion = new Region();
    southRegion->nationalMapRegionData = &south;
    game->Regions = {northRegion, southRegion};
    // This building has no city name set here. Its place comes from its feature's region, which
    // leads to Town.
    auto* mine = new NationalInteractiveMapFeature();
    mine->nationalMapIMF = &mineFeature;
    auto* outpost = new NationalInteractiveMapFeature();
    outpost->nationalMapIMF = &lonelyFeature;
    game->MapFeatures = {mine, outpost};
    Character* inBank = AddCharacter("Ana Lima", movement);
    // A character's place goes by name: it must equal the name of a building, whose city is then
    // used.
    inBank->LocationName = "Bank";
    Character* lost = AddCharacter("Rui Costa", movement);
    lost->LocationName = "Nowhere";

    EXPECT_EQ(ms->GetLocationText(nullptr), "Capital");
    struct Case {
        const char* name;
        CityData* city;
        Character* character;
        Building* building;
        Neighborhood* neighborhood;
        Region* region;
        const char* expected;
    };
    // The first target that is set decides, even when it leads nowhere: the lost character gives
    // Capital although a bank and a harbour are set too. In the same way the southern region gives
    // Capital although the mine beside it would lead to Town.
    const Case cases[] = {
        {"city", town, inBank, bank, harbor, northRegion, "Town"},
        {"character's building", nullptr, inBank, nullptr, harbor, nullptr, "Port"},
        {"character nowhere", nullptr, lost, bank, harbor, northRegion, "Capital"},
        {"city building", nullptr, nullptr, bank, harbor, nullptr, "Port"},
        {"neighbourhood", nullptr, nullptr, nullptr, harbor, northRegion, "Harbor"},
        {"region with a city", nullptr, nullptr, nullptr, nullptr, northRegion, "Town"},
        {"region without a city", nullptr, nullptr, mine, nullptr, southRegion, "Capital"},
        {"map feature in a region", nullptr, nullptr, mine, nullptr, nullptr, "Town"},
        {"map feature alone", nullptr, nullptr, outpost, nullptr, nullptr, "Capital"},
        {"nothing", nullptr, nullptr, nullptr, nullptr, nullptr, "Capital"},
    };
    for (const Case& c : cases) {
        // Each case gets a new tactic, so no target is carried over.
        auto t = NewTactic("Protest");
        t->TargetCity = c.city;
        t->TargetCharacter = c.character;
        t->TargetBuilding = c.building;
        t->TargetNeighborhood = c.neighborhood;
        t->TargetRegion = c.region;
        EXPECT_EQ(ms->GetLocationText(t.get()), c.expected) << c.name;
    }

    // Without a grid the first city stands in; without cities there is no place.
    CMessageSystem other;
    // A new message system is needed because the first one has already stored Capital and would
    // not search again.
    other.my_GameData = game.get();
    town->m_pCityMap = nullptr;
    game->Cities[1]->m_pCityMap = nullptr;
    EXPECT_EQ(other.GetLocationText(nullptr), "Town");
    EXPECT_EQ(other.HaveBiggestCity, "");
    for (CityData* city : game->Cities)
        delete city;
    // The list owns plain pointers. After the loop has deleted them it must be emptied, or the
    // game would free them a second time.
    game->Cities.clear();
    EXPECT_EQ(other.GetLocationText(nullptr), "");
    game.reset();  // before the map features it points to
}

// ---------------------------------------------------------------------------
// Tactic messages

TEST_F(MessageTest, TacticMessages)
{
    Character* ana = AddCharacter("Ana Lima", movement);
    Character* officer = AddCharacter("Tito Vaz", regime);
    auto* bank = new Building();
    bank->Name = "Bank";
    bank->CityName = "Port";
    game->Buildings.push_back(bank);

    // A failed public tactic without texts: its name and " has failed.".
    auto t = NewTactic("Occupy Building");
    t->my_SourceCharacter = ana;
    t->my_Alliance = movement;
    t->TargetBuilding = bank;
    t->Visibility = 2;
    // Headlines for both sides are set, and the side of the tactic's source decides which is used.
    // Here it is the movement's, and after the switch below the regime's.
    t->MovementFailHeadline = "<TK CHR> stumbles at <TG>";
    t->RegimeFailHeadline = "Regime wins";
    // The empty tag asks for the outcome, and 9 is the kind of a tactic target.
    EXPECT_TRUE(ms->PostTacticMessage("", 9, t.get()));
    ASSERT_EQ(ms->GetMessageCount(), 1u);
    {
        const GameMessage& m = *ms->GetMessage(0);
        EXPECT_EQ(m.Origin, CMessageSystem::kOriginTactic);
        EXPECT_EQ(m.BroadcastClass, CMessageSystem::kBroadcastPublic);
        EXPECT_EQ(m.MessageStub, "Occupy Building has failed.");
        EXPECT_EQ(m.MessageText, "Occupy Building has failed.");
        EXPECT_EQ(m.MessageHeadline, "Ana Lima stumbles at Bank");
        // The place is the target building's city, not the one where the source is.
        EXPECT_EQ(m.MessageLocation, "Port");
        EXPECT_FALSE(m.Urgent);
        // The finished texts go back into the tactic.
        EXPECT_EQ(t->Failure_Stub, "Occupy Building has failed.");
        EXPECT_EQ(t->Failure_Text, "Occupy Building has failed.");
    }

    // Succeeded, from a jailed regime source: status line, regime headline.
    t->my_SourceCharacter = officer;
    t->my_Alliance = regime;
    officer->Status = 6;
    // This switches from the Failure texts to the Success texts. The Failure texts filled in by
    // the first post stay in the tactic and are not used again.
    t->bSucceeded = true;
    t->Success_Stub = "<TK CHR> holds <TG>";
    t->Success_Text = "Done.";
    t->RegimeSucceedHeadline = "Order at <TG>";
    // Any tag other than "DAY 1" is treated as an outcome here, and it is kept in m_tag.
    EXPECT_TRUE(ms->PostTacticMessage("ANY", 9, t.get()));
    {
        const GameMessage& m = *ms->GetMessage(0);
        EXPECT_EQ(m.MessageStub, "Tito Vaz holds Bank");
        // The status line goes only before the long text; the stub and the headline do not get it.
        EXPECT_EQ(m.MessageText, "Tito Vaz is in jail.\n\nDone.");
        EXPECT_EQ(m.MessageHeadline, "Order at Bank");
        EXPECT_EQ(ms->m_tag, "ANY");
    }

    // A secret tactic of the regime posts no outcome at all.
    t->Visibility = 0;
    // The call returns true although nothing was posted, so the result must not be read as "a
    // message was added".
    EXPECT_TRUE(ms->PostTacticMessage("", 9, t.get()));
    EXPECT_EQ(ms->GetMessageCount(), 2u);

    // The first day: secret, status line first, never urgent.
    auto day = NewTactic("March");
    day->my_SourceCharacter = ana;
    day->my_Alliance = movement;
    day->TargetBuilding = bank;
    day->DayOne_Stub = "<TK CHR> sets out";
    day->DayOne_Text = "Toward <TG>.";
    ana->Status = 5;
    // This tag selects the DayOne texts instead of an outcome, although the kind and the target
    // are the same as before.
    EXPECT_TRUE(ms->PostTacticMessage("DAY 1", 9, day.get()));
    {
        const GameMessage& m = *ms->GetMessage(0);
        EXPECT_EQ(m.BroadcastClass, CMessageSystem::kBroadcastSecret);
        EXPECT_EQ(m.MessageStub, "Ana Lima sets out");
        EXPECT_EQ(m.MessageText, "Ana Lima is under house arrest.\n\nToward Bank.");
        EXPECT_FALSE(m.Urgent);
    }
    // She is free again, so the messages below carry no status line.
    ana->Status = 1;

    // Delayed: the generic "TACTICDELAYED" row about the source, never urgent.
    day->bDelayMessagePending = true;
    day->MovementSucceedHeadline = "<TK CHR> still waits";
    day->bSucceeded = true;
    // The flag is cleared so that the check at the end of the block can tell that a delay does not
    // raise it.
    ms->UrgentMessageWaiting = false;
    EXPECT_TRUE(ms->PostTacticMessage("", 9, day.get()));
    {
        const GameMessage& m = *ms->GetMessage(0);
        EXPECT_EQ(ms->m_tag, "TACTICDELAYED");
        // For this message the target changes from the tactic to the person waiting, because the
        // row speaks of a character. The headline still comes from the tactic, and <TK CHR> in it
        // is filled as before.
        EXPECT_EQ(ms->m_targetKind, 1);
        EXPECT_EQ(ms->m_pTarget, ana);
        EXPECT_EQ(m.MessageStub, "Ana Lima waits");
        EXPECT_EQ(m.MessageText, "Ana Lima cannot pay yet.");
        EXPECT_EQ(m.BroadcastClass, CMessageSystem::kBroadcastPublic);
        EXPECT_EQ(m.MessageHeadline, "Ana Lima still waits");
        EXPECT_EQ(m.MessageLocation, "Port");
        EXPECT_FALSE(m.Urgent);
        EXPECT_FALSE(ms->UrgentMessageWaiting);
    }
    // Only the movement's delays are told.
    day->my_Alliance = regime;
    // The tactic must be public now, since a secret one of the regime would post nothing. With no
    // Success texts set, the stub is made from its name, not from the row for delays.
    day->Visibility = 2;
    EXPECT_TRUE(ms->PostTacticMessage("", 9, day.get()));
    EXPECT_EQ(ms->GetMessage(0)->MessageStub, "March has succeeded.");

    // Without a game nothing is posted.
    CMessageSystem alone;
    EXPECT_FALSE(alone.PostTacticMessage("", 9, day.get()));
    EXPECT_EQ(alone.GetMessageCount(), 0u);
    // A missing tactic still gives true, and a missing game gives false: the result depends on the
    // game alone in these two calls.
    EXPECT_TRUE(ms->PostTacticMessage("", 9, nullptr));
}

// A status line is given only when the source's state stops the tactic. Jail and house arrest each
// ask a flag of the tactic, and a free source gives an empty text.
TEST_F(MessageTest, StatusLinesAndVignettes)
{
    Character* ana = AddCharacter("Ana Lima", movement);
    auto t = NewTactic("Hunger Strike");
    t->my_SourceCharacter = ana;
    ms->m_targetKind = 9;
    ms->m_pTarget = t.get();
    struct Case {
        int32_t status;
        bool stopsInJail;
        bool stopsUnderHouseArrest;
        const char* expected;
    };
    // Status 6 is jail and 5 house arrest; with the matching flag off, no line comes even if the
    // other flag is on. Status 7 and 9 share one text. Each line ends with an empty line, so it
    // can be put straight before the message.
    const Case cases[] = {
        {6, true, true, "Ana Lima is in jail.\n\n"},
        {6, false, true, ""},
        {5, true, true, "Ana Lima is under house arrest.\n\n"},
        {5, true, false, ""},
        {7, true, true, "Ana Lima is missing.\n\n"},
        {9, true, true, "Ana Lima is missing.\n\n"},
        {10, true, true, "Ana Lima has died.\n\n"},
        {1, true, true, ""},
    };
    for (const Case& c : cases) {
        ana->Status = c.status;
        t->bStopsInJail = c.stopsInJail;
        t->bStopsUnderHouseArrest = c.stopsUnderHouseArrest;
        EXPECT_EQ(ms->GetStatusPrefix(t.get()), c.expected) << c.status;
    }
    ana->Status = 10;
    // Death is told for the hunger strike above but not for a march, though status and flags are
    // the same.
    t->DisplayName = "March";
    EXPECT_EQ(ms->GetStatusPrefix(t.get()), "");
    EXPECT_EQ(ms->GetStatusPrefix(nullptr), "");
    t->my_SourceCharacter = nullptr;
    EXPECT_EQ(ms->GetStatusPrefix(t.get()), "");

    // Vignette captions: the row's text for the tactic, else the text itself.
    auto* bank = new Building();
    bank->Name = "Bank";
    game->Buildings.push_back(bank);
    t->my_SourceCharacter = ana;
    t->TargetBuilding = bank;
    EXPECT_EQ(ms->ExpandVignetteText("CROWD GATHERS", t.get()), "Ana Lima speaks to the crowd at Bank");
    EXPECT_EQ(ms->m_targetKind, 9);
    // Without a row the text comes back untouched, its placeholders included. So a caption may be
    // passed either as a tag or as finished text.
    EXPECT_EQ(ms->ExpandVignetteText("NO ROW <TK CHR>", t.get()), "NO ROW <TK CHR>");
    ms->m_vignetteTable.Clear();
    EXPECT_EQ(ms->ExpandVignetteText("CROWD GATHERS", t.get()), "CROWD GATHERS");
}

// ---------------------------------------------------------------------------
// Tables and the debug log

TEST_F(MessageTest, TablesComeFromTheScenarioFolderAndItsParent)
{
    // The generic table lies in the parent of the scenario's folder; the other two belong to the
    // scenario.
    EXPECT_TRUE(CMessageSystem::HasTemplate(ms->m_genericTable, "PUBNEWS"));
    EXPECT_TRUE(CMessageSystem::HasTemplate(ms->m_scenarioTable, "SCRIPTNEWS"));
    EXPECT_TRUE(CMessageSystem::HasTemplate(ms->m_vignetteTable, "CROWD GATHERS"));
    // The header row is no template; nor is a partial key.
    EXPECT_FALSE(CMessageSystem::HasTemplate(ms->m_genericTable, "Tag"));
    EXPECT_FALSE(CMessageSystem::HasTemplate(ms->m_genericTable, "PUB"));

    // A scenario folder without its own table: script messages post nothing.
    CMessageSystem other;
    other.my_GameData = game.get();
    // The joined empty name adds a trailing separator. With it, parent_path() would give the
    // folder itself, so the loader must deal with it before it looks for the generic table.
    other.LoadTables(MessageData("Missing") / "", false);
    EXPECT_TRUE(CMessageSystem::HasTemplate(other.m_genericTable, "PUBNEWS"));
    EXPECT_EQ(other.m_scenarioTable.GetRowCount(), 0);
    EXPECT_EQ(other.m_vignetteTable.GetRowCount(), 0);
    other.PostScriptMessage("SCRIPTNEWS", 0, nullptr);
    EXPECT_EQ(other.GetMessageCount(), 0u);
    // Loading again replaces the tables.
    other.LoadTables(MessageData("Sample"));
    // The second load must leave as many rows as a single one. If it added to the table, the count
    // would be higher than in the fixture's system.
    other.LoadTables(MessageData("Sample"));
    EXPECT_EQ(other.m_genericTable.GetRowCount(), ms->m_genericTable.GetRowCount());
}

TEST_F(MessageTest, DebugLogIsOneBufferedStream)
{
    model::MessageDebugLog& log = model::MessageDebugLog::Get();
    // Templates are expanded without a post, so the file has no separator line.
    ms->ExpandTemplate("<CAT>");
    ms->ExpandTemplate("<TG REGION>");
    // Lines wait in the stream's buffer, so the file is read only after a flush.
    log.Flush();
    EXPECT_EQ(ReadFile(logPath),
              "MESSAGING - Unknown tag: 'CAT'\n  Target Type: Unknown\n"
              "MESSAGING - Unknown tag: 'TG REGION'\n  Target Type: Unknown\n");
    // The stream stays open: lines written after the file was removed do
    // not bring it back (no open per line).
    std::filesystem::remove(logPath);
    ms->ExpandTemplate("<CAT>");
    log.Flush();
    // The open stream goes on writing to the removed file, which has no name any more. If each
    // line opened the path, the file would be back.
    EXPECT_FALSE(std::filesystem::exists(logPath));
    // Closed, the next line opens the file again, for appending.
    log.Close();
    // This line makes the new file and "tail" is added after another close, so reopening does not
    // empty it. The line written while the file was removed is not in it.
    ms->ExpandTemplate("<CAT>");
    log.Close();
    log.WriteLine("tail");
    log.Flush();
    EXPECT_EQ(ReadFile(logPath), "MESSAGING - Unknown tag: 'CAT'\n  Target Type: Unknown\ntail\n");

    // A file that cannot be opened is skipped quietly.
    log.SetPath(logPath / "no" / "such" / "folder.log");
    log.WriteLine("lost");
    log.Flush();
    // The game's own list does not depend on the file: it takes the line even while the log cannot
    // be opened.
    game->WriteMessageDebug("kept in the game's log");
    EXPECT_EQ(game->LogLines.back(), "kept in the game's log");
    log.SetPath(logPath);
}

// What a thread ending the process writes out: the lines the stream holds.
TEST_F(MessageTest, DebugLogLinesHeldInItsBufferAreWrittenOutOnTheWayOut)
{
    model::MessageDebugLog& log = model::MessageDebugLog::Get();
    log.WriteLine("held in the buffer");
    // The file is still empty, which shows that the line is in the buffer and that the next call
    // is what writes it.
    EXPECT_EQ(ReadFile(logPath), "");
    model::MessageDebugLog::FlushUnlessHeld();
    EXPECT_EQ(ReadFile(logPath), "held in the buffer\n");
    // The log goes on as before.
    log.WriteLine("after");
    log.Flush();
    EXPECT_EQ(ReadFile(logPath), "held in the buffer\nafter\n");
}

// Setting a path begins a new log, so the first line empties the file; closing and writing again
// adds to it. Beyond the size limit, lines are counted instead of written.
TEST_F(MessageTest, DebugLogStartsAfreshAndStopsAtItsLimit)
{
    model::MessageDebugLog& log = model::MessageDebugLog::Get();
    // An earlier run's lines are gone at this run's first line.
    log.Close();
    {
        // The inner block closes this stream, so the old line is on disk before the log opens the
        // file.
        std::ofstream old(logPath, std::ios::binary);
        old << "an earlier run\n";
    }
    log.SetPath(logPath);
    // The first entry takes 64 bytes, so two already pass the limit of 100.
    log.SetSizeLimit(100);
    for (int i = 0; i < 5000; ++i)
        ms->ExpandTemplate("<UNKNOWN TAG " + std::to_string(i) + ">");
    log.Flush();
    const std::string text = ReadFile(logPath);
    EXPECT_EQ(text.find("an earlier run"), std::string::npos);
    // The limit may be passed by the entry in hand and by the line with the count, hence 200 and
    // not 100.
    EXPECT_LT(text.size(), 200u);
    EXPECT_EQ(text.rfind("MESSAGING - Unknown tag: 'UNKNOWN TAG 0'\n", 0), 0u) << text;
    const int64_t leftOut = log.GetLinesLeftOut();
    EXPECT_GT(leftOut, 4990);
    EXPECT_NE(text.find("(" + std::to_string(leftOut) + " more lines left out: the log reached its size limit)\n"),
              std::string::npos)
        << text;
    // Closed and opened again, the file keeps its lines and still counts.
    log.Close();
    log.WriteLine("one more");
    log.Close();
    // The count goes on after a close, and the line that shows it now holds the higher number.
    EXPECT_NE(ReadFile(logPath).find("(" + std::to_string(leftOut + 1) + " more lines"), std::string::npos);
    // The limit belongs to the shared log and TearDown does not restore it, so a small one would
    // cut the lines of later tests.
    log.SetSizeLimit(model::MessageDebugLog::kDefaultSizeLimit);
}

// ---------------------------------------------------------------------------
// Placeholder report

TEST_F(MessageTest, TagCheckReport)
{
    CMessageSystem report;
    report.my_GameData = game.get();
    // The row holds <TK CHR> twice in one cell, a name the system does not know, and an opening
    // "<broken" without an end, which must not be counted.
    report.m_genericTable.Parse("Tag,MessageStub,MessageText,Broadcast,Headline\n"
                                "A,<TK CHR> and <TK CHR>,<NEW TAG>,PUBLIC,<REG> <broken\n");
    report.m_scenarioTable.Parse("Tag,MessageStub\nB,<REG><A PLACEHOLDER LONGER THAN 20>\n");
    // The fixture has filled this table already. Its own placeholders would show up in the counts
    // if it were not cleared first.
    game->ReasonTable.Clear();
    game->ReasonTable.Parse("Tag,Text\nR,<TG> and <TG>\n");
    auto* proto = new Tactic();
    proto->DayOne_Text = "<TK CHR>";
    // The game takes over the tactic, and its texts form the tactics part of the report.
    game->AddTacticPrototype(proto);
    const std::filesystem::path file = bytes::TempFile();
    ASSERT_TRUE(report.WriteTagCheck(file));
    const std::string text = ReadFile(file);
    std::filesystem::remove(file);

    // Names longer than the column are written whole.
    const std::string longName = "A PLACEHOLDER LONGER THAN 20";
    // Names are padded to 20 characters. The test on the size matters because the subtraction is
    // unsigned and would wrap for a longer name.
    auto line = [](const std::string& name, int count) {
        return name + std::string(name.size() < 20 ? 20 - name.size() : 0, ' ') + "   (" + std::to_string(count) +
               ")\n";
    };
    // The totals add up over the parts: TK CHR has 2 in the generic table and 1 in the tactics,
    // REG has 1 in the scenario and 1 in the generic table. Names come in sorted order within each
    // part.
    const std::string expectedHead = "Full listing of tags: <tag> (<frequency>)\n" + std::string(41, '-') + "\n\n" +
                                     longName + "   (1)\n" + line("NEW TAG", 1) + line("REG", 2) + line("TG", 2) + line("TK CHR", 3) +
                                     "\n\nBreakdown by file:\n"
                                     "Scenario CSV: <tag> (<frequency>)\n" + std::string(33, '-') + "\n\n" +
                                     longName + "   (1)\n" + line("REG", 1) +
                                     "\nGeneric Messages CSV: <tag> (<frequency>)\n" + std::string(49, '-') +
                                     "\n\n" + line("NEW TAG", 1) + line("REG", 1) + line("TK CHR", 2) +
                                     "\nReason CSV: <tag> (<frequency>)\n" + std::string(39, '-') + "\n\n" +
                                     line("TG", 2) +
                                     "\nTactics CSV: <tag> (<frequency>)\n" + std::string(40, '-') + "\n\n" +
                                     line("TK CHR", 1) +
                                     "\nTags not in Message System table\n" + std::string(32, '-') + "\n\n" +
                                     longName + "\nNEW TAG\n\nUnused Tags\n-----------\n\n# EXEC DAYS\n";
    // The helper is checked against a written-out line, so a slip in its padding cannot hide in
    // the long text it helps to build.
    EXPECT_EQ(line("TK CHR", 3), "TK CHR                 (3)\n");
    EXPECT_EQ(text.substr(0, expectedHead.size()), expectedHead);
    // The unknown name stays in the map; the used names are not "unused".
    EXPECT_EQ(report.m_tagIds.at("NEW TAG"), 0);
    // A name on a line of its own, without a count, stands only in the lists at the end. A known
    // name that was used must not be there.
    EXPECT_EQ(text.find("\nTK CHR\n"), std::string::npos);
    EXPECT_NE(text.find("\nREG NAME\n"), std::string::npos);
    // Three line ends are taken off for the title, the dashes and the empty line, which leaves one
    // for each unused name.
    const int unused = static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(text.find("Unused Tags")),
                                                   text.end(), '\n')) - 3;
    // REG, TG and TK CHR are the known names in use. The two unknown names do not lower the count
    // of unused ones.
    EXPECT_EQ(unused, 68 - 3);

    // Empty tables and no game: every known name is unused.
    CMessageSystem empty;
    const std::filesystem::path file2 = bytes::TempFile();
    ASSERT_TRUE(empty.WriteTagCheck(file2));
    const std::string text2 = ReadFile(file2);
    std::filesystem::remove(file2);
    const size_t at = text2.find("Unused Tags\n-----------\n\n");
    ASSERT_NE(at, std::string::npos);
    // The same three lines come first and then all 68 names, since nothing uses them.
    EXPECT_EQ(std::count(text2.begin() + static_cast<std::ptrdiff_t>(at), text2.end(), '\n'), 3 + 68);
    // A report that cannot be created is skipped.
    EXPECT_FALSE(empty.WriteTagCheck(file2 / "no" / "folder.txt"));

    std::map<std::string, int32_t> all;
    std::map<std::string, int32_t> one;
    // Each name is added to both maps, the total and the one for a single table. The unclosed "<B"
    // counts as text.
    CMessageSystem::CountTags("<A><A> <B", all, one);
    EXPECT_EQ(all, (std::map<std::string, int32_t>{{"A", 2}}));
    EXPECT_EQ(one, all);
}

// ---------------------------------------------------------------------------
// File form

namespace {

// The other fields follow from the broadcast class: 2 has an advisor, 1 has a place and a
// headline, and 0 has the origin 3. A message of class 0 or 2 keeps the default headline.
GameMessage Message(int32_t date, const std::string& stub, int32_t broadcast, bool unread, bool urgent)
{
    GameMessage m;
    m.Date = date;
    m.Origin = broadcast == 0 ? 3 : 1;
    m.BroadcastClass = broadcast;
    m.MessageStub = stub;
    m.MessageText = stub + " text";
    m.MessageAdvisorName = broadcast == 2 ? "Ana Lima" : "";
    m.MessageLocation = broadcast == 1 ? "Capital" : "";
    if (broadcast == 1)
        m.MessageHeadline = "Extra";
    m.Unread = unread;
    m.Urgent = urgent;
    return m;
}

// One message as a file of the given version holds it.
bytes::Image& MessageImage(bytes::Image& img, const GameMessage& m, int version)
{
    // The order of these calls is the saved layout, and the flags come before the broadcast class.
    // Only the place depends on the version, so the older records differ in that one string.
    img.I32(m.Date).I32(m.Reserved).I32(m.Origin);
    img.Str(m.MessageStub).Str(m.MessageText).Str(m.MessageHeadline).Str(m.MessageAdvisorName);
    if (ZQInVersion(version, CMessageSystem::kVersionMessageLocation))
        img.Str(m.MessageLocation);
    return img.Bool(m.Unread).Bool(m.Urgent).I32(m.BroadcastClass);
}

}  // namespace

TEST_F(MessageTest, FileFormRoundTrip)
{
    CMessageSystem out;
    out.m_tag = "PUBNEWS";
    out.m_targetKind = 9;
    // Any pointer that is not null will do. The expected image holds 0 in its place, because an
    // address has no meaning in a later run.
    out.m_pTarget = &out;
    out.UrgentMessageWaiting = true;
    out.HaveBiggestCity = "Capital";
    out.m_onceFlags = {0, 1, 1, 0, 0};
    out.m_firstPost = false;
    out.m_messages = {Message(3, "newest", 1, true, true), Message(2, "middle", 2, false, false),
                      Message(1, "oldest", 0, true, false)};

    bytes::Image expected;
    // After the version come the tag, the kind, the emptied pointer, the waiting flag, the city, a
    // null game and the number of messages. The once flags and the flag for the separator are not
    // in the file.
    expected.Version(4).Str("PUBNEWS").I32(9).U32(0).Bool(true).Str("Capital").NullRecord().I32(3);
    for (const GameMessage& m : out.m_messages)
        MessageImage(expected, m, 4);
    const std::vector<uint8_t> image = bytes::StoreBody(out);
    EXPECT_EQ(image, expected.Get());

    CMessageSystem back;
    // Reading must replace this message. If it added to the list, four would be found instead of
    // three.
    back.m_messages.push_back(Message(9, "stale", 0, true, true));
    ASSERT_TRUE(bytes::LoadBody(back, image));
    EXPECT_EQ(back.m_messages, out.m_messages);
    EXPECT_EQ(back.m_tag, "PUBNEWS");
    EXPECT_EQ(back.m_targetKind, 9);
    EXPECT_EQ(back.m_pTarget, nullptr);
    EXPECT_TRUE(back.UrgentMessageWaiting);
    EXPECT_EQ(back.HaveBiggestCity, "Capital");
    EXPECT_EQ(back.my_GameData, nullptr);
    // What is not saved starts fresh.
    EXPECT_EQ(back.m_onceFlags, (std::array<int32_t, 5>{}));
    EXPECT_TRUE(back.m_firstPost);
    // Storing what was read gives the same bytes, so nothing that belongs to the file is lost on
    // the way.
    EXPECT_EQ(bytes::StoreBody(back), image);
}

// Members a version does not hold must be reset, not left as they were. So the object is given old
// values before each read.
TEST_F(MessageTest, OlderFileVersions)
{
    const GameMessage m = Message(5, "old", 1, false, true);
    for (int v = 1; v <= 3; ++v) {
        SCOPED_TRACE(v);
        bytes::Image img;
        // The four bytes hold a value other than 0, which must be read past and dropped; the
        // target is null afterwards.
        img.Version(static_cast<int16_t>(v)).Str("TAG").I32(2).U32(0xDEADBEEF);
        if (ZQInVersion(v, CMessageSystem::kVersionUrgentWaiting))
            img.Bool(true);
        img.NullRecord().I32(1);
        MessageImage(img, m, v);
        CMessageSystem back;
        back.HaveBiggestCity = "stale";
        // In a version without the flag this true must turn to false. In a version that has it,
        // the file itself says true.
        back.UrgentMessageWaiting = true;
        ASSERT_TRUE(bytes::LoadBody(back, img));
        ASSERT_EQ(back.GetMessageCount(), 1u);
        const GameMessage& r = *back.GetMessage(0);
        EXPECT_EQ(r.MessageStub, "old");
        EXPECT_EQ(r.MessageHeadline, "Extra");
        EXPECT_EQ(r.MessageLocation, ZQInVersion(v, CMessageSystem::kVersionMessageLocation) ? "Capital" : "");
        EXPECT_TRUE(r.Urgent);
        EXPECT_FALSE(r.Unread);
        EXPECT_EQ(r.BroadcastClass, 1);
        EXPECT_EQ(back.UrgentMessageWaiting, ZQInVersion(v, CMessageSystem::kVersionUrgentWaiting));
        EXPECT_EQ(back.HaveBiggestCity, "");
        EXPECT_EQ(back.m_pTarget, nullptr);
    }
}

// A damaged file must make the read report failure, without a crash and without claiming memory
// for messages that are not there.
TEST_F(MessageTest, HostileFilesFailCleanly)
{
    // The image holds a single message, so each count is wrong in its own way: far too large,
    // negative, or one more than the data.
    for (int32_t count : {1000000000, -1, 2}) {
        bytes::Image img;
        img.Version(4).Str("").I32(0).U32(0).Bool(false).Str("").NullRecord().I32(count);
        MessageImage(img, Message(1, "one", 0, true, false), 4);
        CMessageSystem back;
        EXPECT_FALSE(bytes::LoadBody(back, img)) << count;
        // At most the one message that is present may have been read by the time the read fails.
        EXPECT_LE(back.GetMessageCount(), 1u);
    }
    // A string length beyond the data fails too.
    {
        bytes::Image img;
        // After the count of 1 come the date and two more numbers, and then a string length of
        // 2147483647 with no bytes behind it.
        img.Version(4).Str("").I32(0).U32(0).Bool(false).Str("").NullRecord().I32(1).I32(1).I32(0).I32(0).I32(
            0x7FFFFFFF);
        CMessageSystem back;
        EXPECT_FALSE(bytes::LoadBody(back, img));
    }
    // Every truncation fails without a crash.
    CMessageSystem out;
    out.m_messages = {Message(3, "a", 1, true, true), Message(2, "b", 2, false, false)};
    const std::vector<uint8_t> whole = bytes::StoreBody(out);
    // The cut runs from an empty file to one byte short of the whole, so each shorter form is
    // tried and the full one is left out.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        CMessageSystem back;
        EXPECT_FALSE(bytes::LoadBody(back, part)) << cut;
    }
}

TEST_F(MessageTest, RoundTripInsideTheGame)
{
    AddCharacter("Ana Lima", movement);
    ms->PostMessage("PUBNOHEAD", 0, nullptr);
    ms->PostMessage("URGENT2", 0, nullptr);
    // Only the post that needs an advisor draws. Ana is the single candidate, so 0 gives her.
    crt::ScriptedRand draws({0});
    ms->PostMessage("ADVICE", 0, nullptr);
    // Index 1 is the urgent message, as the newest is at 0. Marking it as read gives the saved
    // list both values of the flag.
    ms->GetMessage(1)->Unread = false;
    ASSERT_EQ(ms->GetMessageCount(), 3u);
    game->m_bNewGame = false;
    game->Title = "Spring";
    game->sScenPath = "Scenarios\\Spring\\";
    game->EstimateTexts.resize(game->PoliticalOrgs.size());  // as a reader pads them

    GameDataSerialize out(game.get());
    const std::vector<uint8_t> image = bytes::StoreBody(out);
    GameData caller;
    GameDataSerialize in(&caller);
    {
        bytes::Loader l(image);
        ASSERT_TRUE(in.Serialize(l.ar));
        EXPECT_EQ(l.ar.BytesLeft(), 0);
    }
    // Reading makes a new game and leaves the one passed in alone. The new one has no owner yet,
    // so it is taken into a unique_ptr next.
    ASSERT_NE(in.m_pkGameData, &caller);
    std::unique_ptr<GameData> back(in.m_pkGameData);
    ASSERT_NE(back->Messages, nullptr);
    CMessageSystem& msBack = *back->Messages;
    // A message system read on its own has no game. Read inside a game it must point to that new
    // game, or its posts would find neither its tables nor its log.
    EXPECT_EQ(msBack.my_GameData, back.get());
    EXPECT_EQ(msBack.m_messages, ms->m_messages);
    EXPECT_EQ(msBack.GetMessage(0)->MessageAdvisorName, "Ana Lima");
    EXPECT_TRUE(msBack.UrgentMessageWaiting);
    EXPECT_EQ(msBack.m_tag, "ADVICE");

    // Saved again, the loaded game gives the same bytes.
    GameDataSerialize again(back.get());
    const std::vector<uint8_t> second = bytes::StoreBody(again);
    EXPECT_EQ(second, image);

    // The loaded game's posts go to its own message system, which the game
    // frees with everything else.
    msBack.LoadTables(MessageData("Sample"));  // tables are not saved
    back->PostMessage("URGENT0", 0, nullptr);
    EXPECT_EQ(msBack.GetMessageCount(), 4u);
    // The flag for the separator is not saved, so the loaded system's first post writes the line
    // again. URGENT0 logs nothing itself, so it stays the last one.
    EXPECT_EQ(back->LogLines.back(), kSeparator);
    back->Clear();
    // The pointer is also set to null, so after Clear the game holds no address of the freed
    // system. From here on msBack must not be used.
    EXPECT_EQ(back->Messages, nullptr);
}
