// The character pane (7) and the frame every subject pane shares: history
// buttons, the target button's state and click, notes, and the pane's own
// texts, gauges and clicks.
#include <gtest/gtest.h>

#include "CharacterCSIP.h"
#include "CulturalAttributePopup.h"
#include "InGameMenu.h"
#include "SupportLevelsDisplays.h"
#include "gbuiButton.h"
#include "gbuiScrollableListOfStrings.h"
#include "tests/game/ui/info/InfoGame.h"

namespace {

// Opens the character pane (7) on a cast of four and checks it through its controls, events and
// neighbouring panes. Subjects are opened by name, which also feeds the back and forward history.
// The pane takes most of its texts and button states when it is shown, so a test that changes the
// model calls Reshow before reading them. Groups and tactics are often locals of a test, so the
// model's pointers to them have to be cleared before later code could follow them.
class CharacterCSIPTest : public InfoGameTest {
protected:
    // The order of adding gives the indices: Mira 0, Ansel 1, Dora 2, Emil 3. The portrait test
    // relies on Dora being 2.
    CharacterCSIPTest()
    {
        mira = AddCharacter("Mira Solvane", movement);
        mira->Description = "Organiser of the dock strikes.";
        ansel = AddCharacter("Ansel Varro", regime);
        dora = AddCharacter("Dora Pell", movement);
        emil = AddCharacter("Emil Hart", regime);
    }
    // Tests point this at tactics on their own stack, which are gone by now, so it is cleared
    // before the base fixture takes the game down.
    ~CharacterCSIPTest() override { game->TacticUnderConstruction.selectedTacticFromMasterList = nullptr; }
    CharacterCSIP& Pane() { return dynamic_cast<CharacterCSIP&>(*Host().GetPaneByNumber(CharacterCSIP::kPaneNumber)); }
    bool Enabled(int32_t id) { return !(Control(7, id)->m_state & GBUI_STATE_DISABLED); }
    std::string Text(int32_t id) { return Control(7, id)->GetText(); }
    void Open(const std::string& name) { Host().ShowSubjectByName(name); }
    void Reshow()
    {
        Host().ShowPane(false, 7);
        Host().ShowPane(true, 7);
    }

    Character* mira = nullptr;
    Character* ansel = nullptr;
    Character* dora = nullptr;
    Character* emil = nullptr;
};

TEST_F(CharacterCSIPTest, BackAndForwardFollowTheHistory)
{
    Enter();
    // `<` and `>` press back and forward, and anything else opens the subject of that name. The
    // two flags say which buttons must be enabled after the step.
    struct Step {
        const char* action;
        const char* shown;
        bool back, forward;
    };
    // Going back from Dora to Ansel leaves forward open. Opening Emil from there drops Dora from
    // the history, so forward is closed, and the last back and forward move between Ansel and
    // Emil.
    const Step steps[] = {
        {"Mira Solvane", "Mira Solvane", false, false}, {"Ansel Varro", "Ansel Varro", true, false},
        {"Dora Pell", "Dora Pell", true, false},        {"<", "Ansel Varro", true, true},
        {"Emil Hart", "Emil Hart", true, false},        {"<", "Ansel Varro", true, true},
        {">", "Emil Hart", true, false},
    };
    for (const Step& step : steps) {
        const std::string action = step.action;
        if (action == "<")
            Pane().OnCommand(Event(1, CharacterCSIP::kBackId));
        else if (action == ">")
            Pane().OnCommand(Event(1, CharacterCSIP::kForwardId));
        else
            Open(action);
        ASSERT_TRUE(Host().IsPaneShown(7)) << action;
        EXPECT_EQ(Pane().subject->Name, step.shown) << action;
        EXPECT_EQ(Text(CharacterCSIP::kTitleId), step.shown) << action;
        EXPECT_EQ(Enabled(CharacterCSIP::kBackId), step.back) << action << " " << step.shown;
        EXPECT_EQ(Enabled(CharacterCSIP::kForwardId), step.forward) << action << " " << step.shown;
    }
}

TEST_F(CharacterCSIPTest, TheTargetButtonFollowsTheChosenTactic)
{
    Enter();
    Open("Mira Solvane");
    // With no tactic chosen yet, any character may be targeted, so the button is enabled.
    EXPECT_TRUE(Enabled(CharacterCSIP::kTargetId));
    EXPECT_STREQ(Control(7, CharacterCSIP::kTargetId)->GetToolTipText(), "Target this character with a Tactic");
    Tactic groupsOnly;
    groupsOnly.bTargetsGroup = true;
    game->TacticUnderConstruction.selectedTacticFromMasterList = &groupsOnly;
    EXPECT_TRUE(Enabled(CharacterCSIP::kTargetId));  // until the next refresh
    Reshow();
    // The chosen tactic takes groups only, so a character cannot be its target.
    EXPECT_FALSE(Enabled(CharacterCSIP::kTargetId));
    Tactic people;
    people.bTargetsCharacter = true;
    game->TacticUnderConstruction.selectedTacticFromMasterList = &people;
    // The selected character is Dora while the pane shows Mira, so the button is tested on
    // somebody other than the one selected.
    game->TacticUnderConstruction.selectedCharacter = dora;
    Reshow();
    EXPECT_TRUE(Enabled(CharacterCSIP::kTargetId));
    game->TacticUnderConstruction.selectedCharacter = nullptr;
}

TEST_F(CharacterCSIPTest, TargetingLeavesOnlyTheSubjectAndCloses)
{
    Group dockers;
    // A group and an alliance are set as targets beforehand, so the test can show that targeting a
    // character clears them and does not merely add to them.
    game->TacticUnderConstruction.targetGroup = &dockers;
    game->TacticUnderConstruction.targetAlliance = regime;
    Enter();
    Open("Mira Solvane");
    Pane().OnCommand(Event(1, CharacterCSIP::kTargetId));
    const CTacticUnderConstruction& tuc = game->TacticUnderConstruction;
    EXPECT_EQ(tuc.targetCharacter, mira);
    EXPECT_EQ(tuc.targetGroup, nullptr);
    EXPECT_EQ(tuc.targetAlliance, nullptr);
    EXPECT_EQ(tuc.targetBuilding, nullptr);
    EXPECT_EQ(tuc.targetCity, nullptr);
    EXPECT_FALSE(Host().IsPaneShown(7));
}

TEST_F(CharacterCSIPTest, NotesOpenOnTheSubjectAndHoverShowsItsDescription)
{
    Enter();
    Open("Mira Solvane");
    EXPECT_STREQ(Control(7, CharacterCSIP::kNotesId)->GetToolTipText(), "Organiser of the dock strikes.");
    // Changed after the pane was shown and without a reshow: hovering has to read the description
    // afresh, not repeat the one taken earlier.
    mira->Description = "Now in hiding.";
    Pane().OnCommand(Event(18, CharacterCSIP::kNotesId));
    EXPECT_EQ(tooltip.shown, "Now in hiding.");
    Pane().OnCommand(Event(1, CharacterCSIP::kNotesId));
    EXPECT_TRUE(Host().IsPaneShown(PopupNotes::kPaneNumber));
    auto& notes = dynamic_cast<PopupNotes&>(*Host().GetPaneByNumber(PopupNotes::kPaneNumber));
    // The notes pane keeps its target as a kind and a pointer, and the two must agree; a character
    // goes with kind 1.
    EXPECT_EQ(notes.m_iTargetKind, 1);
    EXPECT_EQ(notes.m_pkTarget, mira);
}

TEST_F(CharacterCSIPTest, CloseHidesAndNamesOpenTheirSubjects)
{
    Enter();
    Open("Mira Solvane");
    EXPECT_EQ(Text(CharacterCSIP::kAllianceId), "Movement");
    EXPECT_EQ(Text(CharacterCSIP::kGroupId), "None");
    gbuiEvent click = Event(1, CharacterCSIP::kAllianceId);
    // A click on a name carries the control itself as well as its id, so both are filled in here.
    click.m_pControl = Control(7, CharacterCSIP::kAllianceId);
    Pane().OnCommand(click);
    EXPECT_TRUE(Host().IsPaneShown(9));
    EXPECT_FALSE(Host().IsPaneShown(7));
    Open("Mira Solvane");
    Pane().OnCommand(Event(1, CharacterCSIP::kCloseId));
    EXPECT_FALSE(Host().IsPaneShown(7));
}

TEST_F(CharacterCSIPTest, MembershipsAndStatus)
{
    Group dockers;
    dockers.Name = "Dockers";
    Group choir;
    choir.Name = "Choir";
    // Mira leads one group and belongs to another at the same time. Leading comes first, and the
    // membership shows only once LeaderOf is null.
    mira->LeaderOf = &dockers;
    mira->MemberOf = &choir;
    movement->Leader = mira;
    // Status 6 must not show the place name, while status 5 below does, with the same LocationName
    // both times.
    mira->Status = 6;
    mira->LocationName = "Harbour";
    Enter();
    Open("Mira Solvane");
    EXPECT_EQ(Text(CharacterCSIP::kGroupRoleId), "Leader of:");
    EXPECT_EQ(Text(CharacterCSIP::kGroupId), "Dockers");
    EXPECT_EQ(Text(CharacterCSIP::kAllianceRoleId), "Leader of:");
    EXPECT_NE(Text(CharacterCSIP::kStatusId), "Harbour");
    mira->Status = 5;
    Reshow();
    EXPECT_EQ(Text(CharacterCSIP::kStatusId), "Harbour");
    mira->LeaderOf = nullptr;
    movement->Leader = nullptr;
    Reshow();
    EXPECT_EQ(Text(CharacterCSIP::kGroupRoleId), "Member of:");
    EXPECT_EQ(Text(CharacterCSIP::kGroupId), "Choir");
    // Mira lives in the game's model longer than this local group, so the pointer is cleared
    // before the group goes.
    mira->MemberOf = nullptr;
}

TEST_F(CharacterCSIPTest, GaugesAreLabelledAndAtLeastTheirMinimumWide)
{
    mira->Enthusiasm = 8;
    mira->Fear = 0;
    mira->PublicProfile = 5;
    Enter();
    Open("Mira Solvane");
    gbuiBasicControl* enthusiasm = Control(7, CharacterCSIP::kEnthusiasmId);
    EXPECT_EQ(std::string(enthusiasm->GetText()), game->thermometer.GetLabel(49, 8));
    // The gauge's picture is picked by a glyph offset that depends on the level: 8 gives 48, 5
    // gives 32 and 0 gives 0.
    EXPECT_EQ(enthusiasm->m_foregroundGlyphOffset[1], 48.0f);
    // The gauge may be wider than the minimum, so only the lower bound is checked.
    EXPECT_GE(enthusiasm->m_w, kMinGaugeWidth);
    EXPECT_EQ(Control(7, CharacterCSIP::kProfileId)->m_foregroundGlyphOffset[1], 32.0f);
    EXPECT_EQ(Control(7, CharacterCSIP::kFearId)->m_foregroundGlyphOffset[1], 0.0f);
}

TEST_F(CharacterCSIPTest, BreakdownsAndOtherAlliances)
{
    // Mira gets a support set for the regime and none for the movement, which matters for the last
    // check.
    SupportSet* forRegime = Support(mira->SupportSets, "Regime", 4.0f);
    Enter();
    // With just the regime and the movement in the game there are no other alliances to show, so
    // the button is disabled even before a subject is open.
    EXPECT_TRUE((Control(7, CharacterCSIP::kOtherSupportId)->m_state & GBUI_STATE_DISABLED) != 0);  // two alliances
    Open("Mira Solvane");
    Pane().OnCommand(Event(1, CharacterCSIP::kRegimeSupportId));
    auto& breakdown = dynamic_cast<SupportLevelsDisplay&>(*Host().GetPaneByNumber(25));
    EXPECT_TRUE(Host().IsPaneShown(25));
    EXPECT_EQ(breakdown.title, "Support Breakdown: Regime");
    EXPECT_EQ(breakdown.supportSet, forRegime);
    Pane().OnCommand(Event(1, CharacterCSIP::kMovementSupportId));
    EXPECT_EQ(breakdown.title, "Support Breakdown: Movement");
    // The title follows the button pressed, but with no set for the movement the breakdown still
    // holds the regime's set.
    EXPECT_EQ(breakdown.supportSet, forRegime);
}

TEST_F(CharacterCSIPTest, CompetencyTooltipsAndCulturalAttributes)
{
    mira->Skills = {"Writing", "Juggling"};
    mira->Sex = false;
    Enter();
    Open("Mira Solvane");
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(Control(7, CharacterCSIP::kCompetenciesId));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetStringCount(), 2);
    // The table of descriptions is the pane's own, with 19 entries, and does not depend on the two
    // skills this subject has.
    EXPECT_EQ(Pane().competencyDescriptions.size(), 19u);
    EXPECT_EQ(Pane().competencyDescriptions.at("Writing"), "This character has a way with words");
    Pane().OnCommand(Event(1, CharacterCSIP::kCulturalId));
    auto& popup = dynamic_cast<CulturalAttributePopup&>(*Host().GetPaneByNumber(14));
    EXPECT_TRUE(Host().IsPaneShown(14));
    EXPECT_EQ(popup.genderText, "Gender:  Female");
    // Mira was given no ethnicity and no age group, so the popup falls back on these wordings and
    // does not leave the lines empty.
    EXPECT_EQ(popup.ethnicityText, "Ethnicity:  No predominant ethnicity");
    EXPECT_EQ(popup.ageGroupText, "Age Group:  Unknown age");
}

TEST_F(CharacterCSIPTest, ThePortraitShowsTheSubjectWithoutSelection)
{
    Enter();
    CharacterPortrait* portrait = Pane().portrait.get();
    ASSERT_NE(portrait, nullptr);
    ASSERT_NE(portrait->main, nullptr);
    EXPECT_EQ(portrait->main->GetParent(), Control(7, CharacterCSIP::kFrameId));
    EXPECT_FLOAT_EQ(portrait->main->m_x, CharacterCSIP::kPortraitX);
    EXPECT_FLOAT_EQ(portrait->main->m_y, CharacterCSIP::kPortraitY);
    Open("Dora Pell");
    // The portrait stores a position in the game's list of characters, and Dora was added third,
    // so hers is 2.
    EXPECT_EQ(portrait->m_characterIndex, 2);
    // The selection mark is switched off, because in this pane the portrait only shows the
    // subject.
    EXPECT_TRUE(portrait->selection->m_state & GBUI_STATE_DISABLED);
}

TEST_F(CharacterCSIPTest, TheFrameIsCentredAtTheTop)
{
    Enter();
    gbuiBasicControl* frame = Control(7, CharacterCSIP::kFrameId);
    EXPECT_EQ(frame->GetParent(), Pane().GetLayout().GetRootControl());
    // Centred by its own width: a frame 0.4 wide starts at 0.3.
    EXPECT_FLOAT_EQ(frame->m_x, (1.0f - frame->m_w) / 2.0f);
    EXPECT_FLOAT_EQ(frame->m_y, 0.0325f);
    // Entering the game builds the pane, but it stays hidden and without a subject until one is
    // opened, so its code must cope with a null subject.
    EXPECT_EQ(Pane().subject, nullptr);
    EXPECT_FALSE(Host().IsPaneShown(7));
}

}  // namespace
