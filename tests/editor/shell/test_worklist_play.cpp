// The worklist names what keeps a scenario from being played: no victory
// condition to choose (the game advances no day without one) and a regime
// the game collapses at the end of its first day (its member groups'
// regime base not above its collapse threshold).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlotforgeFixture.h"
#include "ViewFixture.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/Worklist.h"
#include "editor/shell/WorklistPlayChecks.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/Phase.h"
#include "game/model/PoliticalOrg.h"

namespace {

using plotforge_fixture::AddAlliance;
using plotforge_fixture::AddGroup;

// Adds the comparison itself, which counts as 1 or 0, so the result is the number of entries of
// this kind. The tests use it to tell one entry from two as well as from none.
size_t EntriesOf(const editor::Worklist& list, int32_t kind)
{
    size_t n = 0;
    for (const editor::WorklistEntry& e : list.Entries())
        n += e.kind == kind;
    return n;
}

// Gives the first entry of the kind, which is enough where the count has been checked to be 1.
// With no such entry the result is empty and fails the comparison with the expected text.
std::string TextOf(const editor::Worklist& list, int32_t kind)
{
    for (const editor::WorklistEntry& e : list.Entries())
        if (e.kind == kind)
            return e.text;
    return "";
}

}  // namespace

TEST(WorklistPlay, ARegimeThatFallsOnItsFirstDayIsNamed)
{
    struct Case {
        const char* what;
        bool government;
        std::vector<int32_t> memberBases;  // the regime's member groups
        int32_t otherBase;                 // a group of the other alliance
        int32_t threshold;
        bool falls;
    };
    // The regime falls when the sum of its members' bases less the threshold is below 1. Bases 3
    // and 2 against 5 leave 0, so it falls; 3 and 3 leave 1, so it stands. No members and a
    // threshold of 0 also leave 0, which is why an untouched scenario falls.
    const Case cases[] = {
        {"a new scenario: no base, threshold 0", true, {}, 0, 0, true},
        {"members with no base", true, {0, 0}, 9, 0, true},
        {"base equal to the threshold", true, {3, 2}, 0, 5, true},
        {"base one above the threshold", true, {3, 3}, 0, 5, false},
        {"base above a zero threshold", true, {1}, 0, 0, false},
        {"another alliance's base does not count", true, {2}, 20, 4, true},
        {"no government alliance", false, {}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameData g;
        PoliticalOrg* regime = AddAlliance(g, "Council");
        // The alliance exists in every case; the flag alone makes it the regime. Without it there
        // is nothing to collapse and no entry, even though the margin would be 0.
        regime->IsGovernment = c.government;
        regime->CollapseThreshold = c.threshold;
        PoliticalOrg* movement = AddAlliance(g, "Front");
        int n = 0;
        for (int32_t base : c.memberBases) {
            Group* grp = AddGroup(g, "Member " + std::to_string(++n), 11);
            grp->RegimeBase = base;
            // Membership in this list is what makes a base count.
            regime->MemberGroups.push_back(grp);
        }
        Group* other = AddGroup(g, "Other", 7);
        // In the case with 2 against 4, counting this group's 20 would give 22 and save the
        // regime, so a sum over all groups would show up as a missing entry.
        other->RegimeBase = c.otherBase;
        movement->MemberGroups.push_back(other);

        editor::Worklist list;
        editor::UpdateRegimeCollapseWarning(list, g);
        EXPECT_EQ(EntriesOf(list, editor::kRegimeCollapseKind), c.falls ? 1u : 0u);
        // The game's own reckoning agrees.
        EXPECT_EQ(c.government && g.GetRegimeBaseMargin() < 1, c.falls);
        if (c.falls) {
            int32_t sum = 0;
            for (int32_t base : c.memberBases)
                sum += base;
            // The text carries both numbers, so for bases 3 and 2 it reads (5) and (5), and the
            // count above would not notice a wrong sum.
            EXPECT_EQ(TextOf(list, editor::kRegimeCollapseKind),
                      "The regime Council collapses on the first day: the regime base of its groups (" +
                          std::to_string(sum) + ") is not above its collapse threshold (" +
                          std::to_string(c.threshold) + ").");
            // Mended, the entry goes; a second update keeps one entry.
            editor::UpdateRegimeCollapseWarning(list, g);
            EXPECT_EQ(EntriesOf(list, editor::kRegimeCollapseKind), 1u);
            Group* made = AddGroup(g, "Mended", 11);
            // One above the threshold is the least that saves the regime. The loop below sets the
            // other members to 0, so the margin comes out at exactly 1: with threshold 5 the base
            // is 6, and 6 - 5 = 1.
            made->RegimeBase = c.threshold + 1;
            regime->MemberGroups.push_back(made);
            // The "another alliance" case counts only what the regime holds.
            for (Group* grp : regime->MemberGroups)
                if (grp != made)
                    grp->RegimeBase = 0;
            // The same call that adds the entry also takes it away, so it has to run again after a
            // change to the groups or the threshold.
            editor::UpdateRegimeCollapseWarning(list, g);
            EXPECT_EQ(EntriesOf(list, editor::kRegimeCollapseKind), 0u);
        }
    }
}

TEST(WorklistPlay, NoVictoryConditionIsNamedUntilOneIsMade)
{
    GameData g;
    editor::Worklist list;
    // The model is empty, so there is no condition to choose and the entry is due.
    editor::UpdateVictoryConditionWarning(list, g);
    ASSERT_EQ(EntriesOf(list, editor::kNoVictoryConditionKind), 1u);
    EXPECT_EQ(TextOf(list, editor::kNoVictoryConditionKind),
              "No victory condition: the game does not advance a day until the player chooses one, and there is none "
              "to choose.");
    // Nothing has changed, so the second update must find its entry and not add another.
    editor::UpdateVictoryConditionWarning(list, g);
    EXPECT_EQ(EntriesOf(list, editor::kNoVictoryConditionKind), 1u);
    auto* vc = new VictoryCondition();
    vc->DescriptionText = "Take the capital";
    // One condition in the list is enough; the update after it removes the entry.
    g.VictoryConditions.push_back(vc);
    editor::UpdateVictoryConditionWarning(list, g);
    EXPECT_EQ(EntriesOf(list, editor::kNoVictoryConditionKind), 0u);
}

// File > New makes a scenario with neither: both are named; the shipped
// sample has both and is named for neither.
TEST(WorklistPlay, ANewScenarioIsNamedForBothAndTheSampleForNeither)
{
    view_fixture::StartedEditor e("worklist-play");
    ASSERT_NE(e.view, nullptr);
    // The command has to go to the main frame, and the cast gives null if the main window is of
    // another class, which the next line catches.
    auto* frame = dynamic_cast<CFrameWnd*>(e.app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    // Sends the menu command instead of calling the document, so the test covers the way a user
    // makes a new scenario, up to the filling of the worklist.
    frame->Command(ID_FILE_NEW);
    EXPECT_EQ(EntriesOf(e.doc->WorklistEntries(), editor::kNoVictoryConditionKind), 1u);
    EXPECT_EQ(EntriesOf(e.doc->WorklistEntries(), editor::kRegimeCollapseKind), 1u);
    // Shown in the worklist box too.
    const std::vector<std::string> shown = mfc::ScopedUi::Items(e.Item(plotforge_ids::kWorklist));
    EXPECT_NE(std::find(shown.begin(), shown.end(), TextOf(e.doc->WorklistEntries(), editor::kRegimeCollapseKind)),
              shown.end());

    const std::string sample = std::string(VLTR_SOURCE_DIR) + "/data/Scenarios/Sample/Scenario.csv";
    e.doc->m_strGameDir.clear();
    // The sample is opened in the same document that has just listed both entries, so the zeros
    // below also show that nothing of the new scenario's worklist is left.
    ASSERT_TRUE(e.doc->OnOpenDocument(sample.c_str()));
    EXPECT_EQ(EntriesOf(e.doc->WorklistEntries(), editor::kNoVictoryConditionKind), 0u);
    EXPECT_EQ(EntriesOf(e.doc->WorklistEntries(), editor::kRegimeCollapseKind), 0u);
}
