// The reasons of a tactic's outcome message: the reason lines built from a
// tactic's tag list, and the tests of each block of the reason rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "FakeCity.h"
#include "GameData.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "SupportSet.h"
#include "Tactic.h"
#include "TacticClasses.h"
#include "TacticsRepression.h"
#include "platform/crt/CrtRand.h"

namespace {

// The kind passed to ReasonApplies and BuildReasonsText so that they treat the object as a tactic.
// With kind 1 the same tag gives false, or the placeholder text, as
// WithoutReasonsTheTacticsGeneralReason checks.
constexpr int32_t kTacticKind = 9;

// Appends a new object to one of the game's lists and returns the same pointer, so a test can go
// on filling the object while the game already holds it. No test deletes what it gets back.
template <class T>
T* Own(std::vector<T*>& list, T* item)
{
    list.push_back(item);
    return item;
}

// Builds a set with the three support values a reason may read. Ideology and money default to 0,
// so a row that takes the highest of the three sees the legitimacy alone unless a test passes
// more.
SupportSet* Support(const std::string& alliance, float legitimacy, float ideology = 0.0f, float money = 0.0f)
{
    auto* set = new SupportSet();
    set->Alliance = alliance;
    set->Legitimacy = legitimacy;
    set->Ideology = ideology;
    set->Money = money;
    return set;
}

// Each test starts with a regime, a movement, and a plain tactic named "Petition" whose source is
// Sam. Neither Sam nor the tactic has an alliance at first, so rows that need one are passed over
// until a test sets my_Alliance.
class Reasons : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The same two strings name the organisations made below and the Alliance of the support
        // sets in the tests, so a renamed side has to be changed in all these places.
        game.RegimeName = "Regime";
        game.MovementName = "Movement";
        regime = Org("Regime");
        movement = Org("Movement");
        // Sam has to exist before UseTactic runs, because UseTactic stores this pointer as the
        // tactic's source character. With a null source the rows about the source would be
        // skipped.
        sam = Person("Sam");
        UseTactic(std::make_unique<Tactic>(), "Petition");
        // The table is small on purpose: "TK LOW ENTHUS" and "GEN A" have no row here, and the
        // first two tests depend on that to reach the handling of a tag without text.
        game.ReasonTable.Parse(
            "Tag,Text\n"
            "TK LOW WILL,weak will\n"
            "TK HIGH FEAR,afraid\n"
            "GEN B,bad luck\n"
            "HGR STK NO OTHER REASON,nobody cared\n");
    }

    PoliticalOrg* Org(const std::string& name)
    {
        auto* org = Own(game.PoliticalOrgs, new PoliticalOrg());
        org->Name = name;
        org->my_GameData = &game;
        return org;
    }
    // Sets just the allegiance pointer. The organisation's leader and member lists stay as they
    // were, and so do the support sets, so a test that needs them fills them in itself.
    Character* Person(const std::string& name, PoliticalOrg* allegiance = nullptr)
    {
        auto* c = Own(game.Characters, new Character());
        c->Name = name;
        c->Allegiance = allegiance;
        c->my_GameData = &game;
        return c;
    }
    // Category 0 keeps a crowd out of rows that pick groups by category: the tests below use 8 for
    // the legislative groups and 9 for the media.
    Group* Crowd(const std::string& name, int32_t category = 0)
    {
        auto* g = Own(game.Groups, new Group());
        g->Name = name;
        g->Category = category;
        g->my_GameData = &game;
        return g;
    }
    // "Metro" is also the name of the city that TargetBuilding and TargetCity create, so a quarter
    // made with the default belongs to that city without further setup.
    Neighborhood* Quarter(const std::string& name, const std::string& city = "Metro")
    {
        auto* n = Own(game.Neighborhoods, new Neighborhood());
        n->Name = name;
        n->Label3D = name;
        n->CityName = city;
        n->my_GameData = &game;
        return n;
    }
    // Location is left unset. The bridge row in TargetCity reads it, so that test sets it by hand.
    Building* House(const std::string& name)
    {
        auto* b = Own(game.Buildings, new Building());
        b->Name = name;
        b->Label3D = name;
        b->CityName = "Metro";
        b->my_GameData = &game;
        return b;
    }
    // A finished tactic in a character's history.
    void Finished(Character* c, const std::string& name, int32_t daysAgo, int32_t violence = 0)
    {
        auto* t = new Tactic();
        t->DisplayName = name;
        // The alliance is the one the character has at the time of the call, so a test gives the
        // character its side first.
        t->my_Alliance = c->Allegiance;
        t->my_GameData = &game;
        t->ViolenceLevel = violence;
        // The date is fixed against the present DayCount. On day 100 a tactic of 7 days ago gets
        // date 93, and moving DayCount to 101 afterwards makes it 8 days old.
        t->DateFinished = game.DayCount - daysAgo;
        c->CompletedTactics.push_back(t);
        // The entry went straight into the history, so what Tactic keeps about past uses is reset
        // here. Tests ask a question, add another entry and expect the next answer to count it.
        Tactic::ResetUseRecords(&game);
    }

    // Replaces the tactic under test and destroys the former one, so a reference returned earlier
    // must not be used again. Alliance, targets and option start afresh and have to be set anew.
    // Without a name the class keeps its own, such as "Mass Protest" for Tactic_Demonstration.
    Tactic& UseTactic(std::unique_ptr<Tactic> t, const std::string& name = {})
    {
        tactic = std::move(t);
        if (!name.empty())
            tactic->DisplayName = name;
        tactic->my_GameData = &game;
        tactic->my_SourceCharacter = sam;
        return *tactic;
    }

    // Asks for one tag against the present tactic. False alone does not tell whether a row
    // answered no or no row could answer; the second case adds a line to the log, which is why
    // many tests check its size as well.
    bool Holds(const std::string& tag)
    {
        return game.ReasonApplies(tag, kTacticKind, tactic.get(),
                                  [this](const std::string& line) { log.push_back(line); });
    }
    // Takes a whole comma-separated tag list. The kind can be changed to ask as if the object were
    // not a tactic.
    std::string Text(const std::string& tags, int32_t kind = kTacticKind)
    {
        return game.BuildReasonsText(tags, kind, tactic.get(),
                                     [this](const std::string& line) { log.push_back(line); });
    }

    std::unique_ptr<fakes::CityGrid> grid;  // outlives the game's buildings
    GameData game;
    PoliticalOrg* regime = nullptr;
    PoliticalOrg* movement = nullptr;
    Character* sam = nullptr;
    // Declared after the game and therefore destroyed before it. The game frees the current
    // tactics of its characters, so no character may still point to this one when a test ends.
    std::unique_ptr<Tactic> tactic;
    // Collects the lines of all Holds and Text calls in a test. Nothing but the test's own clear()
    // empties it, so a size check counts from the start or from the last clear.
    std::vector<std::string> log;
};

// ---------------------------------------------------------------- the reason lines

TEST_F(Reasons, OneLinePerReasonThatHolds)
{
    sam->Will = 2;
    sam->Fear = 9;
    // Every reason that holds brings its own leading line break, in the order of the tag list.
    // Will 2 is below 4 and Fear 9 is above 6, so both appear.
    EXPECT_EQ(Text("TK LOW WILL,TK HIGH FEAR"), "\n - weak will\n - afraid");
    EXPECT_EQ(Text("TK LOW ENTHUS,\"TK HIGH FEAR\""), "\n - afraid");  // quotes dropped
    // "TK LOW ENTHUS" was answered with no in the second call. An answered tag adds neither text
    // nor a log line.
    EXPECT_TRUE(log.empty());

    // A reason that holds without a row of the table is left out and logged.
    sam->Enthusiasm = 1;
    EXPECT_EQ(Text("TK LOW ENTHUS,TK LOW WILL"), "\n - weak will");
    EXPECT_EQ(log, (std::vector<std::string>{"MESSAGING - Unable to find reason for tag: 'TK LOW ENTHUS'"}));
}

TEST_F(Reasons, WithoutReasonsTheTacticsGeneralReason)
{
    sam->Will = 5;
    // Will 5 is not low and the tactic has no general reasons yet, so nothing is left but the
    // placeholder.
    EXPECT_EQ(Text("TK LOW WILL"), "\n - <Text Being Rewritten>");

    tactic->GenFailReasons = {"GEN A", "GEN B"};
    {
        // With two general reasons the draw is reduced to the list's size: 3 gives index 1, "GEN
        // B", and the 2 further down gives index 0, "GEN A".
        crt::ScriptedRand draws({3});
        EXPECT_EQ(Text("TK LOW WILL"), "\n - bad luck");
        EXPECT_EQ(draws.Used(), 1u);
    }
    {
        crt::ScriptedRand draws({2});  // "GEN A" has no row: empty text
        EXPECT_EQ(Text(""), "\n - ");
    }

    // A hunger strike has a closing line of its own. It comes before the general reasons, so "GEN
    // B" is not shown and no random number is drawn.
    UseTactic(std::make_unique<Tactic_Hunger_Strike>());
    tactic->GenFailReasons = {"GEN B"};
    crt::ScriptedRand draws({0});
    EXPECT_EQ(Text("TK LOW WILL"), "\n - nobody cared");
    EXPECT_EQ(draws.Used(), 0u);

    // Only tactics have reasons.
    sam->Will = 1;
    // Will 1 would make the reason hold for a tactic. Kind 1 prevents that, and the hunger
    // strike's own line does not appear either.
    EXPECT_EQ(Text("TK LOW WILL", 1), "\n - <Text Being Rewritten>");
    EXPECT_FALSE(game.ReasonApplies("TK LOW WILL", 1, sam));
}

TEST_F(Reasons, RatingsAreLowBelowFourAndHighAboveSix)
{
    struct Case {
        const char* tag;
        // A pointer to the member the tag reads, so that one loop can set ratings, style and
        // category alike.
        int32_t Character::*field;
        int32_t value;
        bool holds;
    };
    // The pairs 3 and 4, and 6 and 7, sit on both sides of the limits. The other rows compare with
    // fixed numbers: style 3 makes NOT KLEPTO false, and category 16 is in the long list of
    // exclusions while 17 is not.
    const Case cases[] = {
        {"TK LOW WILL", &Character::Will, 3, true},          {"TK LOW WILL", &Character::Will, 4, false},
        {"TK HIGH FEAR", &Character::Fear, 6, false},        {"TK HIGH FEAR", &Character::Fear, 7, true},
        {"TK LOW CIVDTY", &Character::CivicDuty, 0, true},   {"TK HIGH PUBPROF", &Character::PublicProfile, 10, true},
        {"TK NOT KLEPTO", &Character::LeadershipStyleIndex, 3, false},
        {"TK NOT KLEPTO", &Character::LeadershipStyleIndex, 1, true},
        {"TK IS MEDIA", &Character::Category, 9, true},      {"TK NOT POLICE", &Character::Category, 15, false},
        {"TK NOT BUR POL JUD MIL PTL LEG", &Character::Category, 16, false},
        {"TK NOT BUR POL JUD MIL PTL LEG", &Character::Category, 17, true},
    };
    for (const Case& c : cases) {
        // Sam is shared by all rows and not reset between them, so a row has to set the very field
        // its tag reads.
        sam->*c.field = c.value;
        EXPECT_EQ(Holds(c.tag), c.holds) << c.tag << " at " << c.value;
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(Reasons, RowsPassedOverEndInFalseAndALogLine)
{
    UseTactic(std::make_unique<Tactic_Demonstration>());  // "Mass Protest"
    Building* palace = House("Palace");
    tactic->TargetBuilding = palace;
    // "OPT MARCH" answers for option 1. With option 2 its row does not say no but is passed over,
    // so the search runs to its end and logs; "OPT NOT VIGIL" holds for both options.
    tactic->SelectedOption = 1;
    EXPECT_TRUE(Holds("OPT MARCH"));
    EXPECT_TRUE(Holds("OPT NOT VIGIL"));

    tactic->SelectedOption = 2;
    EXPECT_FALSE(Holds("OPT MARCH"));
    EXPECT_TRUE(Holds("OPT NOT VIGIL"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0],
              "MESSAGING - Unable to evaluate tag: 'OPT MARCH'\n  Tactic: Mass Protest\n  Tasked Char: Sam\n"
              "  Target: Palace(Building)");

    // A tactic of an alliance on a place is answered by the place's rows only.
    log.clear();
    tactic->TargetBuilding = nullptr;
    tactic->my_Alliance = movement;
    tactic->TargetNeighborhood = Quarter("Docks");
    EXPECT_FALSE(Holds("OPT MARCH"));
    EXPECT_TRUE(log.empty());

    // Without a source character the source's rows are skipped.
    tactic->my_Alliance = nullptr;
    tactic->my_SourceCharacter = nullptr;
    EXPECT_FALSE(Holds("TK LOW WILL"));
    ASSERT_EQ(log.size(), 1u);
    // The message keeps its shape when the source is missing: the name after "Tasked Char: " is
    // simply blank. The target is named with its kind in brackets.
    EXPECT_EQ(log[0],
              "MESSAGING - Unable to evaluate tag: 'TK LOW WILL'\n  Tactic: Mass Protest\n  Tasked Char: \n"
              "  Target: Docks(Neighborhood)");
}

TEST_F(Reasons, TagsMatchExactly)
{
    tactic->TargetCharacter = Person("Vic", movement);
    // The opening bracket is part of the tag as the rules know it, so the tidier spelling on the
    // next line finds no row.
    EXPECT_TRUE(Holds("(TG HAS ALC"));
    EXPECT_FALSE(Holds("TG HAS ALC"));
    sam->Will = 1;
    EXPECT_FALSE(Holds(" TK LOW WILL"));
    // The list is split at the comma without trimming. The second tag keeps its leading blank and
    // matches nothing, although Will 1 would make the reason hold.
    EXPECT_EQ(Text("TK HIGH FEAR, TK LOW WILL"), "\n - <Text Being Rewritten>");
    // One line for "TG HAS ALC" and two for the tag with the blank, asked once through Holds and
    // once through Text. The false "TK HIGH FEAR" logs nothing.
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log.back().rfind("MESSAGING - Unable to evaluate tag: ' TK LOW WILL'", 0), 0u);
    EXPECT_EQ(log.back().substr(log.back().rfind('\n') + 1), "  Target: Vic(Character)");
}

// ---------------------------------------------------------------- the blocks

TEST_F(Reasons, GameWide)
{
    game.StatusQuo = new Group();
    // The torture row reads policy 20 and the election row policy 25. High starts at 7 and low
    // ends at 3, so 7 and 4 are swapped for 6 and 3 to turn both answers round.
    game.StatusQuo->PolicyPreferences[20] = 7;
    game.StatusQuo->PolicyPreferences[25] = 4;
    EXPECT_TRUE(Holds("SQ HIGH TORTURE"));
    EXPECT_FALSE(Holds("SQ LOW ELECT"));
    game.StatusQuo->PolicyPreferences[20] = 6;
    game.StatusQuo->PolicyPreferences[25] = 3;
    EXPECT_FALSE(Holds("SQ HIGH TORTURE"));
    EXPECT_TRUE(Holds("SQ LOW ELECT"));

    // No population anywhere counts as low literacy.
    EXPECT_TRUE(Holds("NAT LOW LIT"));
    // Quarters and regions enter one average weighted by their share of the population. Lowering A
    // from 2 to 1 gives (0.5 + 3) / 1.0 = 3.5, which is below 4.
    Neighborhood* a = Quarter("A");
    a->Literacy = 2;
    a->PercentOfPopulation = 0.5f;
    auto* north = Own(game.Regions, new Region());
    north->Literacy = 6;
    north->PercentOfPopulation = 0.5f;
    EXPECT_FALSE(Holds("NAT LOW LIT"));  // (1 + 3) / 1.0 = 4
    a->Literacy = 1;
    EXPECT_TRUE(Holds("NAT LOW LIT"));

    // The first legislative group speaks; without one the search goes on.
    tactic->my_Alliance = movement;
    EXPECT_FALSE(Holds("LEG LOW OVERALLSPT TK CHR ALC"));
    EXPECT_EQ(log.size(), 1u);
    // Parliament was added first and its 3.9 is low. Senate's 9.0 would turn the answer round if
    // it were used instead, or averaged in: (3.9 + 9.0) / 2 = 6.45.
    Crowd("Parliament", 8)->SupportSets.push_back(Support("Movement", 3.9f));
    Crowd("Senate", 8)->SupportSets.push_back(Support("Movement", 9.0f));
    EXPECT_TRUE(Holds("LEG LOW OVERALLSPT TK CHR ALC"));

    // The regime AI's focus on the movement is low below 3; without an AI
    // the row is passed over.
    log.clear();
    EXPECT_FALSE(Holds("LOW FOTM"));
    EXPECT_EQ(log.size(), 1u);
    game.CreateRegimeAI();
    game.RegimeAI->FocusLevel = 2;
    EXPECT_TRUE(Holds("LOW FOTM"));
    game.RegimeAI->FocusLevel = 3;
    EXPECT_FALSE(Holds("LOW FOTM"));
}

TEST_F(Reasons, Regime)
{
    Character* boss = Person("Boss", regime);
    // The REG LDR rows go through the regime's leader and not through the tactic's source, so
    // Sam's own ratings play no part.
    regime->Leader = boss;
    boss->Will = 7;
    boss->DomesticOpinionSensitivity = 4;
    EXPECT_TRUE(Holds("REG LDR HIGH WILL"));
    EXPECT_FALSE(Holds("REG LDR LOW DOS"));

    game.DayCount = 100;
    // The row holds once a violent tactic of the regime is recent. Ten days ago is too long, the
    // poll of yesterday has violence 0 and does not count, and the execution two days ago does.
    Finished(boss, "Mass Arrest", 10, 2);
    Finished(boss, "Poll", 1);
    EXPECT_FALSE(Holds("REG NO VIOLENCE"));
    Finished(boss, "Execute", 2, 2);
    EXPECT_TRUE(Holds("REG NO VIOLENCE"));

    EXPECT_TRUE(Holds("REG NOT OUTRAGE"));
    // The flag matters only on a recent tactic: set on the first entry, ten days old, it changes
    // nothing; set on the last, two days old, it turns the row false.
    boss->CompletedTactics.front()->bOutcomeVariant = true;  // 10 days ago
    EXPECT_TRUE(Holds("REG NOT OUTRAGE"));
    boss->CompletedTactics.back()->bOutcomeVariant = true;  // 2 days ago
    EXPECT_FALSE(Holds("REG NOT OUTRAGE"));

    // Days since the tactic's own alliance last destroyed property.
    tactic->my_Alliance = regime;
    // Exactly seven days is not yet long enough; the next day makes it eight and the row holds.
    Finished(boss, "Destroy Property", 7);
    EXPECT_FALSE(Holds("REG NOT DSTRY PROP"));
    game.DayCount = 101;
    EXPECT_TRUE(Holds("REG NOT DSTRY PROP"));

    regime->Leader = nullptr;
    EXPECT_FALSE(Holds("REG LDR HIGH WILL"));
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Reasons, GeneralPublicNeedsAnAlliance)
{
    game.GenPublic = new Group();
    game.GenPublic->EconWellBeing = 3;
    game.GenPublic->SupportSets.push_back(Support("Movement", 2.0f, 7.0f));
    EXPECT_FALSE(Holds("GENPUB LOW EWB"));
    EXPECT_EQ(log.size(), 1u);

    tactic->my_Alliance = movement;
    EXPECT_TRUE(Holds("GENPUB LOW EWB"));
    EXPECT_TRUE(Holds("GENPUB HIGH OVERALLSPT TG CHR ALC"));  // the highest of the three values
    EXPECT_FALSE(Holds("OPT EST GENPUB LOW OVERALLSPT TK CHR ALC"));  // a "Strike" row only
}

TEST_F(Reasons, TheTacticItself)
{
    tactic->Allocated_Manpower = 3;
    tactic->AllocatedPrepTime = 4;
    EXPECT_TRUE(Holds("LOW # MEN"));
    EXPECT_FALSE(Holds("LOW # PREPDAYS"));

    // Execution days so far, once execution has begun.
    game.DayCount = 20;
    EXPECT_FALSE(Holds("LOW # PREVDAY"));
    // Execution days are DayCount less the starting day. With day 20, a start on 17 gives 3 and is
    // low, 16 gives 4 and is neither low nor high, 13 gives 7 and is high.
    tactic->ExecStartingDay = 17;
    EXPECT_TRUE(Holds("LOW # PREVDAY"));
    tactic->ExecStartingDay = 16;
    EXPECT_FALSE(Holds("LOW # PREVDAY"));
    EXPECT_FALSE(Holds("HIGH # PREVDAY"));
    tactic->ExecStartingDay = 13;
    EXPECT_TRUE(Holds("HIGH # PREVDAY"));
    EXPECT_FALSE(Holds("PREVWK MORE THAN TWO"));

    // Days since the alliance's last tactic of the same name.
    sam->Allegiance = movement;
    tactic->my_Alliance = movement;
    EXPECT_FALSE(Holds("# DAYS LESS THAN 7"));  // never
    // The name has to equal that of the tactic asking, and Sam has to be on its side. Seven days
    // is not less than 7 but less than 14; the later entry of six days ago then replaces it as the
    // latest use.
    Finished(sam, "Petition", 7);
    EXPECT_FALSE(Holds("# DAYS LESS THAN 7"));
    EXPECT_TRUE(Holds("# DAYS LESS THAN 14"));
    Finished(sam, "Petition", 6);
    EXPECT_TRUE(Holds("# DAYS LESS THAN 7"));
    EXPECT_TRUE(log.empty());
}

// The rows built on the days since a tactic was used read the sides as they
// are now: a character's finished tactics go with it to its new side.
TEST_F(Reasons, DaysSinceRowsFollowACharacterThatChangesSides)
{
    game.DayCount = 50;
    Character* rebel = Person("Rebel", movement);
    Finished(rebel, "Destroy Property", 2, 2);
    UseTactic(std::make_unique<Tactic>(), "Destroy Property");
    struct Row {
        const char* tag;
        PoliticalOrg* side;  // the asking tactic's alliance
        bool before, after;
    };
    // Before the change the deed of two days ago is the movement's, and the regime has no such
    // use, which counts as long ago. Afterwards all four answers are reversed, since the rebel
    // brings the deed along.
    const Row rows[] = {
        {"# DAYS LESS THAN 7", movement, true, false},
        {"# DAYS LESS THAN 7", regime, false, true},
        {"REG NOT DSTRY PROP", regime, true, false},
        {"REG NO VIOLENCE", regime, false, true},
    };
    // False has to come first: the change of side is made once, on the second pass, and is not
    // undone.
    for (bool changed : {false, true}) {
        if (changed)
            game.ChangeCharacterAllegiance(rebel, regime);
        for (const Row& r : rows) {
            tactic->my_Alliance = r.side;
            EXPECT_EQ(Holds(r.tag), changed ? r.after : r.before) << r.tag << " for " << r.side->Name
                                                                  << (changed ? " after" : " before");
        }
    }
}

TEST_F(Reasons, OtherRegimeStrikes)
{
    UseTactic(std::make_unique<Tactic_Strike>()).SelectedOption = 2;
    Character* worker = Person("Worker", regime);
    auto* strike = new Tactic_Strike();  // the game frees current tactics
    worker->CurrentTactic = strike;
    EXPECT_FALSE(Holds("OPT EST OTHER EST STRIKES"));
    strike->SelectedOption = 2;
    EXPECT_TRUE(Holds("OPT EST OTHER EST STRIKES"));
    sam->Allegiance = regime;
    sam->CurrentTactic = tactic.get();  // the source's own strike does not count
    worker->CurrentTactic = nullptr;
    EXPECT_FALSE(Holds("OPT EST OTHER EST STRIKES"));
    // Both pointers are put back before the test ends. The fixture owns Sam's tactic, so the game
    // must not free it too, while the worker's strike is handed back so that the game does free
    // it.
    sam->CurrentTactic = nullptr;
    worker->CurrentTactic = strike;
}

TEST_F(Reasons, SourceAndActingGroup)
{
    sam->Skills = {"Empathy"};
    EXPECT_FALSE(Holds("TK NO EMPATHY"));
    EXPECT_TRUE(Holds("TK NO CHARISMA"));
    EXPECT_FALSE(Holds("TK NO SKILL"));
    EXPECT_FALSE(Holds("OPT RALLY TK NO PUBSPK"));  // only for "Mass Protest" option 2
    EXPECT_EQ(log.size(), 1u);

    Group* press = Crowd("Press", 9);
    tactic->my_Group = press;
    press->CivicDuty = 3;
    EXPECT_FALSE(Holds("TK CHR GRP BUR POL STATE MEDIA LOW CIVDTY"));  // not state-owned
    press->bStateOwned = true;
    EXPECT_TRUE(Holds("TK CHR GRP BUR POL STATE MEDIA LOW CIVDTY"));
    EXPECT_TRUE(Holds("TK CHR GRP NOT SEC"));
    press->Category = 14;
    EXPECT_FALSE(Holds("TK CHR GRP NOT SEC"));

    // Support for the alliance needs an alliance.
    press->SupportSets.push_back(Support("Movement", 1.0f));
    EXPECT_FALSE(Holds("TK CHR GRP LOW OVERALLSPT TK CHR ALC"));
    // One line from "OPT RALLY TK NO PUBSPK" and one from the row above. The false answers between
    // them came from rows that could answer.
    EXPECT_EQ(log.size(), 2u);
    tactic->my_Alliance = movement;
    EXPECT_TRUE(Holds("TK CHR GRP LOW OVERALLSPT TK CHR ALC"));
}

TEST_F(Reasons, SourcesAlliance)
{
    tactic->my_Alliance = movement;
    for (int i = 0; i < 6; ++i) {
        std::string name = "G";
        name += std::to_string(i);
        movement->MemberGroups.push_back(Crowd(name));
    }
    // Six member groups are not yet many; the seventh makes the number high.
    EXPECT_FALSE(Holds("TK CHR ALC HIGH # GRP CHR"));
    movement->MemberGroups.push_back(Crowd("G6"));
    EXPECT_TRUE(Holds("TK CHR ALC HIGH # GRP CHR"));

    // Media groups' influence: every one, or the independent ones only.
    Group* state = Crowd("State TV", 9);
    state->bStateOwned = true;
    state->GenPopInfluence = 9;
    Group* paper = Crowd("Paper", 9);
    paper->GenPopInfluence = 3;
    movement->MemberGroups.push_back(state);
    movement->MemberGroups.push_back(paper);
    // The seven crowds of category 0 are no media and stay out of the average. Among the
    // independent ones only Paper is left, and its 3 is low.
    EXPECT_TRUE(Holds("TK CHR ALC IND MEDIA GRPS LOW PUBINFL"));
    EXPECT_FALSE(Holds("TK CHR ALC MEDIA GRPS LOW PUBINFL"));  // (9 + 3) / 2

    EXPECT_TRUE(Holds("TK NOT REG LDR"));
    // Leading the tactic's own alliance is enough to turn the row false, although that alliance is
    // the movement and the tag speaks of REG.
    movement->Leader = sam;
    EXPECT_FALSE(Holds("TK NOT REG LDR"));

    // The class's own first member as a flag.
    auto& reorganize = static_cast<Tactic_Reorganize&>(UseTactic(std::make_unique<Tactic_Reorganize>()));
    // The cast fits because UseTactic returns the object just made. The reference ends with the
    // next call of UseTactic, which destroys that object.
    reorganize.my_Alliance = movement;
    EXPECT_FALSE(Holds("TK CHR ALC LOW # IDLE"));
    reorganize.eCost = 1;
    EXPECT_TRUE(Holds("TK CHR ALC LOW # IDLE"));
    UseTactic(std::make_unique<Tactic_Arrest>()).my_Alliance = movement;
    EXPECT_FALSE(Holds("TK CHR ALC LOW # IDLE"));
    EXPECT_TRUE(log.empty());
}

TEST_F(Reasons, TargetCharacter)
{
    Character* vic = Person("Vic");
    tactic->TargetCharacter = vic;
    vic->SupportSets.push_back(Support("Regime", 6.9f, 2.0f));
    EXPECT_FALSE(Holds("TG HIGH OVERALLSPT REG"));  // 6.9 counts as 6
    // The highest of the three values counts, so money 7 makes the support high while legitimacy
    // stays at 6.9. The SPTIDEOL row reads the ideology of 2 alone.
    vic->SupportSets.front()->Money = 7.0f;
    EXPECT_TRUE(Holds("TG HIGH OVERALLSPT REG"));
    EXPECT_FALSE(Holds("TG HIGH SPTIDEOL REG"));

    EXPECT_FALSE(Holds("TG IS REG LDR"));
    regime->Leader = vic;
    EXPECT_TRUE(Holds("TG IS REG LDR"));

    vic->KeyPolicies[12] = 1;
    tactic->TargetPolicy = 12;
    EXPECT_TRUE(Holds("TG PLCY KEY"));
    tactic->TargetPolicy = 37;  // no policy: the row cannot be evaluated
    EXPECT_FALSE(Holds("TG PLCY KEY"));
    EXPECT_EQ(log.size(), 1u);

    // Without an alliance the alliance's rows are passed over.
    vic->PolicyPreferences[3] = 0;
    // The difference between 7 and Vic's 0 is high; lowering the alliance's preference to 6 takes
    // the row just under the limit.
    movement->PolicyPreferences[3] = 7;
    tactic->TargetPolicy = 3;
    EXPECT_FALSE(Holds("TK CHR ALC HIGH PLCY DIFF TG"));
    EXPECT_EQ(log.size(), 2u);
    tactic->my_Alliance = movement;
    EXPECT_TRUE(Holds("TK CHR ALC HIGH PLCY DIFF TG"));
    movement->PolicyPreferences[3] = 6;
    EXPECT_FALSE(Holds("TK CHR ALC HIGH PLCY DIFF TG"));
}

TEST_F(Reasons, TargetGroup)
{
    Group* farmers = Crowd("Farmers");
    tactic->TargetGroup = farmers;
    tactic->my_Alliance = movement;
    farmers->Enthusiasm = 3;
    EXPECT_TRUE(Holds("TG LOW ENTHUS"));
    tactic->TargetCharacter = Person("Vic");  // a target character answers first
    EXPECT_FALSE(Holds("TG LOW ENTHUS"));
    tactic->TargetCharacter = nullptr;

    // One row per option of "Train".
    UseTactic(std::make_unique<Tactic_Train>());
    tactic->TargetGroup = farmers;
    tactic->my_Alliance = movement;
    // The option picks the value that is read. The default option finds 7 here and is high, while
    // option 1 finds the 2 of TrainingOppSupport.
    farmers->TrainingOppDirect = 7;
    farmers->TrainingOppSupport = 2;
    EXPECT_TRUE(Holds("TG HIGH TRAINLEV"));
    tactic->SelectedOption = 1;
    EXPECT_FALSE(Holds("TG HIGH TRAINLEV"));

    // Key-policy agreement of the alliance with the group.
    game.PolicyIncluded.assign(37, 0);
    game.PolicyIncluded[0] = game.PolicyIncluded[1] = game.PolicyIncluded[2] = 1;
    movement->KeyPolicies[0] = movement->KeyPolicies[1] = movement->KeyPolicies[2] = 1;
    movement->PolicyPreferences = std::vector<int32_t>(37, 5);
    farmers->PolicyPreferences = std::vector<int32_t>(37, 5);
    farmers->PolicyPreferences[2] = 9;
    EXPECT_TRUE(Holds("TK CHR KEYPLCY SIMILAR TG"));  // two agree, one differs
    // Now policy 0 alone agrees, 5 with 5, while policies 1 and 2 differ with 0 and 9, so
    // agreement is no longer in the majority.
    farmers->PolicyPreferences[1] = 0;
    EXPECT_FALSE(Holds("TK CHR KEYPLCY SIMILAR TG"));

    EXPECT_TRUE(Holds("TK NOT IN TG GRP"));
    sam->MemberOf = farmers;
    EXPECT_FALSE(Holds("TK NOT IN TG GRP"));
    sam->MemberOf = nullptr;
    EXPECT_TRUE(log.empty());
}

TEST_F(Reasons, TargetBuilding)
{
    // Mill stands in Docks and Tower in no quarter. The way from a building to its quarter goes by
    // name, through the city named in CityName and that city's map, so the names here must match
    // those of the objects below.
    grid = std::make_unique<fakes::CityGrid>("building Mill Docks\nbuilding Tower -\n");
    auto* metro = Own(game.Cities, new CityData());
    metro->Name = "Metro";
    metro->m_pCityMap = grid.get();
    Neighborhood* docks = Quarter("Docks");
    docks->Enthusiasm = 3;

    Building* mill = House("Mill");
    tactic->TargetBuilding = mill;
    EXPECT_TRUE(Holds("TG NGHRGN LOW ENTHUS"));
    EXPECT_FALSE(Holds("TG IS NEIGH"));
    EXPECT_TRUE(log.empty());

    // Average fear of the groups present.
    EXPECT_FALSE(Holds("TG GRPS HIGH AVG FEAR"));  // no group
    Group* a = Crowd("A");
    Group* b = Crowd("B");
    a->Fear = 7;
    b->Fear = 6;
    mill->PresentGroups = {a, b};
    EXPECT_FALSE(Holds("TG GRPS HIGH AVG FEAR"));
    // The average goes from 6.5, which does not count as high, to (7 + 8) / 2 = 7.5, which does.
    b->Fear = 8;
    EXPECT_TRUE(Holds("TG GRPS HIGH AVG FEAR"));

    // The acting group among those present, for a tactic without alliance.
    tactic->my_Group = b;
    EXPECT_TRUE(Holds("TK CHR GRP AFFIL TG"));
    tactic->my_Alliance = movement;
    EXPECT_FALSE(Holds("TK CHR GRP AFFIL TG"));

    // A building whose neighbourhood cannot be found passes its rows over.
    tactic->my_Alliance = nullptr;
    tactic->TargetBuilding = House("Tower");
    EXPECT_FALSE(Holds("TG NGHRGN LOW ENTHUS"));
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Reasons, TargetNeighbourhoodOrRegion)
{
    Neighborhood* docks = Quarter("Docks");
    docks->Enthusiasm = 3;
    tactic->TargetNeighborhood = docks;
    EXPECT_TRUE(Holds("TG IS NEIGH"));
    EXPECT_FALSE(Holds("TG IS REGION"));
    EXPECT_TRUE(Holds("TG LOW ENTHUS"));
    EXPECT_TRUE(log.empty());

    auto* north = Own(game.Regions, new Region());
    north->Name = "North";
    north->Enthusiasm = 3;
    north->SupportSets.push_back(Support("Movement", 3.0f));
    tactic->TargetNeighborhood = nullptr;
    tactic->TargetRegion = north;
    EXPECT_FALSE(Holds("TG IS REGION"));  // a region's rows need an alliance
    EXPECT_EQ(log.size(), 1u);

    tactic->my_Alliance = movement;
    EXPECT_TRUE(Holds("TG IS REGION"));
    EXPECT_FALSE(Holds("TG IS NEIGH"));
    EXPECT_TRUE(Holds("TG NGHRGN LOW ENTHUS"));
    EXPECT_FALSE(Holds("TG LOW ENTHUS"));  // not a row for regions
    EXPECT_TRUE(Holds("TG NGHRGN LOW OVERALLAVG SPT TK CHR ALC"));
    north->SupportSets.front()->Legitimacy = 4.0f;
    EXPECT_FALSE(Holds("TG NGHRGN LOW OVERALLAVG SPT TK CHR ALC"));
    // Still just the line from before the alliance was set. With an alliance the place's own rows
    // end the search, so "TG LOW ENTHUS" is false without being logged.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Reasons, TargetCity)
{
    auto* metro = Own(game.Cities, new CityData());
    metro->Name = "Metro";
    // The city names its region by this string. No region called North exists until the end of the
    // test, which is what makes the region rows pass at first.
    metro->Location = "North";
    tactic->TargetCity = metro;

    EXPECT_TRUE(Holds("TG HAS NO BRIDGE"));
    Building* bridge = House("Old Bridge");
    bridge->Category = Building::kCategoryBridge;
    bridge->Location = "Elsewhere";
    EXPECT_TRUE(Holds("TG HAS NO BRIDGE"));
    bridge->Location = "Metro";
    EXPECT_FALSE(Holds("TG HAS NO BRIDGE"));

    EXPECT_TRUE(Holds("TG HAS NO DISRPT POLICE STA"));
    Building* station = House("Station");
    // This station has a CityName but no Location and is still counted as the city's, unlike the
    // bridge above, which counted once its Location was Metro.
    station->Category = Building::kCategoryPoliceStation;
    station->IsDisrupted = true;
    EXPECT_FALSE(Holds("TG HAS NO DISRPT POLICE STA"));

    // Literacy weighted by whole population shares; none gives false.
    Neighborhood* docks = Quarter("Docks");
    docks->Literacy = 2;
    // Cut to a whole number, a share of 0.9 is 0, so no population is left and the row is false.
    // The national row differs on both points: it uses fractions and holds when there is no
    // population.
    docks->PercentOfPopulation = 0.9f;
    EXPECT_FALSE(Holds("TG LOW LIT"));
    docks->PercentOfPopulation = 2.0f;
    Neighborhood* hill = Quarter("Hill");
    hill->Literacy = 6;
    hill->PercentOfPopulation = 2.0f;
    EXPECT_FALSE(Holds("TG LOW LIT"));  // (4 + 12) / 4 = 4
    // Now (4 + 10) / 4 = 3.5, which is below 4.
    hill->Literacy = 5;
    EXPECT_TRUE(Holds("TG LOW LIT"));

    // The city's region; missing, its rows are passed over.
    EXPECT_FALSE(Holds("TG NGHRGN LOW ENTHUS"));
    EXPECT_EQ(log.size(), 1u);
    auto* north = Own(game.Regions, new Region());
    north->Name = "North";
    north->Enthusiasm = 2;
    EXPECT_TRUE(Holds("TG NGHRGN LOW ENTHUS"));
    EXPECT_FALSE(Holds("TG IS REGION"));
}

}  // namespace
