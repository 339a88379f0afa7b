// The date prompt in a running in-game root: the years of the scenario's
// span, the calendar rule that enables OK, dates set from the caller, and
// what OK and Cancel hand to the receiver.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DatePrompt.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiComboBox.h"
#include "gbuiScrollbar.h"
#include "tests/game/ui/hud/HudGame.h"

namespace {

// A pane that keeps the events handed to it.
class DateReceiver : public GamePane {
public:
    bool OnCommand(const gbuiEvent& event) override
    {
        // Only the code and the control id are kept, which is enough to check who was told what.
        events.emplace_back(event.m_code, event.m_controlId);
        return true;
    }
    std::vector<std::pair<int32_t, int32_t>> events;
};

// Fixture for the prompt in an open root. EnterSpan comes first in each test, as Prompt, Pick and
// Press need the pane to exist.
class DatePromptTest : public HudGameTest {
protected:
    // A scenario from `start` lasting `days`, then the root.
    void EnterSpan(const sDate& start, int32_t days)
    {
        // The span is set before the root is made and the pane shown, so the year list can be
        // filled from it.
        game->StartDate = start;
        game->CurrentDate = start;
        game->MaxDays = days;
        Enter();
        Host().ShowPane(true, LayoutPopupDatePrompt::kPaneNumber);
    }
    LayoutPopupDatePrompt& Prompt()
    {
        // The cast is to a reference, so a pane of another type under this number throws
        // std::bad_cast instead of giving null.
        return dynamic_cast<LayoutPopupDatePrompt&>(*Host().GetPaneByNumber(LayoutPopupDatePrompt::kPaneNumber));
    }
    // Picks the rows as the player would: each list reports its change.
    void Pick(int32_t day, int32_t month, int32_t yearRow)
    {
        // Day and month count from 1 and the rows from 0, so 29 February selects rows 28 and 1.
        // The year is passed as a row already, counted from the first year of the span.
        Prompt().m_pkDay->SetSelectedIndex(day - 1);
        Prompt().m_pkMonth->SetSelectedIndex(month - 1);
        Prompt().m_pkYear->SetSelectedIndex(yearRow);
        // The event goes out after all three rows are set, so the prompt judges the whole choice
        // and not a half-changed one.
        Prompt().OnCommand(Event(25, LayoutPopupDatePrompt::kYearId));
    }
    bool OkEnabled() { return !(Prompt().m_pkOk->m_state & GBUI_STATE_DISABLED); }
    // Passes on what OnCommand returns, which the tests expect to be false for Cancel and for OK
    // without a receiver.
    bool Press(int32_t id) { return Prompt().OnCommand(Event(1, id)); }
    static std::string Years(const gbuiComboBox& combo)
    {
        // Each row is followed by a space, the last one too, so two rows read "99 00 ".
        std::string out;
        for (int32_t i = 0; i < combo.GetStringCount(); ++i)
            out += combo.GetList()->GetString(i) + " ";
        return out;
    }
};

}  // namespace

TEST_F(DatePromptTest, TheYearsOfTheSpanAreOfferedAndTheListsHaveTheirParts)
{
    EnterSpan(sDate(1, 3, 1999), 400);
    ASSERT_TRUE(Host().IsPaneShown(LayoutPopupDatePrompt::kPaneNumber));
    LayoutPopupDatePrompt& prompt = Prompt();
    for (gbuiComboBox* combo : {prompt.m_pkDay, prompt.m_pkMonth, prompt.m_pkYear}) {
        ASSERT_NE(combo, nullptr);
        EXPECT_NE(combo->GetEditBox(), nullptr);
        EXPECT_NE(combo->GetOpenButton(), nullptr);
        ASSERT_NE(combo->GetList(), nullptr);
        // The drop-down list's up and down buttons in the layout's styles.
        EXPECT_EQ(combo->GetList()->m_upButtonStyle, prompt.GetLayout().FindStyleById(18));
        EXPECT_EQ(combo->GetList()->m_downButtonStyle, prompt.GetLayout().FindStyleById(22));
        // Two failed style lookups would also compare equal above, so this makes sure that a style
        // was really found.
        EXPECT_NE(combo->GetList()->m_upButtonStyle, nullptr);
    }
    EXPECT_EQ(prompt.m_pkDay->GetStringCount(), 31);
    EXPECT_EQ(prompt.m_pkMonth->GetStringCount(), 12);
    // 400 days from 1 March 1999 end on 4 April 2000, so the span touches two years, each shown by
    // its last two digits.
    EXPECT_EQ(Years(*prompt.m_pkYear), "99 00 ");
    EXPECT_FALSE(OkEnabled());
    // A day of -1 stands for no date chosen.
    EXPECT_EQ(prompt.GetDate().day, -1);
}

TEST_F(DatePromptTest, TheTwentyNinthOfFebruaryFollowsTheLeapYears)
{
    // 120 times 365 days leave out the leap days, so the span ends in December 2018, still past
    // every year tried below.
    EnterSpan(sDate(1, 1, 1899), 120 * 365);
    const struct {
        // The cases cover the whole Gregorian rule: 1904 divides by 4, 1900 by 100 but not by 400,
        // 2000 by 400, and 1999 by none of them.
        int32_t year;
        bool valid;
    } cases[] = {{2000, true}, {1900, false}, {1999, false}, {1904, true}};
    for (const auto& c : cases) {
        // Row 0 is 1899, so the year 2000 is row 101.
        Pick(29, 2, c.year - 1899);
        EXPECT_EQ(Prompt().IsSelectionValid(), c.valid) << c.year;
        EXPECT_EQ(OkEnabled(), c.valid) << c.year;
    }
}

// Greyed, OK says why: a list still without a choice, or a day the month
// has not; live, it says nothing.
TEST_F(DatePromptTest, TheGreyedOkSaysWhy)
{
    EnterSpan(sDate(1, 1, 1899), 120 * 365);
    auto tip = [&] {
        const char* text = Prompt().m_pkOk->GetToolTipText();
        return std::string(text ? text : "");
    };
    EXPECT_FALSE(OkEnabled());
    EXPECT_EQ(tip(), LayoutPopupDatePrompt::kChooseADate);
    const struct {
        int32_t day, month, year;
        std::string reason;
    } cases[] = {
        {29, 2, 1900, LayoutPopupDatePrompt::kNoSuchDay},
        {29, 2, 2000, ""},
        {31, 4, 1999, LayoutPopupDatePrompt::kNoSuchDay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        Pick(c.day, c.month, c.year - 1899);
        EXPECT_EQ(OkEnabled(), c.reason.empty());
        EXPECT_EQ(tip(), c.reason);
    }
    // The last case left the reason for a missing day on the button, so the reset has to bring
    // back the other reason.
    Prompt().Reset();
    EXPECT_EQ(tip(), LayoutPopupDatePrompt::kChooseADate);
}

TEST_F(DatePromptTest, SetDateAcceptsBothEndsOfTheSpanAndNothingOutside)
{
    EnterSpan(sDate(1, 3, 1999), 400);
    sDate end(1, 3, 1999);
    // The end is the start plus the full 400 days, 4 April 2000, and it still counts as inside.
    // The first refused date after it is 5 April.
    end.AddDays(400);
    sDate after = end;
    after.NextDay();
    EXPECT_FALSE(Prompt().SetDate(sDate(28, 2, 1999)));
    EXPECT_FALSE(Prompt().SetDate(after));
    // This date lies inside the span, so only the calendar can refuse it.
    EXPECT_FALSE(Prompt().SetDate(sDate(31, 4, 1999)));
    EXPECT_FALSE(OkEnabled());
    // A refused date must leave the lists as they were, here without a choice.
    EXPECT_EQ(Prompt().m_pkDay->GetSelectedIndex(), -1);
    ASSERT_TRUE(Prompt().SetDate(sDate(1, 3, 1999)));
    EXPECT_TRUE(OkEnabled());
    ASSERT_TRUE(Prompt().SetDate(end));
    EXPECT_EQ(Prompt().m_pkDay->GetSelectedIndex(), end.day - 1);
    EXPECT_EQ(Prompt().m_pkMonth->GetSelectedIndex(), end.month - 1);
    // Row 1 is 2000, the second of the two years offered.
    EXPECT_EQ(Prompt().m_pkYear->GetSelectedIndex(), 1);
    EXPECT_TRUE(Prompt().IsSelectionValid());
}

TEST_F(DatePromptTest, OkWithoutAReceiverKeepsTheDateUntilTheNextShow)
{
    EnterSpan(sDate(1, 3, 1999), 400);
    ASSERT_TRUE(Prompt().SetDate(sDate(15, 7, 1999)));
    // False here does not mean that the press was ignored: the pane closes and the date is kept
    // for the caller to read.
    EXPECT_FALSE(Press(LayoutPopupDatePrompt::kOkId));
    EXPECT_FALSE(Host().IsPaneShown(LayoutPopupDatePrompt::kPaneNumber));
    EXPECT_EQ(Prompt().GetDate().day, 15);
    EXPECT_EQ(Prompt().GetDate().month, 7);
    EXPECT_EQ(Prompt().GetDate().year, 1999);
    // The close cleared the lists and OK.
    EXPECT_EQ(Prompt().m_pkDay->GetSelectedIndex(), -1);
    EXPECT_FALSE(OkEnabled());
    Host().ShowPane(true, LayoutPopupDatePrompt::kPaneNumber);
    // Showing the pane again is what drops the kept date, so a caller has to read it before that.
    EXPECT_EQ(Prompt().GetDate().day, -1);
    EXPECT_EQ(Prompt().GetDate().year, -1);
}

TEST_F(DatePromptTest, CancelSendsNothingAndOkSendsTheReceiversId)
{
    EnterSpan(sDate(1, 3, 1999), 400);
    DateReceiver receiver;
    // The receiver is a local of this test. The prompt drops its pointer on Cancel as well as on
    // OK, so none is left when the test ends.
    Prompt().m_pkReceiver = &receiver;
    Prompt().m_iReceiverId = 77;
    ASSERT_TRUE(Prompt().SetDate(sDate(2, 3, 1999)));
    EXPECT_FALSE(Press(LayoutPopupDatePrompt::kCancelId));
    EXPECT_TRUE(receiver.events.empty());
    EXPECT_EQ(Prompt().GetDate().day, -1);
    EXPECT_EQ(Prompt().m_pkReceiver, nullptr);

    Host().ShowPane(true, LayoutPopupDatePrompt::kPaneNumber);
    Prompt().m_pkReceiver = &receiver;
    Prompt().m_iReceiverId = 77;
    // Row 1 is the year 2000, so this picks 3 April 2000, one day before the span ends.
    Pick(3, 4, 1);
    ASSERT_TRUE(OkEnabled());
    Press(LayoutPopupDatePrompt::kOkId);
    ASSERT_EQ(receiver.events.size(), 1u);
    // The caller's own id comes back as the event's control id, which lets one receiver tell
    // several prompts apart. The date is read from the prompt.
    EXPECT_EQ(receiver.events[0], std::make_pair(int32_t{LayoutPopupDatePrompt::kDateChosen}, int32_t{77}));
    EXPECT_EQ(Prompt().GetDate().day, 3);
    EXPECT_EQ(Prompt().GetDate().month, 4);
    EXPECT_EQ(Prompt().GetDate().year, 2000);
    // Each use names its receiver again.
    EXPECT_EQ(Prompt().m_pkReceiver, nullptr);
    EXPECT_EQ(Prompt().m_iReceiverId, 0);
}
