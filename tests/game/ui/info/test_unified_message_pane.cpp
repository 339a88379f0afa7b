// The message pane (pane 23): which messages are listed, the three looks,
// read state and tooltips, the urgent message that opens by itself and the
// name tooltips over the shown text.
#include <gtest/gtest.h>

#include <string>

#include "CMessageSystem.h"
#include "CharacterPortrait.h"
#include "NavPanel.h"
#include "UnifiedMessagePane.h"
#include "gbuiScreenMetrics.h"
#include "gbuiString2D.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiGlyph2D.h"
#include "gbuiPanel.h"
#include "gbuiRadioButton.h"
#include "gbuiRectangle.h"
#include "gbuiScrollablePanel.h"
#include "tests/game/model/ByteImage.h"
#include "tests/game/ui/info/InfoGame.h"

namespace {

// Drives the message pane of a running in-game screen by calling its command handler directly and
// reading back its controls. A test adds messages with Add, newest first, sets flags on the stored
// records, then calls Open, which makes the pane list them afresh. Click sends the command of a
// row, and the pane shows that row's message, marks it read and updates the row's icon and
// tooltip. The message store is shared by the test and the pane, so a change made after Open shows
// up in a later click even though the rows were built earlier.
class UnifiedMessagePaneTest : public InfoGameTest {
protected:
    // Each tooltip string is registered as its own key, so a row's tooltip reads as plain keys,
    // such as "SECRET" and "UNREAD" with a blank line between. The strings go in before Enter, so
    // they are in place whenever the pane looks them up.
    UnifiedMessagePaneTest()
    {
        for (const char* key : {"SECRET", "PUBLIC", "ADVISOR", "READ", "UNREAD", "URGENT"})
            services.strings[std::string("UI_UNIFIEDMSG_TOOLTIP_") + key] = key;
        Enter();
    }
    // The cast to a reference throws std::bad_cast if pane 23 is of another type, so a wrong pane
    // fails the test at once instead of being used.
    UnifiedMessagePane& Pane()
    {
        return dynamic_cast<UnifiedMessagePane&>(*Host().GetPaneByNumber(UnifiedMessagePane::kPaneNumber));
    }
    // Appended as the oldest message so far.
    GameMessage& Add(int32_t day, int32_t kind, const std::string& stub)
    {
        GameMessage message;
        message.Date = day;
        message.BroadcastClass = kind;
        message.MessageStub = stub;
        message.MessageText = "Body of " + stub;
        // The local message is copied into the store. The reference returned is to the stored
        // copy, so flags and texts that a test sets through it are the ones the pane reads.
        game->Messages->m_messages.push_back(message);
        return game->Messages->m_messages.back();
    }
    // Hiding first makes the following show a real change of state even when the pane is already
    // open. Tests that alter the messages call this again to get new rows and a new selection.
    void Open()
    {
        Host().ShowPane(false, UnifiedMessagePane::kPaneNumber);
        Host().ShowPane(true, UnifiedMessagePane::kPaneNumber);
    }
    std::string Shown() { return Control(UnifiedMessagePane::kPaneNumber, UnifiedMessagePane::kTextId)->GetText(); }
    bool Visible(int32_t id) { return !Control(UnifiedMessagePane::kPaneNumber, id)->IsHiddenInTree(); }
    gbuiRadioButton& Row(size_t i) { return *Pane().rows.at(i); }
    // Code 1 is the click. Row ids run on from 5000, so row 2 is sent as 5002; the row number is
    // not checked here, and the pane has to cope with one that has no message.
    void Click(size_t row) { Pane().OnCommand(Event(1, UnifiedMessagePane::kFirstRowId + static_cast<int32_t>(row))); }
    // The top left texel of the row's icon in its texture. The column tells the read state (46
    // unread, 127 read) and the line tells the kind of message.
    static std::pair<int32_t, int32_t> IconCell(const gbuiBasicControl& row)
    {
        return {row.m_pForegroundGlyph->m_texelX, row.m_pForegroundGlyph->m_texelY};
    }
    // The height that the list can scroll over, taken from its content panel. It is 0 for an empty
    // list and grows above 0 once rows are laid out.
    float ListContent()
    {
        auto* list = dynamic_cast<gbuiAutoScrollPanel*>(Control(UnifiedMessagePane::kPaneNumber, UnifiedMessagePane::kListId));
        return list->m_pContentPanel->m_maxScrollableHeight;
    }
};

TEST_F(UnifiedMessagePaneTest, AnEmptyListHasNoRowsNoTextAndNoContent)
{
    Open();
    EXPECT_TRUE(Pane().rows.empty());
    EXPECT_EQ(Shown(), "");
    EXPECT_FLOAT_EQ(ListContent(), 0.0f);
    EXPECT_EQ(Pane().selectedRow, -1);
}

TEST_F(UnifiedMessagePaneTest, RetentionEndsTheWalkEvenBeforeFirstDayMessages)
{
    game->DayCount = 20;
    // With today at 20, day 13 is 7 days old and stays, while day 12 is 8 days old and ends the
    // walk. The two day 0 messages behind it would pass the retention rule by themselves, yet they
    // are not reached, which leaves 3 rows and not 5.
    for (int32_t day : {20, 15, 13, 12, 0, 0})
        Add(day, 0, "day " + std::to_string(day));
    Open();
    ASSERT_EQ(Pane().rows.size(), 3u);
    // Rows are the date and the stub, ids from 5000 in list order.
    EXPECT_EQ(std::string(Row(0).GetText()), "3 Apr 11\nday 20");
    EXPECT_EQ(std::string(Row(2).GetText()), "27 Mar 11\nday 13");
    EXPECT_EQ(Row(2).GetId(), 5002);
    EXPECT_GT(ListContent(), 0.0f);

    // First-day messages never age out on their own.
    game->Messages->m_messages.clear();
    Add(0, 0, "welcome");
    // Now the day 0 message comes first in the list, so no expired message stands before it and it
    // is listed even 400 days on.
    game->DayCount = 400;
    Open();
    ASSERT_EQ(Pane().rows.size(), 1u);
    Click(0);
    EXPECT_NE(Shown().find("welcome"), std::string::npos);
}

TEST_F(UnifiedMessagePaneTest, RetentionRule)
{
    // An age equal to the retention is still kept: 20 - 13 = 7 passes and 20 - 12 = 8 does not;
    // 100 - 10 = 90 passes and 101 - 10 = 91 does not. Day 0 is kept whatever the age, as with
    // today at 500.
    struct Case {
        int32_t today, day, retention;
        bool kept;
    } cases[] = {{20, 13, 7, true}, {20, 12, 7, false}, {20, 0, 7, true}, {500, 0, 7, true},
                 {100, 10, 90, true}, {101, 10, 90, false}, {40, 10, 30, true}};
    for (const Case& c : cases)
        EXPECT_EQ(UnifiedMessagePane::IsRetained(c.today, c.day, c.retention), c.kept) << c.today << " " << c.day;
}

TEST_F(UnifiedMessagePaneTest, IconCellsAndTooltipsFollowKindAndReadState)
{
    Add(0, CMessageSystem::kBroadcastSecret, "secret");
    // Messages start unread, so this one has to be set to read by hand to get the other icon
    // column and the READ tooltip.
    Add(0, CMessageSystem::kBroadcastPublic, "public").Unread = false;
    Add(0, CMessageSystem::kBroadcastAdvisor, "advisor");
    Add(0, CMessageSystem::kBroadcastVictory, "victory").Urgent = true;
    // A kind the pane has no text for still gets a row, but its tooltip stays empty, without even
    // the read state.
    Add(0, 7, "odd kind");
    Open();
    ASSERT_EQ(Pane().rows.size(), 5u);
    EXPECT_EQ(IconCell(Row(0)), std::make_pair(46, 566));
    EXPECT_EQ(IconCell(Row(1)), std::make_pair(127, 534));
    EXPECT_EQ(IconCell(Row(2)), std::make_pair(46, 598));
    // A victory message shares the advisor's icon and tooltip word; its URGENT line comes from the
    // flag, not from the kind.
    EXPECT_EQ(IconCell(Row(3)), std::make_pair(46, 598));
    EXPECT_EQ(std::string(Row(0).GetToolTipText()), "SECRET\n\nUNREAD");
    EXPECT_EQ(std::string(Row(1).GetToolTipText()), "PUBLIC\n\nREAD");
    EXPECT_EQ(std::string(Row(3).GetToolTipText()), "ADVISOR\n\nUNREAD\n\nURGENT");
    EXPECT_EQ(std::string(Row(4).GetToolTipText()), "");
    // Only urgent rows keep their background.
    EXPECT_EQ(Row(0).m_pRectangle->m_width, 0.0f);
    EXPECT_EQ(Row(0).m_pRectangle->m_height, 0.0f);
    EXPECT_GT(Row(3).m_pRectangle->m_width, 0.0f);
    // A hover over a row shows its tooltip, leaving hides it.
    gbuiEvent hover = Event(GamePane::kHoverMove, 5001);
    EXPECT_TRUE(Pane().OnCommand(hover));
    EXPECT_EQ(tooltip.shown, "PUBLIC\n\nREAD");
    Pane().OnCommand(Event(GamePane::kHoverEnd, 5001));
    EXPECT_TRUE(tooltip.hidden);
}

TEST_F(UnifiedMessagePaneTest, TheThreeLooks)
{
    AddCharacter("Ana Petrov", movement);
    game->Characters.back()->Allegiance = movement;
    // The references are kept so that the read state of the stored messages can be checked after
    // each click. The days 3, 2, 1 and 1 keep the list in newest-first order and are all recent on
    // day 3.
    GameMessage& news = Add(3, CMessageSystem::kBroadcastPublic, "Strike at the docks");
    news.MessageHeadline = "DOCKS STILL";
    news.MessageLocation = "Vellamar";
    GameMessage& memo = Add(2, CMessageSystem::kBroadcastSecret, "Funds low");
    GameMessage& note = Add(1, CMessageSystem::kBroadcastAdvisor, "A word");
    note.MessageAdvisorName = "Ana Petrov";
    Add(1, CMessageSystem::kBroadcastAdvisor, "Unsigned");
    game->DayCount = 3;
    Open();
    ASSERT_EQ(Pane().rows.size(), 4u);

    Click(0);
    // The newspaper look puts the place and a comma between date and stub, while the headline goes
    // to a control of its own. Day 3 counts from 14 March as day 0, hence the 17th.
    EXPECT_EQ(Shown(), "17 Mar 11 Vellamar, Strike at the docks\n\nBody of Strike at the docks");
    EXPECT_EQ(std::string(Control(23, UnifiedMessagePane::kHeadlineId)->GetText()), "DOCKS STILL");
    EXPECT_TRUE(Visible(UnifiedMessagePane::kMastheadId));
    EXPECT_FALSE(Visible(UnifiedMessagePane::kAllianceImageId));
    EXPECT_FALSE(Visible(UnifiedMessagePane::kMemoCloseId));
    EXPECT_FALSE(news.Unread);
    EXPECT_EQ(IconCell(Row(0)).first, 127);

    Click(1);
    // The memo look has three spaces between date and stub and no place. It swaps the masthead for
    // the alliance image and has its own close button.
    EXPECT_EQ(Shown(), "16 Mar 11   Funds low\n\nBody of Funds low");
    EXPECT_FALSE(Visible(UnifiedMessagePane::kMastheadId));
    EXPECT_TRUE(Visible(UnifiedMessagePane::kAllianceImageId));
    EXPECT_TRUE(Visible(UnifiedMessagePane::kMemoCloseId));
    // The portrait is taken out of the control tree for a memo, not merely hidden, so its parent
    // is null until an advisor's note attaches it again.
    EXPECT_EQ(Pane().portrait->main->GetParent(), nullptr);
    EXPECT_FALSE(memo.Unread);

    Click(2);
    EXPECT_EQ(Shown(), "15 Mar 11   A word\n\nBody of A word\n\n - Ana Petrov");
    EXPECT_FALSE(Visible(UnifiedMessagePane::kAllianceImageId));
    // The advisor's name on the message is matched to a character. Ana Petrov is the first one
    // added, hence index 0 below, and her name is also set under the body as a signature.
    EXPECT_EQ(Pane().portrait->main->GetParent(), Control(23, UnifiedMessagePane::kMainPanelId));
    EXPECT_EQ(Pane().portrait->m_characterIndex, 0);
    EXPECT_EQ(std::string(Row(2).GetToolTipText()), "ADVISOR\n\nREAD");

    // An advisor's note without an advisor is a memo, and its tooltip says so
    // once opened.
    EXPECT_EQ(std::string(Row(3).GetToolTipText()), "ADVISOR\n\nUNREAD");
    Click(3);
    EXPECT_EQ(Shown(), "15 Mar 11   Unsigned\n\nBody of Unsigned");
    // Opening the note changes both halves of the tooltip: UNREAD becomes READ, and ADVISOR
    // becomes SECRET because the message was shown as a memo.
    EXPECT_EQ(std::string(Row(3).GetToolTipText()), "SECRET\n\nREAD");

    // Twice: still read, same text.
    Click(3);
    EXPECT_EQ(Shown(), "15 Mar 11   Unsigned\n\nBody of Unsigned");
}

TEST_F(UnifiedMessagePaneTest, TextIsNeverAFormat)
{
    GameMessage& m = Add(0, 0, "100% sure %s %d");
    // Message text must reach the controls as data. In a printf-style format "%n" writes through a
    // pointer argument and "%s" reads one, so passing this body as a format would be undefined
    // behaviour instead of a wrong letter.
    m.MessageText = "%n%n%s";
    Open();
    Click(0);
    EXPECT_EQ(Shown(), "14 Mar 11   100% sure %s %d\n\n%n%n%s");
    EXPECT_EQ(std::string(Row(0).GetText()), "14 Mar 11\n100% sure %s %d");
}

TEST_F(UnifiedMessagePaneTest, OnlyTheNewestUrgentUnreadOpensByItself)
{
    auto* nav = dynamic_cast<NavPanel*>(Host().GetPaneByNumber(NavPanel::kPaneNumber));
    ASSERT_NE(nav, nullptr);
    // The new-messages mark is set on the navigation button first, so that its being cleared after
    // Open can be told from its never having been set.
    nav->m_pkMessages->SetState(nav->m_pkMessages->m_state | NavPanel::kNewMessagesFlag, false);
    Add(0, 0, "plain");
    GameMessage& newer = Add(0, 0, "first alarm");
    newer.Urgent = true;
    GameMessage& older = Add(0, 0, "second alarm");
    older.Urgent = true;
    game->Messages->UrgentMessageWaiting = true;
    // The walk starts with the newest message: row 0 is not urgent, row 1 is urgent and unread and
    // is opened, and row 2 stays unread although it is urgent too. The waiting flag is used up by
    // this one showing.
    Open();
    EXPECT_FALSE(game->Messages->UrgentMessageWaiting);
    EXPECT_EQ(Pane().selectedRow, 1);
    EXPECT_FALSE(newer.Unread);
    EXPECT_TRUE(older.Unread);
    EXPECT_NE(Shown().find("first alarm"), std::string::npos);
    EXPECT_TRUE(Row(1).m_state & GBUI_STATE_SELECTED);
    EXPECT_EQ(IconCell(Row(1)), std::make_pair(127, 566));
    EXPECT_EQ(std::string(Row(1).GetToolTipText()), "SECRET\n\nREAD\n\nURGENT");
    EXPECT_EQ(nav->m_pkMessages->m_state & NavPanel::kNewMessagesFlag, 0u);
    // Shown again without the flag, the urgent message already read stands
    // opened beside its marked row; the unread one stays unread.
    Open();
    EXPECT_EQ(Pane().selectedRow, 1);
    EXPECT_NE(Shown().find("first alarm"), std::string::npos);
    EXPECT_TRUE(Row(1).m_state & GBUI_STATE_SELECTED);
    EXPECT_TRUE(older.Unread);
    // With no urgent message read, nothing opens and the page is empty.
    newer.Urgent = false;
    Open();
    EXPECT_EQ(Pane().selectedRow, -1);
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(older.Unread);
}

TEST_F(UnifiedMessagePaneTest, ARowPastTheListShowsNothing)
{
    Add(0, 0, "only");
    Open();
    // 5007 - 5000 = 7, which becomes the selected row although the list has one. The command still
    // counts as handled, and the text is emptied because no message has that index.
    EXPECT_TRUE(Pane().OnCommand(Event(1, 5007)));
    EXPECT_EQ(Pane().selectedRow, 7);
    EXPECT_EQ(Shown(), "");
    // Messages removed under the pane: the row stays, its message is gone.
    game->Messages->m_messages.clear();
    Click(0);
    EXPECT_EQ(Shown(), "");
}

TEST_F(UnifiedMessagePaneTest, NameSpansIncludeTheCharacterAfterTheName)
{
    Character* ana = AddCharacter("Ana", movement);
    // A character without a name must add no spans. A search for an empty string succeeds at every
    // position, so it would otherwise flood the list and break the count of 2 below.
    AddCharacter("", movement);
    Group* union_ = AddGroup("Dockworkers");
    ana->LeaderOf = union_;
    ana->MemberOf = union_;
    movement->Leader = ana;
    GameMessage& m = Add(0, 0, "Ana met Ana");
    // The body is emptied because "Body of Ana met Ana" would bring two more matches.
    m.MessageText = "";
    Open();
    Click(0);
    // "14 Mar 11   Ana met Ana": the name at 12 and 20.
    ASSERT_EQ(Pane().nameSpans.size(), 2u);
    // The date takes 9 characters and the gap 3, so the first name covers 12 to 14. The span ends
    // at 15, the space after it, and that end is inclusive: NameAt(15) still finds her and
    // NameAt(16) does not.
    EXPECT_EQ(Pane().nameSpans[0], std::make_pair(12, 15));
    EXPECT_EQ(Pane().nameSpans[1], std::make_pair(20, 23));
    EXPECT_EQ(Pane().NameAt(15), ana);
    EXPECT_EQ(Pane().NameAt(16), nullptr);
    EXPECT_EQ(Pane().NameAt(11), nullptr);
    // A leader is never also listed as a member.
    EXPECT_EQ(UnifiedMessagePane::NameTooltip(*ana), "Leader of group: Dockworkers\nLeader of alliance: Movement");
    Character* member = AddCharacter("Bo", regime);
    // Bo leads nothing, so both lines name a membership. Cy below has neither group nor alliance
    // and gets an empty tooltip.
    member->MemberOf = union_;
    EXPECT_EQ(UnifiedMessagePane::NameTooltip(*member), "Member of group: Dockworkers\nMember of alliance: Regime");
    Character* loner = AddCharacter("Cy", nullptr);
    EXPECT_EQ(UnifiedMessagePane::NameTooltip(*loner), "");
}

TEST_F(UnifiedMessagePaneTest, HoverOverANameShowsItsTooltip)
{
    AddCharacter("Ana", movement);
    Add(0, 0, "Ana");
    Open();
    Click(0);
    gbuiBasicControl* text = Control(23, UnifiedMessagePane::kTextId);
    gbuiString2D* drawable = text->m_pText.Get();
    ASSERT_NE(drawable, nullptr);
    float cx = 0.0f, cy = 0.0f;
    // Character 13 is the "n" of Ana, since her name starts at 12. Taking its place from the
    // laid-out text keeps the test free of font measures.
    ASSERT_TRUE(drawable->GetCharacterPosition(13, cx, cy));
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    text->GetScreenPosition(px, py, pz);
    // The drawable's position is a fraction of the screen, while the control's and the character's
    // are in pixels. It is scaled here before the three are added up.
    const float ax = drawable->m_position.x * gbuiScreenMetrics::Get()->width;
    const float ay = drawable->m_position.y * gbuiScreenMetrics::Get()->height;
    gbuiEvent hover = Event(GamePane::kHoverBegin, UnifiedMessagePane::kTextId);
    // One pixel right and two down from the character's corner puts the point inside the character
    // and not on the border with its neighbour.
    hover.m_position[0] = px + ax + cx + 1.0f;
    hover.m_position[1] = py + ay + cy + 2.0f;
    EXPECT_TRUE(Pane().OnCommand(hover));
    EXPECT_FALSE(tooltip.hidden);
    EXPECT_EQ(tooltip.shown, "Member of alliance: Movement");
    Pane().OnCommand(Event(GamePane::kHoverEnd, UnifiedMessagePane::kTextId));
    EXPECT_TRUE(tooltip.hidden);
}

TEST_F(UnifiedMessagePaneTest, CloseButtonsHideThePaneAndClickSounds)
{
    for (int32_t id : {UnifiedMessagePane::kMemoCloseId, UnifiedMessagePane::kCloseId}) {
        Open();
        // Opening may leave sounds behind, so the list is emptied just before the click and then
        // holds exactly the one with key 3.
        services.soundKeys.clear();
        EXPECT_TRUE(Pane().OnCommand(Event(1, id)));
        EXPECT_FALSE(Host().IsPaneShown(UnifiedMessagePane::kPaneNumber));
        EXPECT_EQ(services.soundKeys, std::vector<int32_t>{3});
    }
    // Without a current game the pane leaves even its close button unhandled and returns false.
    // The game is made current again straight after, before the fixture is torn down.
    GameData::SetCurrent(nullptr);
    EXPECT_FALSE(Pane().OnCommand(Event(1, UnifiedMessagePane::kCloseId)));
    GameData::SetCurrent(game.get());
}

TEST_F(UnifiedMessagePaneTest, TheFrameIsCentredNearTheTop)
{
    gbuiBasicControl* main = Control(23, UnifiedMessagePane::kMainPanelId);
    EXPECT_EQ(main->GetParent(), Pane().GetLayout().GetRootControl());
    // Positions are fractions of the parent, so equal margins on both sides mean half of what the
    // width leaves: a width of 0.6 would give an x of 0.2.
    EXPECT_FLOAT_EQ(main->m_x, (1.0f - main->m_w) * 0.5f);
    EXPECT_FLOAT_EQ(main->m_y, 0.0325f);
    EXPECT_FALSE(Visible(UnifiedMessagePane::kMastheadId));
}

TEST_F(UnifiedMessagePaneTest, ReadStateSurvivesSaveAndLoad)
{
    Add(0, 0, "kept");
    Add(0, 1, "also");
    Open();
    Click(0);
    // The store is written after the click, so the image holds one read and one unread message.
    // Loading into a fresh object shows that the flag comes from the image and is kept per
    // message.
    const std::vector<uint8_t> image = bytes::StoreBody(*game->Messages);
    CMessageSystem loaded;
    ASSERT_TRUE(bytes::LoadBody(loaded, image));
    ASSERT_EQ(loaded.GetMessageCount(), 2u);
    EXPECT_FALSE(loaded.GetMessage(0)->Unread);
    EXPECT_TRUE(loaded.GetMessage(1)->Unread);
}

}  // namespace
