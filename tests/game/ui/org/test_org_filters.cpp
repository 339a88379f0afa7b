// The organisation screen's category filter, its displays and the filter
// chooser (pane 29) that picks them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OrgGame.h"
#include "SupportSet.h"
#include "gbuiBasicControl.h"

namespace {

// Checks how the organisation screen greys boxes by category and how each display fills in their
// values. Tests either press the category or display button and choose rows in pane 29, where list
// 565 holds the first choice and list 566 the options under it, or call the screen's Apply and
// Show methods directly. Results are read back from the boxes' texts and picture offsets and from
// the alliance columns, where 0 is Regime, 1 is Movement and 2 the final one. The acronyms are set
// before the screen opens because the support options are named after them.
class OrgFilterTest : public OrgScreenTest {
protected:
    OrgFilterTest()
    {
        movement->Acronym = "MOV";
        regime->Acronym = "REG";
    }
    // The vertical offset tells which level cell the group's button shows: 172 for level 10, 200
    // for none.
    static float FrameRow(const GroupBox& box) { return box.button->m_foregroundGlyphOffset[1]; }
    static void GiveSupport(std::vector<SupportSet*>& sets, const std::string& alliance, int32_t kind, float value)
    {
        // Each call adds a separate set for one alliance, so a box with support for two
        // organisations needs two calls. The alliance is given by the organisation's name, not its
        // acronym.
        auto* set = new SupportSet();
        set->Alliance = alliance;
        set->SetSupport(kind, value);
        sets.push_back(set);
    }
};

TEST_F(OrgFilterTest, CategoryCodes)
{
    // The match is exact, including case: "Labor" gives 7 but "labor" gives 0, the same as names
    // that are no category here.
    const std::pair<const char*, int32_t> rows[] = {
        {"All Categories", 20}, {"Academic/Professional", 1}, {"Labor", 7}, {"Media, State-Controlled", 9},
        {"Media, Independent", 10}, {"Religious", 17}, {"Security", 0}, {"General Public", 0}, {"labor", 0},
    };
    for (const auto& [text, code] : rows)
        EXPECT_EQ(LayoutOrgScreen::CategoryCode(text), code) << text;
}

TEST_F(OrgFilterTest, MediaCategoriesGoByStateOwnership)
{
    Group* stateTv = AddGroupOf("State TV", regime);
    stateTv->Category = 9;
    stateTv->bStateOwned = true;
    Group* govPaper = AddGroupOf("Gov Paper", regime);
    // Category 10 together with state ownership: this group must still show under the
    // state-controlled filter, so ownership outweighs the stored code.
    govPaper->Category = 10;
    govPaper->bStateOwned = true;
    Group* lantern = AddGroupOf("The Lantern", movement);
    lantern->Category = 10;
    Group* farmers = AddGroupOf("Farmers", movement);
    farmers->Category = 2;
    Character* anchor = AddMember("Anchor", stateTv, regime);
    anchor->Category = 9;
    Character* reporter = AddMember("Reporter", lantern, movement);
    // Both characters carry category 9, yet only the anchor may pass filter 9. The difference must
    // come from the group each belongs to.
    reporter->Category = 9;
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->OnCommand(Event(1, LayoutOrgScreen::kCategoryButtonId)));
    OrgFilterChooser* chooser = Chooser();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(Host().IsPaneShown(29));
    EXPECT_EQ(Rows(*chooser, 565).size(), 18u);
    // Row 9 is the state-controlled entry. Choosing it applies the filter and closes the pane in
    // one step.
    Choose(*chooser, 565, 9);
    EXPECT_FALSE(Host().IsPaneShown(29));
    EXPECT_EQ(screen->categoryText, "Media, State-Controlled");
    // The button's caption is the category followed by " : ", while categoryText holds the bare
    // name.
    EXPECT_STREQ(screen->GetLayout().GetControlById(558)->GetText(), "Media, State-Controlled : ");
    // Reads the control's own state, so the button, icon and panel of a box can each stand for the
    // whole box.
    auto enabled = [&](gbuiBasicControl* control) { return !control->IsOutOfPlay(); };
    EXPECT_TRUE(enabled(BoxOf(*screen, stateTv)->button));
    EXPECT_TRUE(enabled(BoxOf(*screen, govPaper)->icon));
    EXPECT_FALSE(enabled(BoxOf(*screen, lantern)->button));
    EXPECT_FALSE(enabled(BoxOf(*screen, farmers)->button));
    EXPECT_TRUE(enabled(BoxesOf(*screen, IndexOf(anchor))[0]->panel));
    EXPECT_FALSE(enabled(BoxesOf(*screen, IndexOf(reporter))[0]->panel));

    // The chooser pointer from the first opening is used again, so the pane has to outlive being
    // closed.
    screen->OnCommand(Event(1, LayoutOrgScreen::kCategoryButtonId));
    Choose(*chooser, 565, 10);
    EXPECT_FALSE(enabled(BoxOf(*screen, stateTv)->button));
    EXPECT_TRUE(enabled(BoxOf(*screen, lantern)->button));
    // The reporter's own category is 9, but the independent group brings him under filter 10.
    EXPECT_TRUE(enabled(BoxesOf(*screen, IndexOf(reporter))[0]->panel));
    EXPECT_FALSE(enabled(BoxesOf(*screen, IndexOf(anchor))[0]->button));
}

// A box the filter greys says so under the pointer; a live one does not.
TEST_F(OrgFilterTest, AGreyedBoxSaysItIsOutsideTheCategoryShown)
{
    Group* dockers = AddGroupOf("Dockers", movement);
    dockers->Category = 7;
    Group* bankers = AddGroupOf("Bankers", movement);
    bankers->Category = 4;
    // The clerk has no category set; the bankers' category 4 is what puts the box outside "Labor".
    Character* clerk = AddMember("Clerk", bankers, movement);
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    screen->ApplyCategoryFilter("Labor");
    // The filter is applied directly here and not through the chooser, so the name that the
    // tooltip quotes is set by hand.
    screen->categoryText = "Labor";
    // The reason is expected as the last line of the tooltip, after whatever the box says about
    // itself.
    const std::string outside = std::string("\n") + LayoutOrgScreen::kOutsideCategory + "Labor";
    auto tip = [&](gbuiBasicControl* control) {
        // Cleared first, so that a text left by the previous box cannot pass for this one's.
        tooltip.shown.clear();
        screen->OnCommand(From(18, control));
        return tooltip.shown;
    };
    const struct {
        const char* what;
        gbuiBasicControl* control;
        bool greyed;
    } cases[] = {
        {"a group of the category", BoxOf(*screen, dockers)->button, false},
        {"a group outside it", BoxOf(*screen, bankers)->button, true},
        {"a member outside it", BoxesOf(*screen, IndexOf(clerk))[0]->panel, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.control, nullptr);
        // Confirms the greyed state itself before the tooltip, so a wrong filter is not mistaken
        // for a wrong text.
        EXPECT_EQ((c.control->m_state & GBUI_STATE_DISABLED) != 0, c.greyed);
        const std::string text = tip(c.control);
        // The length is compared first because the subtraction is unsigned: a shorter text would
        // wrap around and make substr throw.
        const bool says = text.size() >= outside.size() && text.substr(text.size() - outside.size()) == outside;
        EXPECT_EQ(says, c.greyed) << text;
    }
}

TEST_F(OrgFilterTest, AllCategoriesKeepsLevelsAndADisabledBoxShowsNone)
{
    Group* dockers = AddGroupOf("Dockers", movement);
    dockers->Category = 7;
    Group* bankers = AddGroupOf("Bankers", movement);
    bankers->Category = 4;
    // Kind 1 is the value behind "Overall", and 10 is the top level, whose cell lies at 172.
    GiveSupport(dockers->SupportSets, "Movement", 1, 10.0f);
    GiveSupport(bankers->SupportSets, "Movement", 1, 10.0f);
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    // Support indices run in fours, one block for each organisation: 4 is the first entry of the
    // second block, Movement's overall support.
    screen->ShowSupport(4);
    EXPECT_EQ(FrameRow(*BoxOf(*screen, dockers)), 172.0f);
    // Lifting the filter must not reset the level picture to a plain one.
    screen->ApplyCategoryFilter("All Categories");
    EXPECT_EQ(FrameRow(*BoxOf(*screen, dockers)), 172.0f);
    // Dockers have category 7 and keep their cell at 172; bankers have category 4, are disabled
    // and drop to the "none" cell at 200.
    screen->ApplyCategoryFilter("Labor");
    EXPECT_EQ(FrameRow(*BoxOf(*screen, dockers)), 172.0f);
    EXPECT_EQ(FrameRow(*BoxOf(*screen, bankers)), 200.0f);
    // A display on a disabled box still shows the "none" cell.
    screen->ShowSupport(4);
    EXPECT_EQ(FrameRow(*BoxOf(*screen, bankers)), 200.0f);
    // Only the picture is suppressed on a disabled box. The value text is still filled in, here
    // from the level 10.
    EXPECT_EQ(BoxOf(*screen, bankers)->valueText, "Maximum");
}

TEST_F(OrgFilterTest, FinancialGainOfTheSecondOrganisationIsIndex6)
{
    Group* dockers = AddGroupOf("Dockers", movement);
    // The values differ between the two organisations, 10 against 0, so reading the wrong
    // organisation's set would show up in the text.
    GiveSupport(dockers->SupportSets, "Movement", 3, 10.0f);
    GiveSupport(dockers->SupportSets, "Regime", 3, 0.0f);
    Character* boss = AddMember("Boss", dockers, movement);
    GiveSupport(boss->SupportSets, "Movement", 3, 5.0f);
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    screen->OnCommand(Event(1, LayoutOrgScreen::kDisplayButtonId));
    OrgFilterChooser* chooser = Chooser();
    ASSERT_NE(chooser, nullptr);
    // Row 2 of the first list stands for support. It fills the second list and leaves the pane
    // open for the next choice.
    Choose(*chooser, 565, 2);
    const std::vector<std::string> options = Rows(*chooser, 566);
    // Four kinds for each of two organisations. Row 6 is 4 + 2: the second organisation's third
    // kind, matching the kind 3 set above.
    ASSERT_EQ(options.size(), 8u);
    EXPECT_EQ(options[6], "MOV - Financial Gain");
    EXPECT_EQ(options[0], "REG - Overall");
    Choose(*chooser, 566, 6);
    EXPECT_FALSE(Host().IsPaneShown(29));
    EXPECT_EQ(screen->supportIndex, 6);
    // Kind 2 marks a support display; an attribute such as Fear sets 3.
    EXPECT_EQ(screen->displayKind, 2);
    EXPECT_EQ(screen->displayText, "MOV - Financial Gain");
    // Compared with the scale's own label as well as with the literal word, which pins both the
    // scale, 44, and the level, 10.
    EXPECT_EQ(BoxOf(*screen, dockers)->valueText, game->thermometer.GetLabel(44, 10));
    EXPECT_EQ(BoxOf(*screen, dockers)->valueText, "Maximum");
    EXPECT_EQ(BoxesOf(*screen, IndexOf(boss))[0]->valueText, "Moderate");
    // Support is a value of groups and characters, so the organisation's own column stays without
    // a text.
    EXPECT_EQ(screen->GetAllianceValueTexts()[1], "");
    // The view keeps it once the visit ends.
    root->SwitchView(InGameRoot::kEstimateView, true);
    // Read from the view, since the pane belongs to the visit that has just ended.
    EXPECT_EQ(OrgScreenView::Get()->supportIndex, 6);
}

TEST_F(OrgFilterTest, DecisionMakingStyleDoublesOnTheAllianceBox)
{
    // The stored 3 and 5 become levels 6 and 10 once doubled, which gives the middle word in
    // yellow and the top word in green.
    movement->DecisionMakingStyle = 3;
    regime->DecisionMakingStyle = 5;
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    screen->ShowAttribute("Decision-Making Style");
    OrgScreenView* view = OrgScreenView::Get();
    EXPECT_EQ(screen->GetAllianceValueTexts()[1], "Moderate");
    EXPECT_EQ(screen->GetAllianceBackground(1), view->GetBackground(OrgScreenView::kYellow));
    EXPECT_EQ(screen->GetAllianceValueTexts()[0], "Utmost");
    EXPECT_EQ(screen->GetAllianceBackground(0), view->GetBackground(OrgScreenView::kGreen));
    // The final column and the unknown names stay gray.
    EXPECT_EQ(screen->GetAllianceBackground(2), view->GetBackground(OrgScreenView::kGray));
    // An unknown name must clear what the previous display left, both the text and the colour.
    screen->ShowAttribute("No Such Attribute");
    EXPECT_EQ(screen->GetAllianceValueTexts()[1], "");
    EXPECT_EQ(screen->GetAllianceBackground(1), view->GetBackground(OrgScreenView::kGray));
}

TEST_F(OrgFilterTest, CulturalAttitudeLevelsNeverReachAdmires)
{
    // The labels are replaced by 17 known ones, so that "Label16" is certain to be index 16, the
    // column of the table filled in below.
    game->CulturalAttitudeNames.clear();
    for (int i = 0; i < 17; ++i)
        game->CulturalAttitudeNames.push_back("Label" + std::to_string(i));
    Group* group = AddGroupOf("Villagers", movement);
    std::vector<Character*> people;
    // Five people for the sums -2 to 2. The person with sum -2 has label 0 and table entry [0][16]
    // = -2, and so on up to label 4 with 2.
    for (int sum = -2; sum <= 2; ++sum) {
        Character* c = AddMember("P" + std::to_string(sum + 2), group, movement);
        c->CulturalLabelIndices = {sum + 2};
        game->CultAttTable[sum + 2][16] = sum;
        people.push_back(c);
    }
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    screen->ShowCulturalAttitude("Label16");
    // Sums 0 and 1 share a word. The sum 2 gives only "Respects", since it maps to level 8 and not
    // to 10.
    const char* const words[] = {"Detests", "Dislikes", "Accepts", "Accepts", "Respects"};
    for (int k = 0; k < 5; ++k) {
        OrgCharacterIcon* box = BoxesOf(*screen, IndexOf(people[k]))[0];
        EXPECT_EQ(box->valueText, words[k]) << k;
        // The level is twice the sum raised by 2: -2 gives 0, 0 gives 4, and 2 gives 8.
        EXPECT_EQ(box->panel->m_foregroundGlyphOffset[0], OrgCharacterIcon::LevelCellX(2 * k)) << k;
    }
    // A name that is no label counts as a sum of 0.
    screen->ShowCulturalAttitude("Nobody");
    // This person's sum for Label16 was -2, "Detests", so the change to "Accepts" shows that the
    // old value is not kept.
    EXPECT_EQ(BoxesOf(*screen, IndexOf(people[0]))[0]->valueText, "Accepts");
}

TEST_F(OrgFilterTest, CompetenciesStayOpenFearClosesAndReopeningStartsOver)
{
    Group* group = AddGroupOf("Students", movement);
    Character* speaker = AddMember("Speaker", group, movement);
    // Skills are held by name, and the competency display looks for the chosen row's text among
    // them.
    speaker->Skills = {"Public Speaking"};
    speaker->Fear = 10;
    Character* quiet = AddMember("Quiet", group, movement);
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    screen->OnCommand(Event(1, LayoutOrgScreen::kDisplayButtonId));
    OrgFilterChooser* chooser = Chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_STREQ(chooser->GetLayout().GetControlById(564)->GetText(), "Filters:");
    EXPECT_EQ(Rows(*chooser, 565).size(), 9u);
    // Row 0 has options of its own, so the choice fills the second list and the pane waits for
    // another.
    Choose(*chooser, 565, 0);
    EXPECT_TRUE(Host().IsPaneShown(29));
    const std::vector<std::string> competencies = Rows(*chooser, 566);
    ASSERT_EQ(competencies.size(), 20u);
    EXPECT_EQ(competencies.front(), "Any Competency");
    EXPECT_EQ(competencies.back(), "Vision");
    // Row 13 is "Public Speaking"; this second choice completes the display and closes the pane.
    Choose(*chooser, 566, 13);
    EXPECT_FALSE(Host().IsPaneShown(29));
    EXPECT_EQ(screen->displayText, "Public Speaking");
    EXPECT_EQ(BoxesOf(*screen, IndexOf(speaker))[0]->valueText, "Yes");
    // A competency is either held or not, so the box says "No" instead of staying blank.
    EXPECT_EQ(BoxesOf(*screen, IndexOf(quiet))[0]->valueText, "No");

    screen->OnCommand(Event(1, LayoutOrgScreen::kDisplayButtonId));
    // Fear has no options to choose from, so the choice in the first list already applies it and
    // closes the pane.
    Choose(*chooser, 565, 8);
    EXPECT_FALSE(Host().IsPaneShown(29));
    EXPECT_EQ(screen->displayText, "Fear");
    EXPECT_EQ(screen->displayKind, 3);
    EXPECT_STREQ(screen->GetLayout().GetControlById(559)->GetText(), "Fear");
    // Scale 46 is the one for fear; the level 10 was set on the speaker before the screen opened.
    EXPECT_EQ(BoxesOf(*screen, IndexOf(speaker))[0]->valueText, game->thermometer.GetLabel(46, 10));

    screen->OnCommand(Event(1, LayoutOrgScreen::kDisplayButtonId));
    auto* first = chooser->FirstList();
    // Reopening goes back to the first row, although the last visit ended on row 8. The second
    // list stays empty until a row is actually chosen.
    EXPECT_EQ(first->GetSelectedIndex(), 0);
    EXPECT_TRUE(Rows(*chooser, 566).empty());
    EXPECT_EQ(chooser->chosenFilter, 0);
}

TEST_F(OrgFilterTest, ListsActOnAChosenRowOnly)
{
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    screen->OnCommand(Event(1, LayoutOrgScreen::kCategoryButtonId));
    OrgFilterChooser* chooser = Chooser();
    ASSERT_NE(chooser, nullptr);
    // The categories open with no row chosen: a selection event without
    // one applies nothing.
    EXPECT_EQ(chooser->FirstList()->GetSelectedIndex(), -1);
    // Event 25 reports a selection, 565 being the first list and 566 the second. With index -1
    // neither may act, so the pane has to stay open.
    chooser->OnCommand(Event(25, 565));
    chooser->OnCommand(Event(25, 566));
    EXPECT_TRUE(Host().IsPaneShown(29));
    // Nor does a scroll of the list with a row selected.
    chooser->FirstList()->SetSelectedIndex(7, true, true);
    chooser->OnCommand(Event(27, 565));
    EXPECT_TRUE(Host().IsPaneShown(29));
    EXPECT_EQ(screen->categoryText, "All Categories");
    // Control 567 closes the pane without a choice being made.
    chooser->OnCommand(Event(1, 567));
    EXPECT_FALSE(Host().IsPaneShown(29));
}

TEST_F(OrgFilterTest, PoliciesSortByteWiseAndTheLastEqualNameCounts)
{
    // All 37 policies start unnamed and left out, so only the five named below can appear in the
    // list.
    game->PolicyNames.assign(37, "");
    game->PolicyIncluded.assign(37, 0);
    game->PolicyLevelTexts.clear();
    // The texts lie in one flat run, five for each policy, so policy 5 in band 3 is entry 5 * 5 +
    // 3 = 28. The order of these loops is what keeps that true.
    for (int p = 0; p < 37; ++p)
        for (int band = 0; band < 5; ++band)
            game->PolicyLevelTexts.push_back("P" + std::to_string(p) + "B" + std::to_string(band));
    // Indices 1 and 5 share the name "Army", while "taxes" and "Taxes" differ only in case. Index
    // 4 stays unnamed and must not be listed.
    const std::pair<int, const char*> named[] = {{0, "taxes"}, {1, "Army"}, {2, "Taxes"}, {3, "Tax"}, {5, "Army"}};
    for (const auto& [index, name] : named) {
        game->PolicyNames[index] = name;
        game->PolicyIncluded[index] = 1;
    }
    Group* group = AddGroupOf("Veterans", movement);
    // Only policy 5 gets values here, so the expected texts can come only from the second "Army".
    group->PolicyPreferences[5] = 8;
    movement->PolicyPreferences[5] = 0;
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    screen->OnCommand(Event(1, LayoutOrgScreen::kDisplayButtonId));
    OrgFilterChooser* chooser = Chooser();
    Choose(*chooser, 565, 1);
    // Capitals sort before small letters, which puts "taxes" last, and "Tax" comes before "Taxes"
    // as its beginning. Equal names are both listed.
    const std::vector<std::string> expected{"Army", "Army", "Tax", "Taxes", "taxes"};
    EXPECT_EQ(Rows(*chooser, 566), expected);
    Choose(*chooser, 566, 0);
    // The row is looked up by name and index 5 wins over index 1, or the text would begin with
    // "P1". Preference 8 falls in band 3.
    EXPECT_EQ(BoxOf(*screen, group)->valueText, "P5B3");
    EXPECT_EQ(screen->GetAllianceValueTexts()[1], "P5B0");
    // Preference 0 is the lowest band, which colours the alliance's column red.
    EXPECT_EQ(screen->GetAllianceBackground(1), OrgScreenView::Get()->GetBackground(OrgScreenView::kRed));
    // A name that is no policy clears the texts of groups and alliances alike.
    screen->ShowPolicy("Nothing");
    EXPECT_EQ(BoxOf(*screen, group)->valueText, "");
    EXPECT_EQ(screen->GetAllianceValueTexts()[1], "");
}

}  // namespace

namespace {

// Each attribute reads its own member, on its own scale, for the kinds of
// box that have it; the others are cleared.
TEST_F(OrgFilterTest, TheAttributeTable)
{
    // Pointers to members let one loop set and check every attribute. A null pointer says that
    // this kind of box lacks the attribute and must show an empty text; its scale of 0 is then not
    // used.
    struct Row {
        const char* name;
        int32_t PoliticalOrg::*org;
        int32_t orgScale;
        int32_t Character::*character;
        int32_t characterScale;
        int32_t Group::*group;
        int32_t groupScale;
    };
    // Several display names differ from the members they read: "Public Influence" reads
    // GenPopInfluence, and "Violence Intolerance" reads ViolenceTolerance on scale 32, next to
    // ViolenceUnwillingness on 33.
    const Row rows[] = {
        {"Communications Efficiency", &PoliticalOrg::CommEfficiency, 36, nullptr, 0, nullptr, 0},
        {"Communications Security", &PoliticalOrg::CommSecurity, 37, nullptr, 0, nullptr, 0},
        {"Domestic Opinion Sensitivity", &PoliticalOrg::DomesticOpinionSensitivity, 27,
         &Character::DomesticOpinionSensitivity, 27, nullptr, 0},
        {"Foreign Opinion Sensitivity", &PoliticalOrg::InternOpinionSensitivity, 28,
         &Character::InternOpinionSensitivity, 28, nullptr, 0},
        {"Political Ambition", nullptr, 0, &Character::PoliticalAmbition, 29, nullptr, 0},
        {"Public Influence", &PoliticalOrg::GenPopInfluence, 31, &Character::GenPopInfluence, 31,
         &Group::GenPopInfluence, 31},
        {"Public Profile", nullptr, 0, &Character::PublicProfile, 48, nullptr, 0},
        {"Sense of Civic Duty", nullptr, 0, &Character::CivicDuty, 35, nullptr, 0},
        {"Violence Unwillingness", &PoliticalOrg::ViolenceUnwillingness, 33, &Character::ViolenceUnwillingness, 33,
         &Group::ViolenceUnwillingness, 33},
        {"Violence Intolerance", &PoliticalOrg::ViolenceTolerance, 32, &Character::ViolenceTolerance, 32,
         &Group::ViolenceTolerance, 32},
        {"Will", nullptr, 0, &Character::Will, 30, nullptr, 0},
        {"Economic Well-Being", nullptr, 0, &Character::EconRating, 34, &Group::EconWellBeing, 34},
        {"Enthusiasm", nullptr, 0, &Character::Enthusiasm, 49, &Group::Enthusiasm, 49},
        {"Fear", nullptr, 0, &Character::Fear, 46, &Group::Fear, 46},
        {"Training: Nonviolent Intervention", nullptr, 0, nullptr, 0, &Group::TrainingOppDirect, 40},
        {"Training: Repression", nullptr, 0, nullptr, 0, &Group::TrainingRegSecurity, 43},
        {"Training: Support & Logistics", nullptr, 0, nullptr, 0, &Group::TrainingOppSupport, 41},
        {"Training: Political", nullptr, 0, nullptr, 0, &Group::TrainingRegPolitical, 42},
    };
    Group* group = AddGroupOf("Students", movement);
    Character* member = AddMember("Member", group, movement);
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    // The boxes are looked up once, before the loop, because a change of display restyles them in
    // place and does not rebuild them.
    GroupBox* groupBox = BoxOf(*screen, group);
    OrgCharacterIcon* memberBox = BoxesOf(*screen, IndexOf(member))[0];
    for (const Row& row : rows) {
        // Every other value stays 0 ("none" on each scale but 34's and 49's
        // first word), the one read is 10.
        for (int32_t Character::*field :
             {&Character::DomesticOpinionSensitivity, &Character::InternOpinionSensitivity,
              &Character::PoliticalAmbition, &Character::GenPopInfluence, &Character::PublicProfile,
              &Character::CivicDuty, &Character::ViolenceUnwillingness, &Character::ViolenceTolerance,
              &Character::Will, &Character::EconRating, &Character::Enthusiasm, &Character::Fear})
            member->*field = 0;
        if (row.character)
            member->*(row.character) = 10;
        if (row.group)
            group->*(row.group) = 10;
        // Only Movement gets the value, so the check below looks at column 1.
        if (row.org)
            movement->*(row.org) = 10;
        screen->ShowAttribute(row.name);
        EXPECT_EQ(memberBox->valueText,
                  row.character ? game->thermometer.GetLabel(row.characterScale, 10) : std::string())
            << row.name;
        // -19 is the horizontal offset of a character's cell at level 10; a cleared box goes back
        // to 0.
        EXPECT_EQ(memberBox->panel->m_foregroundGlyphOffset[0], row.character ? -19.0f : 0.0f) << row.name;
        EXPECT_EQ(groupBox->valueText, row.group ? game->thermometer.GetLabel(row.groupScale, 10) : std::string())
            << row.name;
        EXPECT_EQ(screen->GetAllianceValueTexts()[1],
                  row.org ? game->thermometer.GetLabel(row.orgScale, 10) : std::string())
            << row.name;
        // Put back to 0 after each row, so that a later attribute reading the wrong member finds 0
        // and not a leftover 10. The member's fields are zeroed at the start of the loop instead.
        if (row.group)
            group->*(row.group) = 0;
        if (row.org)
            movement->*(row.org) = 0;
    }
}

}  // namespace
