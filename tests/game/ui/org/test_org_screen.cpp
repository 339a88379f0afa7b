// The organisation screen's columns: sizes, slots, who is shown where, the
// name fallbacks, and what clicking and hovering a box reach.
#include <gtest/gtest.h>

#include <string>

#include "OrgGame.h"
#include "TextFit.h"

namespace {

// "C" and 7 make "C7"; appended, since a literal joined to a temporary
// warns falsely in release builds.
std::string OrgNumberedName(const char* stem, int number)
{
    std::string name = stem;
    name += std::to_string(number);
    return name;
}

TEST_F(OrgScreenTest, WithoutOrganisationsOnlyTheUnalignedColumnShows)
{
    // The list holds plain pointers, so the organisations are deleted before it is cleared.
    // ActiveAlliance must be reset too, or it would point at a deleted one.
    for (PoliticalOrg* org : game->PoliticalOrgs)
        delete org;
    game->PoliticalOrgs.clear();
    game->ActiveAlliance = nullptr;
    Group* loose = AddGroupOf("Loose Ends", nullptr);
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    // The final column is there even when no organisation is left.
    ASSERT_EQ(screen->GetAllianceBoxes().size(), 1u);
    gbuiButton* box = screen->GetAllianceBoxes()[0];
    EXPECT_EQ(box->GetId(), 33000);
    EXPECT_TRUE(box->m_state & GBUI_STATE_DISABLED);
    // GetText may return null, which must not reach the string comparison. The two leading spaces
    // are part of the caption.
    EXPECT_STREQ(box->GetText() ? box->GetText() : "", "  Unaligned");
    ASSERT_EQ(screen->GetGroupBoxes().size(), 2u);
    // The general public comes before the other unaligned groups.
    EXPECT_EQ(screen->GetGroupBoxes()[0]->group, game->GenPublic);
    EXPECT_EQ(screen->GetGroupBoxes()[1]->group, loose);
    // Group boxes are children of their column's box, so their positions count from its corner.
    EXPECT_EQ(screen->GetGroupBoxes()[0]->button->GetParent(), box);
}

TEST_F(OrgScreenTest, ColumnSizesBySlots)
{
    // Regime: no groups; Movement: 7 groups; a third: 13.
    PoliticalOrg* third = AddOrg("Third", false, false);
    // Added in order, so the index in MemberGroups is also the slot number used below.
    for (int i = 0; i < 7; ++i)
        AddGroupOf(OrgNumberedName("M", i), movement);
    for (int i = 0; i < 13; ++i)
        AddGroupOf(OrgNumberedName("T", i), third);
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    const auto& boxes = screen->GetAllianceBoxes();
    // Three organisations and the final column.
    ASSERT_EQ(boxes.size(), 4u);
    struct Row {
        int column, width, height;
    };
    // A sub-column is 97 pixels wide and a row 58 high, with 30 more for the header. Seven groups
    // take two sub-columns and 4 rows, 194 by 262; thirteen take three and 5 rows, 291 by 320. An
    // empty column still keeps one row: 58 + 30 = 88.
    const Row rows[] = {{0, 97, 88}, {1, 194, 58 * 4 + 30}, {2, 291, 58 * 5 + 30}};
    for (const Row& row : rows) {
        EXPECT_EQ(Px(boxes[row.column]->m_w), row.width) << row.column;
        EXPECT_EQ(Py(boxes[row.column]->m_h), row.height) << row.column;
    }
    // Each column stands w + 9 pixels after the previous one.
    EXPECT_EQ(Px(boxes[0]->m_x), 25);
    EXPECT_EQ(Px(boxes[1]->m_x), 25 + 97 + 9);
    // The positions add up from the left: 25, then 25 + 97 + 9 = 131, then 131 + 194 + 9 = 334.
    EXPECT_EQ(Px(boxes[2]->m_x), 25 + 97 + 9 + 194 + 9);
    // Slot 3 of two sub-columns: sub-column 1, row 1.
    GroupBox* fourth = BoxOf(*screen, movement->MemberGroups[3]);
    ASSERT_NE(fourth, nullptr);
    // Slots fill across before they go down: with two sub-columns, slot 3 gives 3 % 2 = 1 across
    // and 3 / 2 = 1 down, hence 102 and 88 pixels inside the column.
    EXPECT_EQ(Px(fourth->button->m_x), 97 + 5);
    EXPECT_EQ(Py(fourth->button->m_y), 58 + 30);
    EXPECT_EQ(fourth->button->GetParent(), boxes[1]);
    // Group ids count up from 23500 across the columns. Regime has no groups, so Movement's fourth
    // gets 23503.
    EXPECT_EQ(fourth->controlId, 23503);
}

TEST_F(OrgScreenTest, StraysTakeSlotsOfFourAndShowTwice)
{
    // The group belongs to Regime and its members to Movement, so they have no place among
    // Movement's own groups and become strays of its column.
    Group* regimeGroup = AddGroupOf("Loyalists", regime);
    std::vector<Character*> strays;
    for (int i = 0; i < 5; ++i)
        strays.push_back(AddMember(OrgNumberedName("S", i), regimeGroup, movement));
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    gbuiButton* movementBox = screen->GetAllianceBoxes()[1];
    // Four strays share a slot, so five need two slots, which makes two rows: 58 * 2 + 30 = 146
    // pixels.
    EXPECT_EQ(Py(movementBox->m_h), 58 * 2 + 30);
    for (int j = 0; j < 5; ++j) {
        const auto boxes = BoxesOf(*screen, IndexOf(strays[j]));
        ASSERT_EQ(boxes.size(), 2u) << j;
        // Under the group, the marker says the alliances differ.
        EXPECT_EQ(boxes[0]->button->m_state & GBUI_STATE_SELECTED, 0u);
        // Boxes come in creation order: the one under the group first, then the one in the
        // character's own column.
        OrgCharacterIcon* stray = boxes[1];
        EXPECT_EQ(stray->panel->GetParent(), movementBox);
        EXPECT_NE(stray->button->m_state & GBUI_STATE_SELECTED, 0u);
        // The fifth stray, j = 4, starts the second slot: back at 5 pixels from the left and one
        // row of 58 further down.
        EXPECT_EQ(Px(stray->panel->m_x), j < 4 ? LayoutOrgScreen::kFigureStep * j + 5 : 5) << j;
        EXPECT_EQ(Py(stray->panel->m_y), j < 4 ? 56 : 58 + 56) << j;
    }
}

TEST_F(OrgScreenTest, TheUnalignedOfAnAlignedGroupStandInTheFinalColumn)
{
    Group* group = AddGroupOf("Students", movement);
    // No alliance at all, in a group that has one: the second box then belongs in the final column
    // and not in another organisation's.
    Character* drifter = AddMember("Drifter", group, nullptr);
    Character* gone = AddMember("Gone", group, nullptr);
    gone->Status = model::kStatusDead;
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    const auto boxes = BoxesOf(*screen, IndexOf(drifter));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->button->m_state & GBUI_STATE_SELECTED, 0u);
    EXPECT_EQ(boxes[1]->panel->GetParent(), screen->GetAllianceBoxes().back());
    EXPECT_NE(boxes[1]->button->m_state & GBUI_STATE_SELECTED, 0u);
    // Without an alliance the dead still show under their group, never as
    // strays.
    EXPECT_EQ(BoxesOf(*screen, IndexOf(gone)).size(), 1u);
}

TEST_F(OrgScreenTest, LeaderAtTheEdgeMembersFrom27)
{
    Group* group = AddGroupOf("Students", movement);
    Character* first = AddMember("First", group, movement);
    Character* leader = AddMember("Leader", group, movement);
    // The leader is added between the two members, so standing first must come from LeaderOf and
    // not from the order of the characters.
    leader->LeaderOf = group;
    Character* second = AddMember("Second", group, movement);
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Px(BoxesOf(*screen, IndexOf(leader))[0]->panel->m_x), 5);
    // A figure's width apart: the figures do not overlap.
    EXPECT_EQ(Px(BoxesOf(*screen, IndexOf(first))[0]->panel->m_x), 28);
    // Steps of 23 pixels from the leader's place: 5, 28, 51.
    EXPECT_EQ(Px(BoxesOf(*screen, IndexOf(second))[0]->panel->m_x), 51);
    EXPECT_EQ(Py(BoxesOf(*screen, IndexOf(second))[0]->panel->m_y), 56);
}

// A group's figures stand a figure's width apart, below the group's icon:
// no figure covers another or the icon.
TEST_F(OrgScreenTest, FiguresStandApartAndBelowTheGroupsIcon)
{
    Group* group = AddGroupOf("Students", movement);
    Character* leader = AddMember("Leader", group, movement);
    leader->LeaderOf = group;
    Character* first = AddMember("First", group, movement);
    Character* second = AddMember("Second", group, movement);
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    const GroupBox* box = nullptr;
    for (const auto& b : screen->GetGroupBoxes())
        if (b->group == group)
            box = b.get();
    ASSERT_NE(box, nullptr);
    // The width is stored as a fraction of the screen, so it is scaled to pixels before it is
    // compared with the gaps.
    const float figureWidth = OrgCharacterIcon::kWidth * 800.0f;
    // Far to the left of any figure, so that the first one passes the gap check and only sets the
    // edge for the next.
    float left = -1000.0f;
    // The order matters: each figure is measured against the one before it, from left to right.
    for (const Character* c : {leader, first, second}) {
        const OrgCharacterIcon* figure = BoxesOf(*screen, IndexOf(c))[0];
        EXPECT_GE(Px(figure->panel->m_x) - left, figureWidth) << c->Name;
        left = static_cast<float>(Px(figure->panel->m_x));
        // Figure and button are both placed within the column, while the icon is placed within the
        // button. The button's top is therefore subtracted before the comparison with the icon's
        // lower edge.
        EXPECT_GE(Py(figure->panel->m_y) - Py(box->button->m_y), Py(box->icon->m_y + box->icon->m_h)) << c->Name;
    }
}

TEST_F(OrgScreenTest, TheDeadOnlyAsMostRecentlyKilledTheMissingNever)
{
    Group* group = AddGroupOf("Students", movement);
    Character* dead = AddMember("Dead", group, movement);
    dead->Status = model::kStatusDead;
    Character* missing = AddMember("Missing", group, movement);
    missing->Status = model::kStatusMissing;
    Character* gone = AddMember("Gone", group, movement);
    gone->Status = model::kStatusMissing2;
    // Has an alliance but no group, and is therefore not shown anywhere.
    Character* loner = AddCharacter("Loner", movement);
    {
        // A scope of its own, so that this screen pointer cannot be used after the second Open
        // below.
        LayoutOrgScreen* screen = Open();
        ASSERT_NE(screen, nullptr);
        for (const Character* c : {dead, missing, gone, loner})
            EXPECT_TRUE(BoxesOf(*screen, IndexOf(c)).empty()) << c->Name;
    }
    // Being named here is what brings a dead member back under the group, and in one box only.
    movement->MostRecentlyKilled = dead;
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(BoxesOf(*screen, IndexOf(dead)).size(), 1u);
}

TEST_F(OrgScreenTest, LongNamesFallBackToTheShortNameThenTheAcronym)
{
    // Too wide for a column one slot across, which is the width both organisations have here.
    const std::string longName(60, 'W');
    movement->Name = longName;
    movement->ShortName = "Short";
    regime->Name = longName;
    // The short name is too wide as well, so Regime has to go on to the acronym while Movement
    // stops at "Short".
    regime->ShortName = std::string(40, 'W');
    regime->Acronym = "RG";
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(screen->GetAllianceBoxes()[0]->GetText(), "  RG");
    EXPECT_STREQ(screen->GetAllianceBoxes()[1]->GetText(), "  Short");
    movement->Name = "Mov";
    // Captions are chosen when the screen is built, so a changed name needs a new Open, and the
    // boxes are fetched anew from the screen it returns.
    screen = Open();
    EXPECT_STREQ(screen->GetAllianceBoxes()[1]->GetText(), "  Mov");
    // An acronym still too wide ends with "..." inside its column.
    regime->Acronym = "REGIME OF THE NATIONAL RENEWAL COUNCIL OF KESTRIA";
    screen = Open();
    const std::string shown = screen->GetAllianceBoxes()[0]->GetText();
    EXPECT_EQ(shown.compare(shown.size() - 3, 3, "..."), 0) << shown;
    // The dots alone would not prove that enough was cut, so the finished caption is measured too.
    EXPECT_TRUE(TextFitsWidth(*screen->GetAllianceBoxes()[0]));
}

TEST_F(OrgScreenTest, HoveringOneBoxOfACharacterHighlightsBoth)
{
    movement->Acronym = "MOV";
    Group* group = AddGroupOf("Loyalists", regime);
    Character* turncoat = AddMember("Turncoat", group, movement);
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    const auto boxes = BoxesOf(*screen, IndexOf(turncoat));
    ASSERT_EQ(boxes.size(), 2u);
    // Sent from the button of the second box, yet both boxes of the character must light up.
    screen->OnCommand(From(18, boxes[1]->button));
    for (OrgCharacterIcon* box : boxes)
        EXPECT_NE(box->button->m_state & GBUI_STATE_HOT, 0u);
    // The lines are the name, the character's own organisation (not the group's, which is Regime)
    // and the current display. Without any support set the value reads "No/None".
    EXPECT_EQ(tooltip.shown, "Turncoat\nMovement\nMOV - Overall : No/None");
    // Leaving is reported by the other box, and by its panel instead of its button: either part of
    // either box ends the highlight on both.
    screen->OnCommand(From(20, boxes[0]->panel));
    for (OrgCharacterIcon* box : boxes)
        EXPECT_EQ(box->button->m_state & GBUI_STATE_HOT, 0u);
    EXPECT_TRUE(tooltip.hidden);
}

// A group's name stands centred both ways in the room right of its icon
// (34 to 84 of the box's 86 pixels), also after a level or a disabled state
// restyles it.
TEST_F(OrgScreenTest, GroupNamesAreCentredInTheirBoxes)
{
    Group* group = AddGroupOf("Dockers", movement);
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    GroupBox* box = BoxOf(*screen, group);
    ASSERT_NE(box, nullptr);
    gbuiButton* button = box->button;
    // Run after each restyling, because the text's placement has to survive a change of look. The
    // argument tells which step failed.
    auto textAtMiddle = [&](const char* when) {
        NiPointer<gbuiString2D> text = button->GetTextDrawable();
        ASSERT_NE(text, nullptr) << when;
        // All three bits of the mask must be set; other flags are left free.
        EXPECT_EQ(text->m_flags & 0x43u, 0x43u) << when;
        EXPECT_FLOAT_EQ(text->m_position.y, button->m_h / 2.0f) << when;
        // 59 by 14 pixels: the middle of the room beside the icon.
        EXPECT_EQ(Px(text->m_position.x), 59) << when;
        EXPECT_EQ(Py(text->m_position.y), 14) << when;
    };
    textAtMiddle("built");
    box->SetLevel(7);
    textAtMiddle("levelled");
    box->SetDisabled(true);
    textAtMiddle("disabled");
}

TEST_F(OrgScreenTest, With501CharactersEventsReachTheBoxThatSentThem)
{
    Group* group = AddGroupOf("Crowd", movement);
    // Indices 0 to 500. Character ids are 23000 plus the index, so the last one reaches 23500,
    // where the group ids begin.
    for (int i = 0; i < 501; ++i)
        AddMember(OrgNumberedName("C", i), group, movement);
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    GroupBox* groupBox = BoxOf(*screen, group);
    OrgCharacterIcon* last = BoxesOf(*screen, 500)[0];
    // The ids meet: the group's box and the 501st character share 23500.
    ASSERT_EQ(groupBox->controlId, 23500);
    ASSERT_EQ(last->panel->GetId(), 23500);
    // Both boxes would answer to id 23500; only the control carried by the event tells them apart.
    screen->OnCommand(From(18, groupBox->icon));
    // Twelve characters are enough: the group's name, the line break and the start of "Movement".
    // A character's tooltip would begin differently.
    EXPECT_EQ(tooltip.shown.substr(0, 12), "Crowd\nMoveme");
    screen->OnCommand(From(18, last->button));
    EXPECT_EQ(tooltip.shown.substr(0, 5), "C500\n");
    // A click opens the information on what was clicked and adds its name to the history, so the
    // last entry shows which box was reached.
    screen->OnCommand(From(1, last->panel));
    ASSERT_FALSE(Host().GetHistory().empty());
    EXPECT_EQ(Host().GetHistory().back(), "C500");
    screen->OnCommand(From(1, groupBox->button));
    EXPECT_EQ(Host().GetHistory().back(), "Crowd");
}

// The final column's header has no alliance: it says why it is greyed and
// a click on it opens nothing.
TEST_F(OrgScreenTest, AllianceBoxesTellTheirOrganisationAndTheFinalOneWhyItIsGreyed)
{
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    const auto& boxes = screen->GetAllianceBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1]->GetId(), 32999);
    screen->OnCommand(From(18, boxes[1]));
    EXPECT_EQ(tooltip.shown, "Movement");
    // Emptied, so that the next check cannot pass on the text of the previous column.
    tooltip.shown.clear();
    screen->OnCommand(From(18, boxes[2]));
    EXPECT_EQ(tooltip.shown, LayoutOrgScreen::kUnalignedReason);
    // Counted before the click, since only an unchanged length shows that nothing was opened.
    const size_t opened = Host().GetHistory().size();
    screen->OnCommand(From(1, boxes[2]));
    EXPECT_EQ(Host().GetHistory().size(), opened);
    // The same click on a header with an alliance does open it, so the silence above is due to the
    // final column and not to the event.
    screen->OnCommand(From(1, boxes[0]));
    ASSERT_FALSE(Host().GetHistory().empty());
    EXPECT_EQ(Host().GetHistory().back(), "Regime");
}

TEST_F(OrgScreenTest, TheStateOutlivesTheVisit)
{
    movement->Acronym = "MOV";
    LayoutOrgScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    // The starting display is Movement's overall support: index 4 of the two blocks of four, shown
    // as a display of kind 2.
    EXPECT_EQ(screen->displayText, "MOV - Overall");
    EXPECT_EQ(screen->supportIndex, 4);
    EXPECT_EQ(screen->displayKind, 2);
    EXPECT_STREQ(screen->GetLayout().GetControlById(LayoutOrgScreen::kCategoryButtonId)->GetText(),
                 "All Categories : ");
    // Written straight into the pane's fields; leaving the view must carry them over without any
    // chooser taking part.
    screen->displayText = "Fear";
    screen->displayKind = 3;
    screen->categoryText = "Labor";
    root->SwitchView(InGameRoot::kEstimateView, true);
    OrgScreenView* view = OrgScreenView::Get();
    ASSERT_NE(view, nullptr);
    // The pane ends with the visit while the view stays, so the old screen pointer is not used
    // again before the next Open.
    EXPECT_EQ(view->pane, nullptr);
    EXPECT_EQ(view->displayText, "Fear");
    screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->categoryText, "Labor");
    // The button's caption is built from the restored text, so it agrees with the field from the
    // first moment.
    EXPECT_STREQ(screen->GetLayout().GetControlById(LayoutOrgScreen::kDisplayButtonId)->GetText(), "Fear");
}

TEST_F(OrgScreenTest, BandsOfTheLooks)
{
    // Both ends of each band are listed. Anything below 0 goes to 200, 0 has a cell to itself at
    // 72, then 1 to 3, 4 to 6 and 7 to 9 step by 25, and 10 and above stay at 172.
    const std::pair<int32_t, float> rows[] = {{-3, 200}, {-1, 200}, {0, 72},   {1, 97},   {3, 97},  {4, 122},
                                              {6, 122},  {7, 147},  {9, 147},  {10, 172}, {12, 172}};
    for (const auto& [level, y] : rows) {
        float x = 0.0f, cellY = 0.0f;
        // The cell comes back through the two references. They start at 0, which no row expects,
        // so a level left unhandled would fail.
        GroupBox::LevelCell(level, x, cellY);
        EXPECT_EQ(x, 1.0f) << level;
        EXPECT_EQ(cellY, y) << level;
    }
}

}  // namespace
