// The policy display (pane 24): tab colours by category mean, the views and
// their navigation, the rows built for a subject, and the panes that open it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AllianceCSIP.h"
#include "CharacterCSIP.h"
#include "GroupCSIP.h"
#include "PolicyDisplay.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiScrollablePanel.h"
#include "gbuiStyles.h"
#include "tests/game/ui/info/InfoGame.h"

namespace {

// Opens the policy pane on a made-up set of policies and checks the rows, colours and headings it
// builds. The constructor fills the game's parallel policy tables, and Open() hands the pane
// pointers to them and to the fixture's levels and keys before showing it. Click() then sends
// commands straight to the pane, and the helpers read the resulting controls. Since the pane
// borrows these vectors, a test can edit them in place, but rows change when a view is built
// again.
class PolicyDisplayTest : public InfoGameTest {
protected:
    PolicyDisplayTest()
    {
        // 37 included policies, each in category 1 + i % 7, with names,
        // descriptions and five level texts.
        game->PolicyNames.clear();
        game->PolicyTooltips.clear();
        game->PolicyIncluded.clear();
        game->PolicyCategories.clear();
        game->PolicyLevelTexts.clear();
        for (int32_t i = 0; i < PolicyDisplay::kNumPolicies; ++i) {
            const std::string number = std::to_string(i);
            game->PolicyNames.push_back("Policy " + number);
            game->PolicyTooltips.push_back("About " + number);
            game->PolicyIncluded.push_back(1);
            // Policies i, i + 7, i + 14 and so on share a category. Categories 1 and 2 get six
            // policies (0 to 35 and 1 to 36), the other five get five each.
            game->PolicyCategories.push_back(1 + i % 7);
            // The texts lie in one flat table, five per policy, so policy p in band b is entry 5 *
            // p + b. Policy 3 in band 4 is entry 19.
            for (int32_t band = 0; band < 5; ++band) {
                std::string text = "P";
                text += number;
                text += " band ";
                text += std::to_string(band);
                game->PolicyLevelTexts.push_back(text);
            }
        }
        // Each policy starts at level 5, which is band 2, and none is a key policy, so a test sets
        // just the entries that matter to it.
        levels.assign(PolicyDisplay::kNumPolicies, 5);
        keys.assign(PolicyDisplay::kNumPolicies, 0);
        Enter();
    }
    PolicyDisplay& Display()
    {
        return dynamic_cast<PolicyDisplay&>(*Host().GetPaneByNumber(PolicyDisplay::kPaneNumber));
    }
    // Points the display at the fixture's vectors and shows it.
    void Open()
    {
        PolicyDisplay& display = Display();
        display.title = "Key Policy Preferences";
        display.subtitle = "(Subject)";
        display.policyLevels = &levels;
        display.keyPolicies = &keys;
        display.policyIncluded = &game->PolicyIncluded;
        display.policyCategory = &game->PolicyCategories;
        // Hiding first makes the second call a fresh opening even when the pane is already up.
        Host().ShowPane(false, PolicyDisplay::kPaneNumber);
        Host().ShowPane(true, PolicyDisplay::kPaneNumber);
    }
    void Click(int32_t id) { Display().OnCommand(Event(1, id)); }
    std::string Text(int32_t id) { return Control(PolicyDisplay::kPaneNumber, id)->GetText(); }
    NiColorA TabColour(int32_t view)
    {
        // Views 1 to 7 belong to the tabs and view 0 has none, hence the - 1: view 7 reads the tab
        // at kFirstTabId + 6. The colour is the one for style state 0.
        return Control(24, PolicyDisplay::kFirstTabId + view - 1)->GetStyle()->m_rectangleStyle->m_rectColorByState[0];
    }
    float ContentSize()
    {
        auto* panel = dynamic_cast<gbuiAutoScrollPanel*>(Control(24, PolicyDisplay::kScrollPanelId));
        // The -1 keeps a missing panel apart from an empty list, whose height is 0.
        return panel && panel->GetContentPanel() ? panel->GetContentPanel()->m_maxScrollableHeight : -1.0f;
    }
    std::vector<std::string> RowNames()
    {
        std::vector<std::string> names;
        for (gbuiBasicControl* row : Display().nameRows)
            names.push_back(row->GetText());
        return names;
    }
    // Compares red, green and blue within float rounding; alpha is left out.
    static void ExpectColour(const NiColorA& got, const NiColorA& want)
    {
        EXPECT_FLOAT_EQ(got.r, want.r);
        EXPECT_FLOAT_EQ(got.g, want.g);
        EXPECT_FLOAT_EQ(got.b, want.b);
    }

    std::vector<int32_t> levels;
    std::vector<uint8_t> keys;
};

TEST_F(PolicyDisplayTest, LevelColoursByBand)
{
    // Levels outside 0 to 10 take the colour of the nearer end: -3 matches 0 and 14 matches 10.
    // Between them, 3, 5 and 9 stand for the three middle bands.
    const struct {
        int32_t level;
        NiColorA colour;
    } rows[] = {{-3, {0.901961f, 0.607843f, 0.576471f, 1}}, {0, {0.901961f, 0.607843f, 0.576471f, 1}},
                {3, {0.933333f, 0.772549f, 0.454902f, 1}},  {5, {0.921569f, 0.898039f, 0.443137f, 1}},
                {9, {0.588235f, 0.825490f, 0.396078f, 1}},  {10, {0.290196f, 0.694118f, 0.329412f, 1}},
                {14, {0.290196f, 0.694118f, 0.329412f, 1}}};
    for (const auto& row : rows) {
        // ExpectColour reports failures at its own lines, so the trace is what tells which level
        // failed.
        SCOPED_TRACE(row.level);
        ExpectColour(PolicyDisplay::GetLevelColour(row.level), row.colour);
    }
}

TEST_F(PolicyDisplayTest, TabsTakeTheIntegerMeanOfTheirCategory)
{
    // "Freedoms" (view 7) lists category 3: policies 2, 9, 16, 23, 30.
    for (int32_t i : {2, 9, 16, 23, 30})
        game->PolicyIncluded[static_cast<size_t>(i)] = 0;
    game->PolicyIncluded[2] = 1;
    game->PolicyIncluded[9] = 1;
    levels[2] = 5;
    levels[9] = 6;
    // "Military" (view 1) lists category 6: none included.
    for (int32_t i = 5; i < PolicyDisplay::kNumPolicies; i += 7)
        game->PolicyIncluded[static_cast<size_t>(i)] = 0;
    Open();
    ExpectColour(TabColour(7), {0.921569f, 0.898039f, 0.443137f, 1});
    // With nothing to average, the tab falls back to the colour of level 0.
    ExpectColour(TabColour(1), PolicyDisplay::GetLevelColour(0));
    Click(PolicyDisplay::kFirstTabId);  // Military
    EXPECT_TRUE(Display().nameRows.empty());
    EXPECT_EQ(ContentSize(), 0.0f);
    Click(PolicyDisplay::kLastTabId);  // Freedoms
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Policy 2", "Policy 9"}));
    // Row 0 is policy 2 at level 5, so band 2; the gauge moves 16 per band, which makes 32.
    EXPECT_EQ(Display().levelRows[0]->GetText(), std::string("P2 band 2"));
    EXPECT_EQ(Display().levelRows[0]->m_foregroundGlyphOffset[1], 32.0f);
}

TEST_F(PolicyDisplayTest, PreviousAndNextWrap)
{
    Open();
    EXPECT_EQ(Display().currentView, 0);
    EXPECT_EQ(Text(PolicyDisplay::kHeadingId), "Key Policy Preferences");
    EXPECT_TRUE(Control(24, PolicyDisplay::kKeyViewId)->IsOutOfPlay());
    // The key view is 0 and stands outside the ring of tabs. Previous leaves it for 7 and Next
    // leaves it for 1, but among the tabs the arrows wrap between 7 and 1 without stopping at 0.
    Click(PolicyDisplay::kPreviousId);
    EXPECT_EQ(Display().currentView, 7);
    EXPECT_EQ(Text(PolicyDisplay::kHeadingId), "Freedoms");
    EXPECT_EQ(Text(PolicyDisplay::kSubheadingId), "(Subject)");
    // The button back to the key view is out of play while that view is open and returns once a
    // category is shown.
    EXPECT_FALSE(Control(24, PolicyDisplay::kKeyViewId)->IsOutOfPlay());
    // The chosen tab is moved under the selected-tab panel, and must go back to the common panel
    // when another view takes over, as checked after Next.
    EXPECT_EQ(Control(24, PolicyDisplay::kLastTabId)->GetParent(), Control(24, PolicyDisplay::kSelectedTabPanelId));
    Click(PolicyDisplay::kNextId);
    EXPECT_EQ(Display().currentView, 1);
    EXPECT_EQ(Text(PolicyDisplay::kHeadingId), "Military");
    EXPECT_EQ(Control(24, PolicyDisplay::kLastTabId)->GetParent(), Control(24, PolicyDisplay::kTabsPanelId));
    Click(PolicyDisplay::kPreviousId);
    EXPECT_EQ(Display().currentView, 7);
    Click(PolicyDisplay::kPreviousId);
    EXPECT_EQ(Display().currentView, 6);
    EXPECT_EQ(Text(PolicyDisplay::kHeadingId), "Economics");
    // The way back to view 0 is this button, since the arrows pass it by.
    Click(PolicyDisplay::kKeyViewId);
    EXPECT_EQ(Display().currentView, 0);
    Click(PolicyDisplay::kNextId);
    EXPECT_EQ(Display().currentView, 1);
    Click(PolicyDisplay::kCloseId);
    EXPECT_FALSE(Host().IsPaneShown(PolicyDisplay::kPaneNumber));
}

TEST_F(PolicyDisplayTest, KeyViewListsIncludedKeyPoliciesOnly)
{
    // Policy 4 is flagged as key but not included, so it has to drop out and leave 3 and 20 in
    // index order.
    keys[3] = keys[4] = keys[20] = 1;
    game->PolicyIncluded[4] = 0;
    levels[3] = 10;
    Open();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Policy 3", "Policy 20"}));
    EXPECT_EQ(Display().nameRows[0]->GetToolTipText(), std::string("About 3"));
    EXPECT_EQ(Display().levelRows[0]->GetText(), std::string("P3 band 4"));
    // Level 10 is band 4, and 4 * 16 = 64.
    EXPECT_EQ(Display().levelRows[0]->m_foregroundGlyphOffset[1], 64.0f);
    // The scroll height grows by 0.0833333 for each row, here two.
    EXPECT_NEAR(ContentSize(), 2 * 0.0833333f, 1e-6f);
}

TEST_F(PolicyDisplayTest, RowIdsStartAgainOnEachView)
{
    Open();
    // The second pass matters: ids that kept counting from view 1 would not begin at the first row
    // id again in view 2. The last id also shows that they are consecutive.
    for (int32_t view : {1, 2}) {
        Click(PolicyDisplay::kFirstTabId + view - 1);
        ASSERT_FALSE(Display().nameRows.empty());
        EXPECT_EQ(Display().nameRows.front()->m_id, PolicyDisplay::kFirstNameRowId);
        EXPECT_EQ(Display().levelRows.front()->m_id, PolicyDisplay::kFirstLevelRowId);
        EXPECT_EQ(Display().nameRows.back()->m_id,
                  PolicyDisplay::kFirstNameRowId + static_cast<int32_t>(Display().nameRows.size()) - 1);
    }
}

TEST_F(PolicyDisplayTest, BorrowedInputsAreNeverReadPastTheirEnd)
{
    // A bit vector from a file may be longer than the policies.
    std::vector<uint8_t> many(40, 1);
    Open();
    Display().keyPolicies = &many;
    // Swapping a pointer does not touch the rows, so each change in this test is followed by a
    // call that builds the view again.
    Display().ShowKeyPolicies();
    EXPECT_EQ(Display().nameRows.size(), 37u);
    // Short tables list nothing past their end.
    std::vector<int32_t> included(3, 1);
    Display().policyIncluded = &included;
    Display().ShowKeyPolicies();
    // The 40 key flags are still in place, so the limit of three comes from the included table.
    EXPECT_EQ(Display().nameRows.size(), 3u);
    // Of category 1's policies, 0 lies within the three entries and 7 is already past them.
    Display().ShowCategory(5);  // category 1: policies 0, 7, ...
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Policy 0"}));
    // Without level texts the gauge has no words but keeps its band.
    game->PolicyLevelTexts.resize(2);
    // Two texts remain, entries 0 and 1. Policy 0 at level 5 needs entry 5 * 0 + 2 = 2, one past
    // the end, so the text is empty.
    Display().ShowCategory(5);
    EXPECT_EQ(Display().levelRows[0]->GetText(), std::string(""));
    // A null table counts as nothing included, and the list is empty.
    Display().policyIncluded = nullptr;
    Display().ShowCategory(5);
    EXPECT_TRUE(Display().nameRows.empty());
}

TEST_F(PolicyDisplayTest, WithoutLevelsCategoriesStillListButKeysDoNot)
{
    // With a key policy set, the empty list below can be put down to the missing levels.
    keys[0] = 1;
    Open();
    Display().policyLevels = nullptr;
    Display().ShowKeyPolicies();
    EXPECT_TRUE(Display().nameRows.empty());
    Display().ShowCategory(5);
    ASSERT_FALSE(Display().levelRows.empty());
    EXPECT_EQ(Display().levelRows[0]->GetText(), std::string(""));
    // Without a level the row rests at band 0 and has no text.
    EXPECT_EQ(Display().levelRows[0]->m_foregroundGlyphOffset[1], 0.0f);
}

TEST_F(PolicyDisplayTest, HoveringANameShowsItsDescription)
{
    keys[4] = 1;
    Open();
    ASSERT_EQ(Display().nameRows.size(), 1u);
    gbuiBasicControl* row = Display().nameRows[0];
    EXPECT_TRUE(row->IsEventEnabled(PolicyDisplay::kHoverMove));
    gbuiEvent hover = Event(PolicyDisplay::kHoverMove, row->m_id);
    // The move event carries the row itself as well as its id.
    hover.m_pControl = row;
    EXPECT_TRUE(Display().OnCommand(hover));
    EXPECT_EQ(tooltip.shown, "About 4");
    EXPECT_FALSE(tooltip.hidden);
    EXPECT_TRUE(Display().OnCommand(Event(PolicyDisplay::kHoverEnd, row->m_id)));
    EXPECT_TRUE(tooltip.hidden);
}

TEST_F(PolicyDisplayTest, ManifestoAndStatusQuoButtons)
{
    PoliticalOrg* alliance = AddOrg("Free Kestria Alliance", false, false);
    // Level 9 is band 3, which gives the text "P6 band 3" below.
    alliance->PolicyPreferences[6] = 9;
    alliance->KeyPolicies[6] = 1;
    Group* statusQuo = AddGroup("Status Quo");
    statusQuo->KeyPolicies[8] = 1;
    game->StatusQuo = statusQuo;
    Host().ShowSubjectByName("Free Kestria Alliance");
    ASSERT_TRUE(Host().IsPaneShown(AllianceCSIP::kPaneNumber));
    auto& pane = dynamic_cast<AllianceCSIP&>(*Host().GetPaneByNumber(AllianceCSIP::kPaneNumber));
    pane.OnCommand(Event(1, AllianceCSIP::kManifestoId));
    ASSERT_TRUE(Host().IsPaneShown(PolicyDisplay::kPaneNumber));
    EXPECT_EQ(Text(PolicyDisplay::kHeadingId), "Manifesto Key Policies");
    EXPECT_EQ(Text(PolicyDisplay::kSubheadingId), "(Free Kestria Alliance)");
    // The addresses are compared, not the contents: the pane reads the alliance's own vector, so
    // that vector must outlive its use there.
    EXPECT_EQ(Display().policyLevels, &alliance->PolicyPreferences);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Policy 6"}));
    EXPECT_EQ(Display().levelRows[0]->GetText(), std::string("P6 band 3"));

    // Closing the pane first means that the next check on it proves the second button opened it.
    Host().ShowPane(false, PolicyDisplay::kPaneNumber);
    pane.OnCommand(Event(1, AllianceCSIP::kStatusQuoId));
    ASSERT_TRUE(Host().IsPaneShown(PolicyDisplay::kPaneNumber));
    EXPECT_EQ(Text(PolicyDisplay::kHeadingId), "Status Quo (Key Policies)");
    // The alliance's name from the first opening must not linger, so the empty subtitle is checked
    // too.
    EXPECT_EQ(Text(PolicyDisplay::kSubheadingId), "");
    EXPECT_EQ(Display().keyPolicies, &statusQuo->KeyPolicies);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Policy 8"}));
}

TEST_F(PolicyDisplayTest, CharacterAndGroupButtons)
{
    Group* workers = AddGroup("Dock Workers");
    Character* mira = AddCharacter("Mira Solvane", movement);
    mira->SetMemberOf(workers);
    Host().ShowSubjectByName("Mira Solvane");
    ASSERT_TRUE(Host().IsPaneShown(CharacterCSIP::kPaneNumber));
    Host().GetPaneByNumber(CharacterCSIP::kPaneNumber)->OnCommand(Event(1, CharacterCSIP::kPolicyId));
    ASSERT_TRUE(Host().IsPaneShown(PolicyDisplay::kPaneNumber));
    EXPECT_EQ(Text(PolicyDisplay::kHeadingId), "Key Policy Preferences");
    // A character with a group gets two lines without brackets, whereas a group below gets its
    // name in brackets.
    EXPECT_EQ(Text(PolicyDisplay::kSubheadingId), "Mira Solvane\nDock Workers");
    EXPECT_EQ(Display().policyLevels, &mira->PolicyPreferences);

    // Hidden again so that the group's button has to open it by itself.
    Host().ShowPane(false, PolicyDisplay::kPaneNumber);
    Host().ShowSubjectByName("Dock Workers");
    ASSERT_TRUE(Host().IsPaneShown(GroupCSIP::kPaneNumber));
    Host().GetPaneByNumber(GroupCSIP::kPaneNumber)->OnCommand(Event(1, GroupCSIP::kPolicyId));
    ASSERT_TRUE(Host().IsPaneShown(PolicyDisplay::kPaneNumber));
    EXPECT_EQ(Text(PolicyDisplay::kSubheadingId), "(Dock Workers)");
    EXPECT_EQ(Display().keyPolicies, &workers->KeyPolicies);
}

}  // namespace
