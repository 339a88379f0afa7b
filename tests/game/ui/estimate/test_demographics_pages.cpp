// The demographics pages filled from a subject: where it stands, its
// attribute levels, its description, its policies and loyalties, and how its
// culture regards everyone.
#include <gtest/gtest.h>

#include <string>

#include "Character.h"
#include "CharacterPortrait.h"
#include "Group.h"
#include "SupportSet.h"
#include "gbuiScrollableMultilineEditBox.h"
#include "tests/game/ui/estimate/EstimateGame.h"
#include "tests/game/ui/estimate/WrappedText.h"

namespace {

// Fills the pages straight from a subject, without going through the chooser's trees. The tests
// read back the row texts, titles and glyph offsets. A glyph offset tells which level icon a row
// draws, so it stands in for the level itself.
class DemographicsPagesTest : public EstimateGameTest {
protected:
    void SetUp() override
    {
        // Labels are used by their position in this list: 2 is Young, 11 is Lowlander and 12 is
        // Highlander. The tests below set those numbers as label indices, so inserting a name
        // would shift their meaning.
        game->CulturalAttitudeNames = {"Male", "Female", "Young", "Middle-aged", "Old", "Synod", "Old Faith",
                                       "R3", "R4", "R5", "R6", "Lowlander", "Highlander", "E3", "E4", "E5", "E6"};
        Enter();
    }
    // Builds a subject from a kind and the one object that goes with it. Cities and alliances have
    // no parameter, so tests for those kinds fill the fields by hand.
    static DemographicsSubject Of(int32_t kind, Character* c = nullptr, Group* g = nullptr, Building* b = nullptr)
    {
        DemographicsSubject s;
        s.kind = kind;
        s.character = c;
        s.group = g;
        s.building = b;
        return s;
    }
    static std::string Title(SE1B_DemographicsPage& page, int32_t id = SE1B_DemographicsPage::kTitleId)
    {
        // The control is used without a null check, so the id has to exist in the page's layout.
        // Pages whose title has another id pass it in.
        return page.GetLayout().GetControlById(id)->GetText();
    }
};

}  // namespace

TEST_F(DemographicsPagesTest, GeographicRows)
{
    Character* loner = AddCharacter("Cy", nullptr);
    loner->LocationName = "Quay";
    // Later calls to ShowWith refill this same page, so the reference is taken once and read after
    // each of them.
    auto& page = ShowWith<SE1B_Demographics_Geographic>(Of(1, loner));
    EXPECT_EQ(Title(page), "Cy");
    // Without a group there are no affiliated features, and the heading for them is left out
    // altogether. Compare the building below, which keeps its headings and writes "None".
    EXPECT_EQ(Rows(page), "Location: Quay\n");

    Group* dockers = AddGroup("Dockers");
    Building* quay = AddBuilding("Quay", nullptr);
    Building* yard = AddBuilding("Yard", nullptr);
    dockers->Buildings = {quay, yard};
    loner->MemberOf = dockers;
    ShowWith<SE1B_Demographics_Geographic>(Of(1, loner));
    EXPECT_EQ(Rows(page), "Location: Quay\n\nAffiliated Map Features\nQuay\nYard\n");

    // The yard is not given this list although Dockers owns both buildings. Its rows then say
    // "None", which shows that a building's groups come from its own PresentGroups and not from
    // the group's Buildings.
    quay->PresentGroups = {dockers};
    ShowWith<SE1B_Demographics_Geographic>(Of(4, nullptr, nullptr, quay));
    // Cy is found by name: his LocationName, "Quay", matches the building's name. No pointer links
    // the two.
    EXPECT_EQ(Rows(page), "\nAffiliated Groups\nDockers\n\nCharacters Currently Present\nCy\n");
    ShowWith<SE1B_Demographics_Geographic>(Of(8, nullptr, nullptr, yard));
    EXPECT_EQ(Rows(page), "\nAffiliated Groups\nNone\n\nCharacters Currently Present\nNone\n");
    // One tooltip entry per row, blank rows and headings included: two blanks, two headings and
    // two "None" rows make 6. The tooltips are looked up by row, so the two lists must keep the
    // same length.
    EXPECT_EQ(page.GetRowTooltips().size(), 6u);
    // A kind without a branch leaves the page empty.
    ShowWith<SE1B_Demographics_Geographic>(Of(9));
    EXPECT_EQ(Title(page), "");
    EXPECT_EQ(Rows(page), "");
}

TEST_F(DemographicsPagesTest, CityAveragesCutAtEachStep)
{
    AddCity("Port", "");
    Neighborhood* a = AddPlace("A", "Port", 10.0f);
    Neighborhood* b = AddPlace("B", "Port", 30.0f);
    a->Health = 4;
    b->Health = 8;
    // Belongs to another city and must not count. With it the population row would read 90.0
    // instead of 40.0.
    AddPlace("Elsewhere", "Other", 50.0f)->Health = 1;
    DemographicsSubject city;
    city.kind = 9;
    city.city = game->Cities[0];
    auto& page = ShowWith<SE1B_Demographics_Societal>(city);
    EXPECT_EQ(Title(page), "Port");
    // (40 + 240) x (1 / 40) = 7
    EXPECT_EQ(page.GetAttributeList()->GetString(2), "Health");
    // The plain mean of 4 and 8 is 6. Weighting by population share gives 7, so this glyph tells
    // the two apart.
    const auto seven = SE1B_DemographicsPage::GetLevelGlyphOffset(7);
    float u = 0, v = 0;
    page.GetAttributeList()->GetItem(2)->GetGlyph();
    EXPECT_EQ(page.GetAttributeList()->GetItem(2)->m_foregroundGlyphOffset[1], seven.y);
    (void)u, (void)v;
    EXPECT_EQ(page.GetAttributeList()->GetString(6), "% of Population: 40.0");

    // A city without neighbourhoods has a total share of 0. The averages must then come out as 0
    // and not as a division by zero.
    AddCity("Empty", "");
    city.city = game->Cities[1];
    ShowWith<SE1B_Demographics_Societal>(city);
    EXPECT_EQ(Rows(page), "\nAttributes\nHealth\nLiteracy\nUnemployment\nEconomic Well-Being\n% of Population: 0.0\n");
    // Rows 2 to 5 are the four averaged levels, after the blank row and the heading. An offset of
    // 10 is the glyph drawn for level 0.
    for (int32_t row = 2; row < 6; ++row)
        EXPECT_EQ(page.GetAttributeList()->GetItem(row)->m_foregroundGlyphOffset[1], 10.0f);
}

TEST_F(DemographicsPagesTest, CharacterAndGroupLevels)
{
    Character* ada = AddCharacter("Ada", movement);
    ada->Skills = {"Public Speaking"};
    auto& page = ShowWith<SE1B_Demographics_Societal>(Of(1, ada));
    const std::string rows = Rows(page);
    // Searches for the end of the attribute block and what follows it, so the rows above may
    // change without breaking this test.
    EXPECT_NE(rows.find("Foreign Opinion Sensitivity\n\nCompetencies\nPublic Speaking\n"), std::string::npos) << rows;
    // The competency's row carries pane 7's description.
    EXPECT_FALSE(page.GetRowTooltips().back().empty());
    Group* dockers = AddGroup("Dockers");
    ShowWith<SE1B_Demographics_Societal>(Of(2, nullptr, dockers));
    EXPECT_NE(Rows(page).find("Training Levels\nNonviolent Intervention\nSupport & Logistics\nPolitical\nRepression\n"),
              std::string::npos);
}

TEST_F(DemographicsPagesTest, AttitudesOfEveryEntry)
{
    // A neutral attitude of 0 sits at level 5, and one step up or down moves three levels, to 8 or
    // 2. Further out the level stops at the ends of the scale: 5 gives 10 and -3 gives 0.
    EXPECT_EQ(SE1B_Demographics_Cultural_Attitudes::AttitudeLevel(5), 10);
    EXPECT_EQ(SE1B_Demographics_Cultural_Attitudes::AttitudeLevel(1), 8);
    EXPECT_EQ(SE1B_Demographics_Cultural_Attitudes::AttitudeLevel(0), 5);
    EXPECT_EQ(SE1B_Demographics_Cultural_Attitudes::AttitudeLevel(-1), 2);
    EXPECT_EQ(SE1B_Demographics_Cultural_Attitudes::AttitudeLevel(-3), 0);

    Character* ada = AddCharacter("Ada", movement);
    ada->CulturalLabelIndices = {11};
    Group* hills = AddGroup("Hill Folk");
    hills->CulturalLabelIndices = {12};
    // No city called Port is added in this test. Docks is still listed, so the tree takes
    // neighbourhoods without looking up their city.
    AddPlace("Docks", "Port", 10.0f)->CulturalLabelIndices = {12};
    // Lowlanders detest highlanders (the sums are limited to -2).
    game->CultAttTable[11][12] = -3;
    auto& page = ShowWith<SE1B_Demographics_Cultural_Attitudes>(Of(1, ada));
    EXPECT_EQ(Title(page, SE1B_Demographics_Cultural_Attitudes::kTitleId), "Ada");
    std::string tree;
    // Flattens the tree into text, two spaces per level. Entries at level 2 are the ones with an
    // attitude, so the offset of their glyph is added after the name. Levels 0 and 1 are headings.
    page.GetTree()->GetInternalTree()->ForEachItem([&](gbuiTreeItem* item) {
        tree += std::string(static_cast<size_t>(2 * item->m_indentationLevel), ' ') + item->GetText();
        if (item->m_indentationLevel == 2)
            tree += " " + std::to_string(static_cast<int>(item->m_foregroundGlyphOffset[1]));
        tree += "\n";
    });
    // No region: only the neighbourhoods under "Geographic".
    EXPECT_EQ(tree,
              "Geographic\n  Neighborhood\n    Docks 10\n"
              "Societal\n  Group\n    Hill Folk 10\n  Character\n    Ada 42\n");
    // The legend keeps its five rows and carries no tooltips.
    EXPECT_EQ(page.GetAttributeList()->GetStringCount(), 5);
    EXPECT_TRUE(page.GetRowTooltips().empty());

    // A building: every entry accepts, no title.
    Building* quay = AddBuilding("Quay", nullptr);
    // A building has no cultural labels to judge with, so the -3 set above must have no effect and
    // Docks and Hill Folk move from 10 to 42.
    ShowWith<SE1B_Demographics_Cultural_Attitudes>(Of(4, nullptr, nullptr, quay));
    EXPECT_EQ(Title(page, SE1B_Demographics_Cultural_Attitudes::kTitleId), "");
    page.GetTree()->GetInternalTree()->ForEachItem([&](gbuiTreeItem* item) {
        if (item->m_indentationLevel == 2) {
            EXPECT_EQ(item->m_foregroundGlyphOffset[1], 42.0f) << item->GetText();
        }
    });
}

TEST_F(DemographicsPagesTest, GeneralDescriptions)
{
    Character* ada = AddCharacter("Ada", nullptr);
    ada->Title = "Organiser";
    // For a character the gender row is taken from this flag. No labels are set, which is why
    // ethnicity, religion and age group read "Unknown" while gender is filled in.
    ada->Sex = false;
    ada->LocationName = "Port";
    ada->Description = "Notes on Ada";
    auto& page = ShowWith<SE1B_Demographics_General>(Of(1, ada));
    EXPECT_EQ(Title(page, SE1B_Demographics_General::kNameId), "Ada");
    EXPECT_EQ(Title(page, SE1B_Demographics_General::kSummaryId), "Organiser\nNative\nPort\n");
    EXPECT_EQ(Title(page, SE1B_Demographics_General::kNotesId), "Notes on Ada");
    // The leadership style is read from the character instead of being written out, so the test
    // does not depend on which style the helper gives.
    EXPECT_EQ(Rows(page),
              "Member of: Unaligned\n\nLeadership Type: " + ada->LeadershipStyle +
                  "\nPublic Profile\nEnthusiasm\nFear\n\nEthnicity: Unknown\nReligion: Unknown\nMisc: \n"
                  "Age Group: Unknown\nGender: Female\n");
    ASSERT_NE(page.portrait, nullptr);
    // The portrait is chosen by the character's index in the game, and Ada is the first one added.
    EXPECT_EQ(page.portrait->m_characterIndex, 0);

    Group* dockers = AddGroup("Dockers");
    dockers->IsDomestic = false;
    dockers->CountryName = "";
    // A group reads its gender and age from labels, unlike a character. Of the two ethnic labels
    // 11 and 12 the page shows Highlander. Religion and gender have no label and get the "No
    // predominant" wording.
    dockers->CulturalLabelIndices = {2, 11, 12};
    dockers->Resources_Manpower = 40;
    dockers->Resources_Money = 900;
    ShowWith<SE1B_Demographics_General>(Of(2, nullptr, dockers));
    // Checks only that the summary starts with "Foreign". The country name is empty and what
    // follows is left open.
    EXPECT_EQ(Title(page, SE1B_Demographics_General::kSummaryId).rfind("Foreign\n", 0), 0u);
    EXPECT_EQ(Rows(page),
              "Leader: None\nMember of: Unaligned\n\nEnthusiasm\nFear\n\nEthnicity: Highlander\n"
              "Religion: No predominant religion\nAge Group: Young\nGender: No predominant gender\nMisc: \n40\n900\n");
    // Counting from 0, row 11 is the manpower of 40 and row 12 the money of 900. The money row has
    // a style of its own, so adding a row above it means moving this index.
    EXPECT_EQ(page.GetAttributeList()->GetItem(12)->GetStyle(),
              page.GetLayout().FindStyleById(SE1B_Demographics_General::kMoneyRowStyle));

    movement->DecisionMakingStyle = 3;
    DemographicsSubject alliance;
    alliance.kind = 3;
    alliance.alliance = movement;
    ShowWith<SE1B_Demographics_General>(alliance);
    // An alliance fills few rows and leaves the others blank instead of removing them. The
    // decision style is therefore row 3, and its value of 3 shows as the glyph at 42.
    EXPECT_EQ(Rows(page), "\n\n\nDecision Making Style\n\n\n\n\n0\n0\n");
    EXPECT_EQ(page.GetAttributeList()->GetItem(3)->m_foregroundGlyphOffset[1], 42.0f);

    // The nation's averages weigh every region and neighbourhood by share.
    game->GenPublic = new Group();
    game->GenPublic->Name = "General Public";
    ShowWith<SE1B_Demographics_General>(Of(10, nullptr, game->GenPublic));
    EXPECT_EQ(Title(page, SE1B_Demographics_General::kNameId), "General Public");
    EXPECT_EQ(Rows(page), "\n\n\nInflation\nUnemployment\nLiteracy\nEconomic Well-Being\n\n");
    // Without shares the averages are 0.
    EXPECT_EQ(page.GetAttributeList()->GetItem(4)->m_foregroundGlyphOffset[1], 10.0f);

    // Nothing chosen: the notes are hidden.
    ShowWith<SE1B_Demographics_General>(Of(0));
    EXPECT_TRUE(page.GetLayout().GetControlById(SE1B_Demographics_General::kNotesId)->m_state & GBUI_STATE_HIDDEN);
}

TEST_F(DemographicsPagesTest, ALongTitleWrapsInsideTheSummary)
{
    Character* ada = AddCharacter("Ada", nullptr);
    ada->Title = "Chair of the Kestrian Democratic Forum and Speaker of the Harbour Workers' Assembly";
    auto& page = ShowWith<SE1B_Demographics_General>(Of(1, ada));
    gbuiBasicControl* summary = page.GetLayout().GetControlById(SE1B_Demographics_General::kSummaryId);
    ASSERT_NE(summary, nullptr);
    // The full title is still in the text, unbroken, so wrapping happens when the text is laid out
    // and not by putting line breaks into it. The next check measures that layout against the
    // control's width.
    EXPECT_EQ(std::string(summary->GetText()).rfind(ada->Title + "\n", 0), 0u);
    EXPECT_TRUE(TextWrapsInside(*summary, summary->m_w));
}

TEST_F(DemographicsPagesTest, TypingInTheNotesWritesTheDescription)
{
    Character* ada = AddCharacter("Ada", nullptr);
    auto& page = ShowWith<SE1B_Demographics_General>(Of(1, ada));
    gbuiBasicControl* notes = page.GetLayout().GetControlById(SE1B_Demographics_General::kNotesId);
    // The text goes in before the event is sent. The event carries just a code and a control id,
    // so the page has to read the new text from the control.
    notes->SetText("Met the dockers");
    EXPECT_TRUE(page.OnCommand(Event(24, SE1B_Demographics_General::kNotesId)));
    EXPECT_EQ(ada->Description, "Met the dockers");
}

TEST_F(DemographicsPagesTest, PoliciesByCategoryWithKeyPolicies)
{
    game->PolicyNames = {"Elections", "Taxes", "Press", "Courts"};
    // Press, policy 2, is not included, so its category, "Freedoms", shows a heading with nothing
    // under it.
    game->PolicyIncluded = {1, 1, 0, 1};
    // Categories count from 1 in the order of the headings: 2 is Economics, 3 is Freedoms and 5 is
    // Law. Elections and Courts share category 5 and keep their policy order there.
    game->PolicyCategories = {5, 2, 3, 5};
    Character* ada = AddCharacter("Ada", nullptr);
    ada->KeyPolicies[3] = 1;
    auto& page = ShowWith<SE1B_Demographics_Policies>(Of(1, ada));
    EXPECT_EQ(Title(page), "Ada");
    EXPECT_EQ(Rows(page),
              "\nCivil/Religious\n\nEconomics\nTaxes\n\nFreedoms\n\nLabor\n\nLaw\nElections\nCourts\n\nMilitary\n\n"
              "Welfare\n");
    // Rows are counted with their blanks and headings: "Law" is row 10, Elections 11 and Courts
    // 12. Only Courts, policy 3, was made a key policy, and a key policy shows as a selected row.
    EXPECT_FALSE(page.GetAttributeList()->GetItem(11)->m_state & GBUI_STATE_SELECTED);
    EXPECT_TRUE(page.GetAttributeList()->GetItem(12)->m_state & GBUI_STATE_SELECTED);
    EXPECT_FALSE(page.GetLayout().GetControlById(SE1B_DemographicsPage::kPolicyMarkerId)->m_state & GBUI_STATE_HIDDEN);

    DemographicsSubject nation;
    nation.kind = 7;
    ShowWith<SE1B_Demographics_Policies>(nation);
    EXPECT_EQ(Title(page), "Status Quo");
    // Without a status quo only the headers.
    EXPECT_EQ(page.GetAttributeList()->GetStringCount(), 14);
    DemographicsSubject alliance;
    alliance.kind = 3;
    alliance.alliance = movement;
    ShowWith<SE1B_Demographics_Policies>(alliance);
    EXPECT_EQ(Title(page), "Movement\n Manifesto");
}

TEST_F(DemographicsPagesTest, LoyaltyPerAlliance)
{
    Character* ada = AddCharacter("Ada", nullptr);
    Support(ada->SupportSets, "Movement", 7.0f);
    auto& page = ShowWith<SE1B_Demographics_Loyalty>(Of(1, ada));
    EXPECT_EQ(Title(page), "Ada");
    // The regime gets its full block although no support for it was set. The blocks follow the
    // alliances in the game, not the character's own support sets.
    EXPECT_EQ(Rows(page),
              "\nRegime\nOVERALL\nLegitimacy\nIdeology\nFinancial Gain\n"
              "\nMovement\nOVERALL\nLegitimacy\nIdeology\nFinancial Gain\n");
    // Each block takes six rows, so the movement's starts at row 6 and its legitimacy is row 9.
    // The support of 7 set above shows there.
    EXPECT_EQ(page.GetAttributeList()->GetItem(9)->m_foregroundGlyphOffset[1], 58.0f);

    AddCity("Port", "");
    AddPlace("A", "Port", 10.0f);
    AddPlace("B", "Port", 30.0f);
    DemographicsSubject city;
    city.kind = 9;
    city.city = game->Cities[0];
    ShowWith<SE1B_Demographics_Loyalty>(city);
    // For a city the block shrinks to legitimacy alone, without the overall, ideology and
    // financial rows a character has.
    EXPECT_EQ(Rows(page), "\nRegime\nLegitimacy\n\nMovement\nLegitimacy\n");
}
