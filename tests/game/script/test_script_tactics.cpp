// Tactics from scripts: AddTacticToQueue over the real tactic classes, its
// queuing step, and the readings over finished tactics.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ScriptTactics.h"
#include "ScriptWorld.h"

namespace {

// The class's flag for a kind of target, as its constructor sets it.
bool ClassTakes(GameData& game, const std::string& tactic, int32_t kind)
{
    // The unique_ptr owns the probe tactic, so it is deleted on every return. A name the game
    // cannot create answers false instead of dereferencing null.
    std::unique_ptr<Tactic> t(game.CreateTacticByDisplayName(tactic));
    if (!t)
        return false;
    // Kinds 4 and 8 share one flag because a map feature is queued as a building: the queuing test
    // expects the port in TargetBuilding. Kinds without a case, such as 0, answer false.
    switch (kind) {
    case 1:
        return t->bTargetsCharacter;
    case 2:
        return t->bTargetsGroup;
    case 3:
        return t->bTargetsAlliance;
    case 4:
    case 8:
        return t->bTargetsBuilding;
    case 5:
        return t->bTargetsNeighborhood;
    case 6:
        return t->bTargetsRegion;
    case 9:
        return t->bTargetsCity;
    default:
        return false;
    }
}

// Counts its deletions; refuses every target when told to.
class PickyTactic : public Tactic {
public:
    // The tactic keeps only the address of the counter and its destructor writes through it, so
    // the counter must outlive the tactic. The character flag is on from the start; a test that
    // wants another kind has to switch it off.
    explicit PickyTactic(bool accepts, int* deleted) : m_accepts(accepts), m_deleted(deleted)
    {
        DisplayName = "Picky";
        bTargetsCharacter = true;
    }
    // The count lives outside the object, so a test can tell that the tactic is gone without
    // touching freed memory.
    ~PickyTactic() override { ++*m_deleted; }
    // Both arguments are noted before the answer is given, so a refusing tactic records them as
    // well.
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override
    {
        seenTarget = target;
        seenSource = source;
        return m_accepts;
    }
    ZQSerializeBase* seenTarget = nullptr;
    Character* seenSource = nullptr;

private:
    bool m_accepts;
    int* m_deleted;
};

// A world with at least one target of each kind the tests queue against. Ana is the acting
// character throughout, and "Twin" names both a character and a building, so a test can show which
// of the two a lookup prefers.
class ScriptTactics : public ScriptWorld {
protected:
    // The base set-up runs first, because the additions use the movement and regime inherited from
    // it.
    void SetUp() override
    {
        ScriptWorld::SetUp();
        ana = AddCharacter("Ana", movement);
        mayor = AddCharacter("Mayor", regime);
        twinCharacter = AddCharacter("Twin", regime);
        union_ = AddGroup("Student Union", movement);
        docks = AddNeighborhood("Docks");
        north = AddRegion("North");
        mill = AddBuilding("Mill", docks);
        twinBuilding = AddBuilding("Twin", docks);
        capital = AddCity("Capital");
        // The feature lies in North but is a target of its own: tactics aimed at "Port" are
        // expected as kind 8, not as the region's kind 6.
        port = AddMapFeature("Port", north);
    }

    // Deletes what the character has queued.
    void ClearQueue(Character* c)
    {
        // The queue holds raw pointers, so each tactic is deleted before the list is emptied.
        // Without the clear, the next case would find dangling entries and its size check of 1
        // would fail. Pointers a test still holds to queued tactics are invalid afterwards.
        for (Tactic* t : c->TacticQueue)
            delete t;
        c->TacticQueue.clear();
    }

    Character* ana = nullptr;
    Character* mayor = nullptr;
    Character* twinCharacter = nullptr;
    // The trailing underscore is needed because union is a C++ keyword.
    Group* union_ = nullptr;
    Neighborhood* docks = nullptr;
    Region* north = nullptr;
    Building* mill = nullptr;
    Building* twinBuilding = nullptr;
    CityData* capital = nullptr;
    NationalInteractiveMapFeature* port = nullptr;
};

// Each row must leave Ana's queue empty, which also keeps the rows independent of one another.
TEST_F(ScriptTactics, AddTacticToQueueReportsWhatItCannotFind)
{
    LoadMainScript();
    // An unknown tactic for a known character is silent, while an unknown character or target is
    // reported. "General Public" is a known target name, so it gives no report, yet nothing is
    // queued for it either. Lookups are case-sensitive: "ana" is not "Ana".
    const struct {
        const char* call;
        std::vector<std::string> reports;
    } cases[] = {
        {"'Arrest', 'Nobody', 'Mayor', 0, 1, 0",
         {"Error in Lua Script in Function AddTacticToQueue()\n\nCharacter passed in was not Found: Nobody\n"}},
        // The character is looked up first.
        {"'No Such Tactic', 'Nobody', 'Mayor', 0, 1, 0",
         {"Error in Lua Script in Function AddTacticToQueue()\n\nCharacter passed in was not Found: Nobody\n"}},
        {"'No Such Tactic', 'Ana', 'Mayor', 0, 1, 0", {}},
        {"'Arrest', 'Ana', 'Atlantis', 0, 1, 0",
         {"Error in Lua Script in Function AddTacticToQueue()\nInvalid Unit Type Given: Atlantis\n"}},
        {"'Arrest', 'Ana', 'General Public', 0, 1, 0", {}},
        {"'Arrest', 'ana', 'Mayor', 0, 1, 0",
         {"Error in Lua Script in Function AddTacticToQueue()\n\nCharacter passed in was not Found: ana\n"}},
        // Missing texts read as empty, which names nothing.
        {"", {"Error in Lua Script in Function AddTacticToQueue()\n\nCharacter passed in was not Found: \n"}},
        {"'Arrest', 'Ana'", {"Error in Lua Script in Function AddTacticToQueue()\nInvalid Unit Type Given: \n"}},
        {"'Arrest', 'Ana', {}, 0, 1, 0",
         {"Error in Lua Script in Function AddTacticToQueue()\nInvalid Unit Type Given: \n"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.call);
        // select('#', ...) counts the results of the call, so it tells a function that returns
        // nothing (0) from one that returns nil (1).
        ASSERT_EQ(Run(std::string("n = select('#', VLTR:AddTacticToQueue(") + k.call + "))"), "");
        EXPECT_EQ(Global("n"), "0");
        // Each row is compared with its own reports alone, so this relies on Reports() handing
        // over what has gathered and starting afresh.
        EXPECT_EQ(Reports(), k.reports);
        EXPECT_TRUE(ana->TacticQueue.empty());
    }
}

// The fixture script queues over the real classes: each takes the target
// kind it is offered, or queues nothing.
TEST_F(ScriptTactics, FixtureQueuesOverTheRealClasses)
{
    LoadMainScript();
    // The kind serves twice: as the class flag to look up through ClassTakes and as the TargetType
    // expected on the queued tactic.
    const struct {
        const char* tactic;
        const char* target;
        int32_t kind;  // 0: nothing is queued
    } cases[] = {
        {"Send Letter", "Mayor", 1},
        {"Mass Protest", "Mill", 4},
        {"Mass Protest", "Mayor", 0},
        // A building and a character of one name: the building.
        {"Mass Protest", "Twin", 4},
        {"Send Letter", "Twin", 0},
        {"Reorganize Alliance", "Movement", 3},
        {"Community Work", "Docks", 5},
        {"Community Work", "North", 6},
        {"Blockade City", "Capital", 9},
        {"Travel", "Port", 8},
        {"Send Letter", "General Public", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.tactic) + " on " + k.target);
        const bool takes = k.kind != 0;
        // No flag is set by hand in this test, so the class's constructor must have switched it
        // on. Rows that queue nothing have no kind to ask about.
        if (takes) {
            EXPECT_TRUE(ClassTakes(*world, k.tactic, k.kind));
        }

        // The fractions show that days are cut, not rounded: 4.9 becomes 4, where rounding would
        // give 5, and 2.2 becomes 2.
        ASSERT_EQ(Run(std::string("Queue('") + k.tactic + "', 'Ana', '" + k.target + "', 0, 4.9, 2.2)"), "");
        EXPECT_EQ(Reports(), std::vector<std::string>());
        // A target the class does not take is refused silently; the empty report list checked just
        // before covers these rows too.
        if (!takes) {
            EXPECT_TRUE(ana->TacticQueue.empty());
            continue;
        }
        // This must be fatal, since calling front() on an empty queue is undefined.
        ASSERT_EQ(ana->TacticQueue.size(), 1u);
        const Tactic* t = ana->TacticQueue.front();
        EXPECT_EQ(t->DisplayName, k.tactic);
        EXPECT_EQ(t->TargetType, k.kind);
        EXPECT_EQ(t->DaysLeft, 4);
        EXPECT_EQ(t->PrepDaysLeft, 2);
        EXPECT_EQ(t->my_SourceCharacter, ana);

        // An option the tactic does not offer is refused.
        ClearQueue(ana);
        // The same call with only the option changed to 9. The queue was emptied first, so finding
        // it empty afterwards proves that this call added nothing. The pointer t is already
        // dangling here and must not be read.
        ASSERT_EQ(Run(std::string("Queue('") + k.tactic + "', 'Ana', '" + k.target + "', 9, 4, 2)"), "");
        EXPECT_EQ(Reports(),
                  std::vector<std::string>{"Error in Lua Script in Function AddTacticToQueue()\nInvalid Number given: 9\n"});
        EXPECT_TRUE(ana->TacticQueue.empty());
    }
}

// The queuing step over real classes, with the flag each class's
// constructor will set put on by the test.
TEST_F(ScriptTactics, QueueingTakesTheTargetByItsKind)
{
    // Here the flag comes from the row, not from the class, so the outcome depends on the match
    // between flag and target. "Charity" on "North" has the group flag but is offered a region, so
    // its kind is 0.
    const struct {
        const char* tactic;
        const char* target;
        // A pointer to member lets each row name the flag to switch on, which the loop then
        // applies to whatever tactic it made.
        bool Tactic::*flag;
        int32_t kind;  // 0: nothing is queued
    } cases[] = {
        {"Send Letter", "Mayor", &Tactic::bTargetsCharacter, 1},
        {"Send Letter", "Student Union", &Tactic::bTargetsCharacter, 0},
        {"Picky", "Student Union", &Tactic::bTargetsGroup, 2},
        {"Reorganize Alliance", "Movement", &Tactic::bTargetsAlliance, 3},
        {"Mass Protest", "Mill", &Tactic::bTargetsBuilding, 4},
        {"Mass Protest", "Mayor", &Tactic::bTargetsBuilding, 0},
        {"Mass Protest", "Twin", &Tactic::bTargetsBuilding, 4},
        {"Send Letter", "Twin", &Tactic::bTargetsCharacter, 0},
        {"Community Work", "Docks", &Tactic::bTargetsNeighborhood, 5},
        {"Community Work", "North", &Tactic::bTargetsRegion, 6},
        {"Charity", "North", &Tactic::bTargetsGroup, 0},
        {"Travel", "Port", &Tactic::bTargetsBuilding, 8},
        {"Blockade City", "Capital", &Tactic::bTargetsCity, 9},
        {"Send Letter", "General Public", &Tactic::bTargetsCharacter, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.tactic) + " on " + k.target);
        // "Picky" stands for a class that takes any group as its target.
        static int pickyDeleted = 0;
        // Picky is built directly because it exists only in this test. Its counter is static, so
        // it stays valid even if a failed assertion ends the test while the tactic is still
        // queued.
        Tactic* t = std::string(k.tactic) == "Picky" ? new PickyTactic(true, &pickyDeleted)
                                                      : world->CreateTacticByDisplayName(k.tactic);
        ASSERT_NE(t, nullptr);
        // The constructor has already switched the character flag on; clearing it leaves the row's
        // group flag as the one under test.
        if (std::string(k.tactic) == "Picky")
            t->bTargetsCharacter = false;
        t->*k.flag = true;
        // The call takes over the tactic. When it answers false for a target the tactic does not
        // take, the object may already be deleted, so t must not be read; the rows with kind 0
        // leave the loop body before that could happen.
        EXPECT_EQ(QueueScriptTactic(*world, *ana, t, k.target, 0, 3, 1), k.kind != 0);
        EXPECT_EQ(Reports(), std::vector<std::string>());
        if (k.kind == 0) {
            EXPECT_TRUE(ana->TacticQueue.empty());
            continue;
        }
        ASSERT_EQ(ana->TacticQueue.size(), 1u);
        // The queue holds the very object passed in, not a copy, so the checks below can go
        // through t.
        ASSERT_EQ(ana->TacticQueue.front(), t);
        EXPECT_EQ(t->TargetType, k.kind);
        // Kind 4 has two different targets in the table, Mill and Twin, so the building is looked
        // up by name. The other kinds have one target each, and the fixture's pointer is enough.
        Building* building = k.kind == 4 ? world->FindBuilding(k.target) : nullptr;
        if (k.kind == 8)
            building = port;
        // Exactly the pointer that matches the kind may be set; the others must stay null. For
        // "Mill" only TargetBuilding is filled. The alliance row, kind 3, expects all six of these
        // pointers to be null.
        EXPECT_EQ(t->TargetCharacter, k.kind == 1 ? mayor : nullptr);
        EXPECT_EQ(t->TargetGroup, k.kind == 2 ? union_ : nullptr);
        EXPECT_EQ(t->TargetBuilding, building);
        EXPECT_EQ(t->TargetNeighborhood, k.kind == 5 ? docks : nullptr);
        EXPECT_EQ(t->TargetRegion, k.kind == 6 ? north : nullptr);
        EXPECT_EQ(t->TargetCity, k.kind == 9 ? capital : nullptr);
        EXPECT_EQ(t->my_SourceCharacter, ana);
        // This is the alliance of the acting character, not of the target: it is the movement even
        // when the regime's Mayor is the target.
        EXPECT_EQ(t->my_Alliance, movement);
        ClearQueue(ana);
    }
}

TEST_F(ScriptTactics, QueueingOptionsAndDays)
{
    // Options are indexed from 0 and must be below the size of the list: with two entries 0 and 1
    // are in range, while 2 and -1 are refused. An empty list still accepts 0, but nothing else.
    const struct {
        std::vector<std::string> options;
        int32_t option;
        bool queued;
    } cases[] = {
        {{}, 0, true},
        {{}, 9, false},
        {{}, 1, false},
        {{"Quiet", "Loud"}, 1, true},
        {{"Quiet", "Loud"}, 2, false},
        {{"Quiet", "Loud"}, -1, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.option);
        Tactic* t = world->CreateTacticByDisplayName("Send Letter");
        ASSERT_NE(t, nullptr);
        t->bTargetsCharacter = true;
        // Replacing the list after creation makes the row independent of the options the class
        // itself offers.
        t->Options = k.options;
        EXPECT_EQ(QueueScriptTactic(*world, *ana, t, "Mayor", k.option, 6, 3), k.queued);
        // After a refusal only the reports and the queue are examined, never the tactic itself.
        if (!k.queued) {
            EXPECT_EQ(Reports(), std::vector<std::string>{"Error in Lua Script in Function AddTacticToQueue()\n"
                                                          "Invalid Number given: " +
                                                          std::to_string(k.option) + "\n"});
            EXPECT_TRUE(ana->TacticQueue.empty());
            continue;
        }
        EXPECT_EQ(Reports(), std::vector<std::string>());
        ASSERT_EQ(ana->TacticQueue.size(), 1u);
        EXPECT_EQ(t->SelectedOption, k.option);
        EXPECT_EQ(t->DaysLeft, 6);
        EXPECT_EQ(t->PrepDaysLeft, 3);
        ClearQueue(ana);
    }
}

TEST_F(ScriptTactics, RefusedTacticIsDeleted)
{
    // The counter runs on through the whole test: 1 after the refusal, still 1 after the accepted
    // tactic, 2 after the unknown target and 3 once the queue is cleared.
    int deleted = 0;
    auto* refusing = new PickyTactic(false, &deleted);
    EXPECT_FALSE(QueueScriptTactic(*world, *ana, refusing, "Mayor", 0, 1, 0));
    EXPECT_EQ(deleted, 1);
    // A refusal by IsValidTarget is silent, unlike the unknown target name further down.
    EXPECT_EQ(Reports(), std::vector<std::string>());
    EXPECT_TRUE(ana->TacticQueue.empty());

    // The tactic was asked about the target with the acting character.
    auto* accepting = new PickyTactic(true, &deleted);
    EXPECT_TRUE(QueueScriptTactic(*world, *ana, accepting, "Mayor", 0, 1, 0));
    // The accepted tactic is still alive in the queue, so its notes can be read. It is given the
    // object found under the name, not the name itself.
    EXPECT_EQ(accepting->seenTarget, mayor);
    EXPECT_EQ(accepting->seenSource, ana);
    EXPECT_EQ(deleted, 1);

    // The tactic would accept anything, so this failure comes from the name lookup. It has to
    // delete the tactic as well, because the caller keeps no pointer to it.
    EXPECT_FALSE(QueueScriptTactic(*world, *ana, new PickyTactic(true, &deleted), "Atlantis", 0, 1, 0));
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(Reports(),
              std::vector<std::string>{"Error in Lua Script in Function AddTacticToQueue()\nInvalid Unit Type Given: Atlantis\n"});
    // The counter is a local variable, so the queued tactic has to be deleted before the test
    // returns and the counter goes out of scope.
    ClearQueue(ana);
    EXPECT_EQ(deleted, 3);
}

TEST_F(ScriptTactics, QueuedTacticRunsToItsEnd)
{
    // A tactic with the base's life cycle, aimed at a character.
    static int deleted = 0;
    // The test never deletes this tactic, which ends up among Ana's completed ones. Its static
    // counter is still valid if the destructor runs after the test body has returned.
    Tactic* t = new PickyTactic(true, &deleted);
    ASSERT_TRUE(QueueScriptTactic(*world, *ana, t, "Mayor", 0, 2, 1));
    // The loop stops at the first completion. The limit of 10 advances is well above the 2 days
    // and 1 preparation day given, and keeps a tactic that never ends from hanging the test.
    for (int day = 0; day < 10 && ana->CompletedTactics.empty(); ++day)
        world->AdvanceDay();
    ASSERT_EQ(ana->CompletedTactics.size(), 1u);
    // The object itself moves from the queue to the completed list, so the pointer stays valid for
    // the checks below.
    EXPECT_EQ(ana->CompletedTactics.front(), t);
    EXPECT_FALSE(t->bAborted);
    EXPECT_EQ(t->DaysLeft, 0);
    EXPECT_EQ(t->PrepDaysLeft, 0);
    EXPECT_EQ(ana->CurrentTactic, nullptr);
    EXPECT_TRUE(ana->TacticQueue.empty());
}

TEST_F(ScriptTactics, NumberOfSuccessfulTactics)
{
    // Otto belongs to the regime, so his one finished picket shows that counts are kept apart by
    // alliance: 2 successful pickets for the movement, 1 for the regime.
    Character* otto = AddCharacter("Otto", regime);
    Finished(ana, "Picket", true);
    Finished(ana, "Picket", true);
    Finished(ana, "Picket", false);
    Finished(ana, "Kidnap", true);
    Finished(otto, "Picket", true);
    // Queued, not finished: not counted.
    Tactic* queued = world->CreateTacticByDisplayName("Picket");
    ASSERT_NE(queued, nullptr);
    // Marked as succeeded, so that being unfinished is the one thing that can keep it out of the
    // count.
    queued->bSucceeded = true;
    ana->AddTactic(queued);
    LoadMainScript();

    const std::string invalid = "Error in Lua Script in Function GetNumSuccessfulTactics\nInvalid Number given: ";
    // An alliance is given by name or by number, 0 for the regime and 1 for the movement, and the
    // text '1' works as a number. Fractions go to the nearest integer with halves to the even one:
    // 0.5 becomes 0 and is valid, while 1.5 and 2.5 both become 2 and are reported. Unknown names
    // and missing arguments count 0 without a report.
    const struct {
        const char* args;
        int count;
        std::vector<std::string> reports;
    } cases[] = {
        {"1, 'Picket'", 2, {}},
        {"'Movement', 'Picket'", 2, {}},
        {"'1', 'Picket'", 2, {}},
        {"0, 'Picket'", 1, {}},
        {"'Regime', 'Picket'", 1, {}},
        {"0.5, 'Picket'", 1, {}},
        {"-0.4, 'Picket'", 1, {}},
        {"1.5, 'Picket'", 0, {invalid + "2\n"}},
        {"2, 'Picket'", 0, {invalid + "2\n"}},
        {"2.5, 'Picket'", 0, {invalid + "2\n"}},
        {"-1, 'Picket'", 0, {invalid + "-1\n"}},
        {"'Movement', 'Kidnap'", 1, {}},
        {"'Movement', 'picket'", 0, {}},
        {"'Nobody', 'Picket'", 0, {}},
        {"'', 'Picket'", 0, {}},
        {"nil, 'Picket'", 0, {}},
        {"{}, 'Picket'", 0, {}},
        {"'Movement', nil", 0, {}},
        {"'Movement'", 0, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.args);
        ASSERT_EQ(Run(std::string("n, count = Count(") + k.args + ")"), "");
        EXPECT_EQ(Global("n"), "1");
        EXPECT_EQ(Global("count"), std::to_string(k.count));
        // Count calls the function twice.
        std::vector<std::string> twice = k.reports;
        // A row with one expected report becomes two equal ones; a row with none stays empty.
        twice.insert(twice.end(), k.reports.begin(), k.reports.end());
        EXPECT_EQ(Reports(), twice);
    }
}

TEST_F(ScriptTactics, MovementViolenceAndSuccessReadings)
{
    Character* otto = AddCharacter("Otto", regime);
    // The fourth argument is the number that the violence reading compares, and the fifth is the
    // target. The 9 on Otto's strike is the highest, so it would show up in every count if the
    // regime's tactics were included.
    Finished(ana, "Picket", true, 1);
    Finished(ana, "Picket", false, 3);
    Finished(ana, "Kidnap", true, 5, mayor);
    Finished(otto, "Strike", true, 9);
    LoadMainScript();

    // The movement holds 1, 3 and 5. A limit of 0 counts all three, 2.9 counts the 3 and the 5,
    // and 6 counts none. One success is enough for "Picket" despite its failure. With a second
    // argument the target must match too: Ana carried out the kidnapping but was not its target,
    // and an explicit nil matches nothing.
    const struct {
        const char* call;
        const char* result;
    } cases[] = {
        {"SupportGetTacticsViolence(0)", "3"},
        {"SupportGetTacticsViolence(2.9)", "2"},
        {"SupportGetTacticsViolence(6)", "0"},
        {"SupportIsTacticsSuccessful('Picket')", "true"},
        {"SupportIsTacticsSuccessful('picket')", "false"},
        {"SupportIsTacticsSuccessful('Strike')", "false"},
        {"SupportIsTacticsSuccessful('Kidnap', 'Mayor')", "true"},
        {"SupportIsTacticsSuccessful('Kidnap', 'Ana')", "false"},
        {"SupportIsTacticsSuccessful('Picket', 'Mayor')", "false"},
        {"SupportIsTacticsSuccessful('Kidnap', nil)", "false"},
        {"SupportIsTacticsSuccessful()", "false"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.call);
        // The chunk makes the call twice, once to count its results and once to keep the value.
        ASSERT_EQ(Run(std::string("n = select('#', VLTR:") + k.call + ")\nresult = VLTR:" + k.call), "");
        EXPECT_EQ(Global("n"), "1");
        EXPECT_EQ(Global("result"), k.result);
    }
    EXPECT_EQ(Reports(), std::vector<std::string>());
}

}  // namespace
