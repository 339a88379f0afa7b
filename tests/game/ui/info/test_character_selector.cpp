// The character selector (pane 16): who is listed for the tactic being
// assembled, the selection and its details, the choice, and the empty list.
#include <gtest/gtest.h>

#include <functional>

#include "Building.h"
#include "CharacterPortrait.h"
#include "CharacterSelectorLayout.h"
#include "gbuiButton.h"
#include "gbuiPanel.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiStatic.h"
#include "tests/game/ui/info/InfoGame.h"

namespace {

// A tactic whose source and target rules the test chooses.
class SelectorTestTactic : public Tactic {
public:
    // A null source passes, and testing for it first keeps Name from being read through a null
    // pointer.
    bool IsValidSource(Character* source) override { return !source || source->Name != badSource; }
    // Calling an empty std::function throws, so a test that sets no rule gets a tactic that
    // accepts every target.
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override
    {
        return validTarget ? validTarget(target, source) : true;
    }
    std::string badSource;
    std::function<bool(ZQSerializeBase*, Character*)> validTarget;
};

// Mira and Ilse are added in that order, so in the movement's list they take slots 0 and 1. Mira
// leads a group and Ilse does not, which separates the two kinds of label and detail. Enter() is
// left to the tests, so that they can set up the model and the tactic beforehand.
class CharacterSelectorTest : public InfoGameTest {
protected:
    CharacterSelectorTest()
    {
        forum = AddGroup("Kestrian Democratic Forum");
        mira = AddCharacter("Mira Solvane", movement);
        mira->LeaderOf = forum;
        ilse = AddCharacter("Ilse Marhold", movement);
        AddCharacter("Regime Man", regime);
    }
    // The tactic is a member of this fixture and is destroyed before the base class is. Clearing
    // the game's pointer here keeps the base teardown from meeting a dangling one.
    ~CharacterSelectorTest() override { game->TacticUnderConstruction.selectedTacticFromMasterList = nullptr; }
    // Call this after Enter(), as the tests do. A pane of another type makes the reference cast
    // throw instead of giving a null pointer.
    CharacterSelectorLayout& Selector()
    {
        return dynamic_cast<CharacterSelectorLayout&>(*Host().GetPaneByNumber(CharacterSelectorLayout::kPaneNumber));
    }
    // The list is built when the pane is shown. Hiding it first makes a pane that is already open
    // go through that again, so later changes to the model are picked up.
    void Open()
    {
        Host().ShowPane(false, CharacterSelectorLayout::kPaneNumber);
        Host().ShowPane(true, CharacterSelectorLayout::kPaneNumber);
    }
    // Names are looked up through the index each portrait holds, in slot order, so this checks the
    // indices and the order together.
    std::vector<std::string> Listed()
    {
        std::vector<std::string> names;
        for (const auto& p : Selector().portraits)
            names.push_back(game->GetCharacter(p->m_characterIndex)->Name);
        return names;
    }
    // The slot must be below portraits.size(). The cast is there because Selector() is not const.
    bool Marked(size_t slot) const
    {
        return (const_cast<CharacterSelectorTest*>(this)->Selector().portraits[slot]->selection->m_state &
                GBUI_STATE_SELECTED) != 0;
    }
    gbuiBasicControl* C(int32_t id) { return Control(CharacterSelectorLayout::kPaneNumber, id); }

    Group* forum = nullptr;
    Character* mira = nullptr;
    Character* ilse = nullptr;
    SelectorTestTactic tactic;
};

using Names = std::vector<std::string>;

// Mira's dead colleague (status 10) and the character of the other alliance are left out. With no
// actor chosen yet, the selection starts at slot 0. Switching the current alliance shows after the
// next Open().
TEST_F(CharacterSelectorTest, ListsTheCurrentAlliancesCharactersWhoMayAct)
{
    Character* dead = AddCharacter("Gone", movement);
    dead->Status = 10;
    Enter();
    Open();
    EXPECT_EQ(Listed(), (Names{"Mira Solvane", "Ilse Marhold"}));
    EXPECT_EQ(Selector().selectedIndex, 0);
    EXPECT_TRUE(Marked(0));
    EXPECT_FALSE(Marked(1));
    game->SetCurrentAlliance(regime);
    Open();
    EXPECT_EQ(Listed(), (Names{"Regime Man"}));
}

// Status 6 keeps Ilse out while bStopsInJail is set. Once it is cleared she is listed, with the
// arrest overlay on her portrait.
TEST_F(CharacterSelectorTest, AJailedCharacterOnlyWhenTheTacticGoesOnInJail)
{
    ilse->Status = 6;
    tactic.bStopsInJail = true;
    game->TacticUnderConstruction.selectedTacticFromMasterList = &tactic;
    Enter();
    Open();
    EXPECT_EQ(Listed(), (Names{"Mira Solvane"}));
    tactic.bStopsInJail = false;
    Open();
    EXPECT_EQ(Listed(), (Names{"Mira Solvane", "Ilse Marhold"}));
    // Slot 1 is read next, so a short list has to stop the test here.
    ASSERT_EQ(Selector().portraits.size(), 2u);
    EXPECT_FALSE(Selector().portraits[1]->arrestOverlay->m_state & GBUI_STATE_HIDDEN);
}

TEST_F(CharacterSelectorTest, AnyFittingTargetIsEnough)
{
    Character* target = AddCharacter("Target", regime);
    Building quay;
    tactic.badSource = "Regime Man";
    // Mira may take on the building but not the character; Ilse neither.
    tactic.validTarget = [&](ZQSerializeBase* t, Character* source) {
        // The rule compares addresses, so the building is converted to the same base pointer type
        // that the selector passes in.
        return source == mira && t == static_cast<ZQSerializeBase*>(&quay);
    };
    CTacticUnderConstruction& u = game->TacticUnderConstruction;
    u.selectedTacticFromMasterList = &tactic;
    u.targetCharacter = target;
    Enter();
    Open();
    // The character is the sole target here and the rule refuses it for both sources, so nobody is
    // listed.
    EXPECT_EQ(Listed(), Names{});
    // The refused character stays set as well. Mira is now listed because one of the two targets
    // fits her; requiring both would still give an empty list.
    u.targetBuilding = &quay;
    Open();
    EXPECT_EQ(Listed(), (Names{"Mira Solvane"}));
    // quay ends with this test body while the game goes on, so its address must not stay in the
    // tactic under construction.
    u.targetBuilding = nullptr;
    u.targetCharacter = nullptr;
}

TEST_F(CharacterSelectorTest, TheActorIsPreselectedAndLabelled)
{
    // Set before Open(), because showing the pane takes its selection from here. Slot 1 is then
    // selected instead of the default slot 0.
    game->TacticUnderConstruction.selectedCharacter = ilse;
    Enter();
    Open();
    EXPECT_EQ(Selector().selectedIndex, 1);
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(Marked(0));
    ASSERT_EQ(Selector().labels.size(), 2u);
    // A leader's label has a blank line and the group after the name. Without a group, the name is
    // followed by a single line break.
    EXPECT_STREQ(Selector().labels[0]->GetText(), "Mira Solvane\n\nLeader: Kestrian Democratic Forum");
    EXPECT_STREQ(Selector().labels[1]->GetText(), "Ilse Marhold\n");
    // The portrait and the label of slot 1 both sit one row height down, which keeps them side by
    // side.
    EXPECT_FLOAT_EQ(Selector().portraits[1]->main->m_y, CharacterSelectorLayout::kRowHeight);
    EXPECT_FLOAT_EQ(Selector().labels[1]->m_y, CharacterSelectorLayout::kRowHeight);
    EXPECT_STREQ(C(CharacterSelectorLayout::kNameId)->GetText(), "Ilse Marhold");
}

// The training meter comes from the group the character leads, the profile from the character. A
// value of 10 moves the glyph to 64 and a value of 5 to 32.
TEST_F(CharacterSelectorTest, TheLedGroupGivesTheMeters)
{
    forum->TrainingOppDirect = 10;
    mira->Skills = {"Organising", "Writing"};
    mira->PublicProfile = 5;
    Enter();
    Open();
    EXPECT_EQ(C(CharacterSelectorLayout::kOppDirectId)->m_foregroundGlyphOffset[1], 64.0f);
    EXPECT_FALSE(C(CharacterSelectorLayout::kOppDirectId)->m_state & GBUI_STATE_HIDDEN);
    EXPECT_EQ(C(CharacterSelectorLayout::kProfileId)->m_foregroundGlyphOffset[1], 32.0f);
    auto* skills = dynamic_cast<gbuiScrollableListOfStrings*>(C(CharacterSelectorLayout::kCompetenciesId));
    EXPECT_EQ(skills->GetStringCount(), 2);
    // No group: the training meters go.
    Selector().SelectCharacter(1);
    EXPECT_TRUE(C(CharacterSelectorLayout::kOppDirectId)->m_state & GBUI_STATE_HIDDEN);
}

TEST_F(CharacterSelectorTest, AClickSelectsADoubleClickChooses)
{
    Enter();
    Open();
    // Portrait ids are the base plus the character's index, and Ilse was added second.
    const int32_t ilseId = CharacterPortrait::kSelectionIdBase + 1;
    Selector().OnCommand(Event(1, ilseId));
    EXPECT_EQ(Selector().selectedIndex, 1);
    EXPECT_TRUE(Host().IsPaneShown(CharacterSelectorLayout::kPaneNumber));
    EXPECT_EQ(game->TacticUnderConstruction.selectedCharacter, nullptr);
    // Ilse is the selected one when this event arrives for Mira, so a double click must choose the
    // portrait it hits and not the current selection.
    Selector().OnCommand(Event(4, CharacterPortrait::kSelectionIdBase));
    EXPECT_EQ(game->TacticUnderConstruction.selectedCharacter, mira);
    EXPECT_FALSE(Host().IsPaneShown(CharacterSelectorLayout::kPaneNumber));
    // Shown again: the chosen one is selected.
    Selector().OnCommand(Event(1, ilseId));
    Open();
    // The click on Ilse just before is forgotten: on reopening, the stored actor decides the
    // selection.
    EXPECT_EQ(Selector().selectedIndex, 0);
}

TEST_F(CharacterSelectorTest, ChooseInfoAndClose)
{
    Enter();
    Open();
    Selector().OnCommand(Event(1, CharacterSelectorLayout::kInfoId));
    // back() on an empty history is undefined, so the test stops here if Info recorded nothing.
    ASSERT_FALSE(Host().GetHistory().empty());
    EXPECT_EQ(Host().GetHistory().back(), "Mira Solvane");
    Selector().OnCommand(Event(1, CharacterSelectorLayout::kCloseId));
    EXPECT_FALSE(Host().IsPaneShown(CharacterSelectorLayout::kPaneNumber));
    // Close hides the pane without storing the selected character. That takes Choose, as the next
    // steps show.
    EXPECT_EQ(game->TacticUnderConstruction.selectedCharacter, nullptr);
    Open();
    Selector().OnCommand(Event(1, CharacterSelectorLayout::kChooseId));
    EXPECT_EQ(game->TacticUnderConstruction.selectedCharacter, mira);
}

// An alliance without characters gives an empty list and index -1. The details must then fall back
// to fixed values, with one set of meters at offset 0 and another hidden, instead of reading a
// portrait that does not exist.
TEST_F(CharacterSelectorTest, NobodyListed)
{
    game->SetCurrentAlliance(AddOrg("Empty", false, false));
    Enter();
    Open();
    CharacterSelectorLayout& s = Selector();
    EXPECT_TRUE(s.portraits.empty());
    EXPECT_EQ(s.selectedIndex, -1);
    EXPECT_STREQ(C(CharacterSelectorLayout::kNameId)->GetText(), "No Character");
    EXPECT_TRUE(C(CharacterSelectorLayout::kChooseId)->IsOutOfPlay());
    for (int32_t id : {388, 389, 390})
        EXPECT_EQ(C(id)->m_foregroundGlyphOffset[1], 0.0f) << id;
    for (int32_t id : {384, 385, 386, 387})
        EXPECT_TRUE(C(id)->m_state & GBUI_STATE_HIDDEN) << id;
    // Info and Choose do nothing; Close still works.
    s.OnCommand(Event(1, CharacterSelectorLayout::kInfoId));
    EXPECT_TRUE(Host().GetHistory().empty());
    // The command goes straight to the handler, past the button that is out of play, so the
    // handler itself has to cope with index -1. The pane also stays open.
    s.OnCommand(Event(1, CharacterSelectorLayout::kChooseId));
    EXPECT_EQ(game->TacticUnderConstruction.selectedCharacter, nullptr);
    EXPECT_TRUE(Host().IsPaneShown(CharacterSelectorLayout::kPaneNumber));
    s.OnCommand(Event(1, CharacterSelectorLayout::kCloseId));
    EXPECT_FALSE(Host().IsPaneShown(CharacterSelectorLayout::kPaneNumber));
}

// The control roles are shared pointers to single controls, and reopening the pane replaces the
// portraits they point to. Deleting a portrait therefore has to clear the roles it held, or later
// input would reach a freed control.
TEST_F(CharacterSelectorTest, NoControlPointerOutlivesAPortrait)
{
    Enter();
    Open();
    gbuiBasicControl::GetRoles().mouseOver = Selector().portraits[0]->selection;
    gbuiBasicControl::GetRoles().focus = Selector().portraits[1]->selection;
    Open();
    // Two, not four: the rebuilt list replaces the old one.
    EXPECT_EQ(Selector().portraits.size(), 2u);
    gbuiBasicControl::GetRoles().mouseOver = Selector().portraits[0]->selection;
    // Leaving the game deletes the panes with the pointer over a portrait.
}

}  // namespace
