// The information screen (view 4): the window over the days, its labels,
// separators and highlighted interval, the messages of that interval, the
// chart's step lines and legend, and its two pop-ups (panes 31 and 32).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharacterPortrait.h"
#include "InfoScreen.h"
#include "InfoScreenPopups.h"
#include "NiNode.h"
#include "Scenario.h"
#include "SupportSet.h"
#include "TexturedThickLine.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiButton.h"
#include "gbuiPanel.h"
#include "gbuiRectangle.h"
#include "gbuiStatic.h"
#include "gbuiString2D.h"
#include "tests/game/ui/info/InfoGame.h"

namespace {

// The tests here open the information screen on a small game, send it commands and read back what
// its pane holds: settings, labels, messages, buttons, lines and legend. BuildChart turns the
// settings and the game's data into those controls, so a test that changes either directly calls
// it afterwards or presses something that does. The view outlives its pane and keeps the settings
// while another view is shown. Two derived fixtures add the plot's arithmetic, checked through the
// static ComputeSeries, and a cast of characters and a city for the message pop-up.
class InfoScreenTest : public InfoGameTest {
protected:
    InfoScreenTest()
    {
        subject = AddGroup("Dockworkers");
        Enter();
    }
    void Open() { root->SwitchView(InfoScreenView::kViewIndex, false); }
    InfoScreenView& View() { return *InfoScreenView::Get(); }
    InfoScreen& Pane() { return *View().pane; }
    gbuiBasicControl* ScreenControl(int32_t id) { return Pane().GetLayout().GetControlById(id); }
    std::string Text(int32_t id) { return ScreenControl(id)->GetText(); }
    // Messages go to the front, so tests add them in rising day order to keep the list newest
    // first. The returned reference lets a caller adjust the entry in the game's own list.
    GameMessage& AddMessage(int32_t day, int32_t kind, const std::string& stub)
    {
        GameMessage m;
        m.Date = day;
        m.BroadcastClass = kind;
        m.MessageStub = stub;
        m.MessageText = "Text of " + stub;
        game->Messages->m_messages.push_front(m);  // newest first
        return game->Messages->m_messages.front();
    }
    void Change(int32_t type, const std::string& alliance, float from, float to, int32_t day)
    {
        // The constructor takes the new value before the old one, the reverse of this helper's
        // from and to. Records are appended, so they are replayed in the order the test adds them.
        subject->SupportChanges.push_back(new SupportChange(alliance, type, 0, to, from, day));
    }
    std::vector<std::string> LabelTexts()
    {
        std::vector<std::string> out;
        for (gbuiStatic* label : Pane().labels)
            out.push_back(label->GetText());
        return out;
    }
    std::vector<int32_t> ButtonIds()
    {
        std::vector<int32_t> out;
        for (gbuiButton* b : Pane().messageButtons)
            out.push_back(b->GetId());
        return out;
    }
    // The command goes straight to the pane, without any hit test. The x matters for clicks on the
    // chart, where it selects the interval.
    void Press(int32_t id, float x = 0.0f)
    {
        gbuiEvent e = Event(1, id);
        e.m_position[0] = x;
        Pane().OnCommand(e);
    }
    // Screen x of a share of the chart area's clickable width.
    float ChartX(float share)
    {
        gbuiBasicControl* chart = ScreenControl(InfoScreen::kChartId);
        float x = 0.0f, y = 0.0f, z = 0.0f;
        chart->GetScreenPosition(x, y, z);
        // The chart's own screen position is added because the event carries a screen coordinate.
        // Shares below 0 or above 1 give points outside the chart, which the clamping tests use.
        return x + share * (chart->m_hotspot.right - chart->m_hotspot.left);
    }

    Group* subject = nullptr;
};

TEST_F(InfoScreenTest, ANewGameShowsItsFirstFourWeeks)
{
    for (int32_t day : {0, 3, 6, 7})
        AddMessage(day, 0, "day " + std::to_string(day));
    Open();
    ASSERT_NE(InfoScreenView::Get(), nullptr);
    ASSERT_NE(View().pane, nullptr);
    // Day 0 is 14 March and the last day is inclusive, so 28 days end on day 27, 10 April.
    EXPECT_EQ(Text(InfoScreen::kDatesId), "14 Mar 11 - 10 Apr 11");
    EXPECT_EQ(Text(InfoScreen::kSubjectNameId), InfoScreen::kNoSubjectText);
    EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"14 March", "21 March", "28 March", "4 April"}));
    // Four intervals need three separators, one fewer than the labels.
    ASSERT_EQ(Pane().separators.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(Pane().separators[k]->m_foregroundGlyphOffset[0], 40.0f * static_cast<float>(k));
        EXPECT_EQ(Pane().separators[k]->GetParent(), ScreenControl(InfoScreen::kChartId));
    }
    EXPECT_EQ(Pane().settings.selectedInterval, 0);
    EXPECT_EQ(Pane().settings.endDay, 27);
    // Days 0..6, newest first as the list keeps them.
    ASSERT_EQ(Pane().messages.size(), 3u);
    EXPECT_EQ(Pane().messages[0].MessageStub, "day 6");
    EXPECT_EQ(ButtonIds(), (std::vector<int32_t>{45000, 45001, 45002}));
    // The last button is the oldest message, and its text is the date, a line break and the stub.
    EXPECT_EQ(std::string(Pane().messageButtons[2]->GetText()), "14 Mar 11\nday 0");
    // Without a subject nothing is charted.
    EXPECT_TRUE(Pane().lines.empty());
    EXPECT_TRUE(Pane().legend.empty());
}

TEST_F(InfoScreenTest, BackAndForwardMoveByTheSpan)
{
    Open();
    Pane().settings.startDay = 10;
    Press(InfoScreen::kBackId);
    // Going back 28 days from day 10 would give -18, so the start stops at 0 and the end follows
    // it to 27.
    EXPECT_EQ(Pane().settings.startDay, 0);
    EXPECT_EQ(Pane().settings.endDay, 27);

    View().SetTimeSpan(180);
    Press(InfoScreen::kForwardId);
    Press(InfoScreen::kForwardId);
    // Two steps of 180 from day 0 give 360, and the inclusive end is 360 + 179 = 539.
    EXPECT_EQ(Pane().settings.startDay, 360);
    EXPECT_EQ(Pane().settings.endDay, 539);
    // No upper limit: the window may lie in the future.
    Press(InfoScreen::kForwardId);
    EXPECT_EQ(Pane().settings.startDay, 540);
}

TEST_F(InfoScreenTest, AYearClampsTheIntervalAndShowsFullDates)
{
    Open();
    View().SetTimeSpan(180);
    Pane().settings.selectedInterval = 5;
    Pane().BuildChart();
    EXPECT_EQ(Pane().settings.selectedInterval, 5);
    EXPECT_EQ(Pane().labels.size(), 6u);
    View().SetTimeSpan(364);
    // Interval 5 is the last of six at 180 days, but 364 days have four intervals, so the choice
    // drops to 3. SetTimeSpan rebuilds by itself, so the labels below are already the new ones.
    EXPECT_EQ(Pane().settings.selectedInterval, 3);
    // A quarter of 364 days is 91 days, which is the step between these dates. The labels now
    // carry the year, unlike those of the four-week window.
    EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"14 Mar 11", "13 Jun 11", "12 Sep 11", "12 Dec 11"}));
    EXPECT_EQ(Pane().separators.size(), 3u);
}

TEST_F(InfoScreenTest, IntervalRules)
{
    // The number of intervals is not a plain division of the span: 28 days have four but 7 days
    // have seven. The 100 is no span the pop-up offers and still gets a usable count.
    struct Case {
        int32_t span, intervals;
    } spans[] = {{7, 7}, {28, 4}, {180, 6}, {364, 4}, {1825, 5}, {100, 5}};
    for (const Case& c : spans)
        EXPECT_EQ(InfoScreen::IntervalCount(c.span), c.intervals) << c.span;

    // With a width of 100 and four intervals each one is 25 wide, so 24.9 falls in 0 and 25
    // already in 1. Offsets outside the chart go to the nearest end, and a width of zero gives -1
    // instead of a division by zero.
    struct Click {
        float offset, width;
        int32_t intervals, expected;
    } clicks[] = {{0.0f, 100.0f, 4, 0},  {24.9f, 100.0f, 4, 0},  {25.0f, 100.0f, 4, 1},
                  {100.0f, 100.0f, 4, 3}, {140.0f, 100.0f, 4, 3}, {-5.0f, 100.0f, 4, 0},
                  {10.0f, 0.0f, 4, -1}};
    for (const Click& c : clicks)
        EXPECT_EQ(InfoScreen::IntervalAt(c.offset, c.width, c.intervals), c.expected) << c.offset << " " << c.width;

    InfoChartSettings s;
    s.startDay = 0;
    s.endDay = 27;
    s.selectedInterval = 1;
    int32_t first = 0, last = 0;
    // 28 days in four intervals are seven days each, so interval 1 covers days 7 to 13, both
    // included.
    InfoScreen::HighlightedDays(s, 4, first, last);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(last, 13);
}

TEST_F(InfoScreenTest, ClicksOnTheChartPickAnInterval)
{
    AddMessage(22, 0, "late");
    game->DayCount = 25;
    Open();
    // 0.8 of the width times four intervals is 3.2, so interval 3 is chosen. It covers days 21 to
    // 27 and so contains the message of day 22.
    Press(InfoScreen::kChartId, ChartX(0.8f));
    EXPECT_EQ(Pane().settings.selectedInterval, 3);
    ASSERT_EQ(Pane().messages.size(), 1u);
    EXPECT_EQ(Pane().messages[0].MessageStub, "late");
    // The right edge would count as interval 4 and is held at 3; the click left of the chart
    // further down is held at 0.
    Press(InfoScreen::kChartId, ChartX(1.0f));
    EXPECT_EQ(Pane().settings.selectedInterval, 3);
    Press(InfoScreen::kChartId, ChartX(-0.2f));
    EXPECT_EQ(Pane().settings.selectedInterval, 0);
    EXPECT_TRUE(Pane().messages.empty());
    // The highlight covers the chosen interval.
    gbuiBasicControl* chart = ScreenControl(InfoScreen::kChartId);
    gbuiBasicControl* highlight = ScreenControl(InfoScreen::kHighlightId);
    Press(InfoScreen::kChartId, ChartX(0.3f));
    // Interval 1 starts a quarter of the way along the chart. The highlight reaches 0.00625 past
    // the interval on both sides, hence the shift here and twice that amount in the width.
    EXPECT_FLOAT_EQ(highlight->m_x, chart->m_w / 4.0f + chart->m_x - 0.00625f);
    EXPECT_FLOAT_EQ(highlight->m_w, chart->m_w / 4.0f + 0.0125f);
}

TEST_F(InfoScreenTest, AdvisorNotesLeaveAGapInTheButtonIds)
{
    AddMessage(1, 0, "a");
    AddMessage(2, CMessageSystem::kBroadcastAdvisor, "note");
    AddMessage(3, 1, "b");
    Open();
    EXPECT_EQ(Pane().messages.size(), 3u);
    // An id is 45000 plus the message's index in the pane's list. Newest first, the note has index
    // 1, so it uses up 45001 without getting a button. Numbering the buttons without gaps would
    // make a press open the wrong message.
    EXPECT_EQ(ButtonIds(), (std::vector<int32_t>{45000, 45002}));
}

// A rebuild keeps the buttons whose ids and texts stay and the lines whose
// points stay; whatever changed is made again.
TEST_F(InfoScreenTest, ARebuildRemakesOnlyWhatChanged)
{
    AddMessage(1, 0, "a");
    AddMessage(2, CMessageSystem::kBroadcastAdvisor, "note");
    AddMessage(3, 1, "b");
    subject->StartingFear = 2;
    Change(0, "", 2.0f, 5.0f, 4);
    Open();
    View().ShowSubject(subject);
    // The pointers are copied so that the rebuild can be checked for identity: equal text alone
    // would not show that the buttons were kept.
    const std::vector<gbuiButton*> buttons = Pane().messageButtons;
    ASSERT_EQ(buttons.size(), 2u);
    ASSERT_FALSE(Pane().lines.empty());
    TexturedThickPolyline* fear = Pane().lines[0];
    const uint32_t fearElements = fear->m_spScreenData->ElementCount();
    NiNode* chartNode = ScreenControl(InfoScreen::kChartId)->GetScreenNode();
    Pane().BuildChart();
    EXPECT_EQ(Pane().messageButtons, buttons);
    // There is one line for each alliance, plus fear and enthusiasm, which come first.
    ASSERT_EQ(Pane().lines.size(), static_cast<size_t>(game->PoliticalOrgs.size() + 2));
    EXPECT_EQ(Pane().lines[0].Get(), fear);
    EXPECT_EQ(fear->m_spScreenData->ElementCount(), fearElements);
    // Lines that were kept must still hang on the chart's node, or they would no longer be drawn.
    for (const auto& line : Pane().lines)
        EXPECT_EQ(line->GetNode()->GetParent(), chartNode);

    // A new message remakes the list; a new change redraws the fear line.
    AddMessage(5, 0, "c");
    Change(0, "", 5.0f, 7.0f, 6);
    Pane().BuildChart();
    // The new message takes index 0 and moves the others up by one, so the note is now at 2 and
    // "a" at 3.
    EXPECT_EQ(ButtonIds(), (std::vector<int32_t>{45000, 45001, 45003}));
    EXPECT_EQ(std::string(Pane().messageButtons[0]->GetText()), "19 Mar 11\nc");
    EXPECT_EQ(std::string(Pane().messageButtons[2]->GetText()), "15 Mar 11\na");
    gbuiBasicControl* chart = ScreenControl(InfoScreen::kChartId);
    // The expected points come from the same function with the chart's real size. The comparison
    // below is exact, since equal input must give equal floats.
    const std::vector<ScreenPoint> want =
        InfoScreen::ComputeSeries(*game, *subject, Pane().settings, game->DayCount, chart->m_w, chart->m_h)[0];
    ASSERT_EQ(Pane().lines[0]->m_points.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(Pane().lines[0]->m_points[i].x, want[i].x) << i;
        EXPECT_EQ(Pane().lines[0]->m_points[i].y, want[i].y) << i;
    }
    // A second step adds points to the line, so its geometry must have grown, not just its list of
    // points.
    EXPECT_GT(Pane().lines[0]->m_spScreenData->ElementCount(), fearElements);
    EXPECT_EQ(Pane().lines[0]->m_dirty, 0);
}

// What a message button shows and where: enough to tell a refilled button
// from one made new for the same message.
struct MessageButtonLook {
    int32_t id = 0;
    std::string text;
    float x = 0, y = 0, w = 0, h = 0;
    uint32_t state = 0;
    ScreenRect hotspot, clip, ancestorClip;
    NiPoint3 at;
    // These hold x and y in turn for the corners that are drawn; depth is not recorded.
    std::vector<float> textVertices, boxVertices;
};

// The corners of the drawable's quads that cover anything: a text keeps
// the quads of a longer text it had, folded to a point.
std::vector<float> DrawnVertices(const gbuiDrawable* d)
{
    std::vector<float> out;
    // A button without this drawable, or one with no geometry yet, gives an empty list and so
    // compares equal to another such button.
    if (!d || !d->m_spScreenData)
        return out;
    const NiScreenGeometryData& data = *d->m_spScreenData;
    const NiPoint3* v = data.GetVertices();
    // Vertices are taken four at a time and an incomplete last quad is skipped: with 10 active
    // vertices the loop reads 0 to 7.
    for (uint32_t q = 0; q + 4 <= data.GetActiveVertexCount(); q += 4) {
        // The three pairs of equalities together mean that all four corners coincide. A quad with
        // merely two equal corners still counts as drawn.
        const bool folded = v[q].x == v[q + 2].x && v[q].y == v[q + 2].y && v[q + 1].x == v[q + 3].x &&
                            v[q + 1].y == v[q + 3].y && v[q].x == v[q + 1].x && v[q].y == v[q + 1].y;
        for (uint32_t k = q; !folded && k < q + 4; ++k) {
            out.push_back(v[k].x);
            out.push_back(v[k].y);
        }
    }
    return out;
}

// Everything is copied by value, because the caller compares these records after the pane and its
// buttons are gone.
std::vector<MessageButtonLook> MessageButtonLooks(const InfoScreen& pane)
{
    std::vector<MessageButtonLook> out;
    for (const gbuiButton* b : pane.messageButtons) {
        MessageButtonLook l;
        l.id = b->GetId();
        l.text = b->GetText();
        l.x = b->m_x, l.y = b->m_y, l.w = b->m_w, l.h = b->m_h;
        l.state = b->m_state;
        l.hotspot = b->m_hotspot, l.clip = b->m_clipRect, l.ancestorClip = b->m_ancestoralClipRect;
        l.at = b->GetScreenNode()->GetTranslate();
        l.textVertices = DrawnVertices(b->m_pText);
        l.boxVertices = DrawnVertices(b->m_pRectangle);
        out.push_back(l);
    }
    return out;
}

void ExpectSameLooks(const std::vector<MessageButtonLook>& got, const std::vector<MessageButtonLook>& want)
{
    // A fatal failure here leaves this helper but not the test that called it, so the caller has
    // to check HasFailure itself.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const MessageButtonLook &g = got[i], &w = want[i];
        EXPECT_EQ(g.id, w.id) << i;
        EXPECT_EQ(g.text, w.text) << i;
        // Positions and sizes are compared exactly, since a refilled button must go through the
        // same layout as a new one.
        EXPECT_TRUE(g.x == w.x && g.y == w.y && g.w == w.w && g.h == w.h) << i;
        EXPECT_EQ(g.state, w.state) << i;
        EXPECT_TRUE(g.hotspot == w.hotspot && g.clip == w.clip && g.ancestorClip == w.ancestorClip) << i;
        EXPECT_TRUE(g.at.x == w.at.x && g.at.y == w.at.y && g.at.z == w.at.z) << i;
        EXPECT_EQ(g.textVertices, w.textVertices) << i;
        EXPECT_EQ(g.boxVertices, w.boxVertices) << i;
    }
}

// Another interval's messages go to the buttons already made, which then
// show, and sit, as buttons made for them would; the list's length follows.
TEST_F(InfoScreenTest, OtherMessagesRefillTheButtonsAsNewOnesWouldShowThem)
{
    for (int32_t day = 0; day < 28; ++day) {
        // Stubs of one to three lines, so that the buttons' heights differ.
        const std::string stub = day % 3 == 0 ? "short" : std::string(static_cast<size_t>(20 * (day % 3)), 'w');
        // Every fifth day from day 2 is an advisor note, which puts gaps in the ids. Day 27 is one
        // of them, so the last interval's first button has id 45001 and a refill must change the
        // id too, not just the text.
        AddMessage(day, day % 5 == 2 ? CMessageSystem::kBroadcastAdvisor : 0, stub + " " + std::to_string(day));
    }
    // This is added after day 27 and so stands at the front of the list despite its date. It gives
    // the second interval eight messages where the others have seven.
    AddMessage(8, 0, "second on day 8");
    Open();
    // From each interval to the next: the lists differ in length and text.
    for (int32_t interval : {1, 2, 3, 0}) {
        ASSERT_FALSE(Pane().messageButtons.empty());
        // The pointer is taken anew each round because the round before ended with a fresh pane
        // and fresh buttons.
        const gbuiButton* first = Pane().messageButtons[0];
        // The click lands in the middle of the interval, away from the borders: for interval 1 it
        // is 1.5 / 4 = 0.375 of the width.
        Press(InfoScreen::kChartId, ChartX((static_cast<float>(interval) + 0.5f) / 4.0f));
        ASSERT_EQ(Pane().settings.selectedInterval, interval);
        ASSERT_FALSE(Pane().messageButtons.empty());
        EXPECT_EQ(Pane().messageButtons[0], first) << interval;
        const std::vector<MessageButtonLook> refilled = MessageButtonLooks(Pane());
        // A pane made afresh over the same settings makes every button new.
        root->SwitchView(InGameRoot::kNationalMapView, false);
        Open();
        ExpectSameLooks(refilled, MessageButtonLooks(Pane()));
        // Without this, one difference would be reported again for the remaining intervals.
        if (HasFailure())
            return;
    }
}

// A button under the mouse or just clicked is not given another message:
// it goes, with the ones after it, and new ones take their place. One that
// keeps its message is kept whatever its state.
TEST_F(InfoScreenTest, AButtonInUseKeepsItsMessageOrGoes)
{
    // Fourteen days fill two intervals with seven messages each, so a change of interval needs the
    // same number of buttons and any replacement is due to use alone.
    for (int32_t day = 0; day < 14; ++day)
        AddMessage(day, 0, "day " + std::to_string(day));
    Open();
    ASSERT_EQ(Pane().messageButtons.size(), 7u);
    // The roles are shared by all controls, so setting one here has the same effect as moving the
    // mouse over the button.
    gbuiBasicControl::Roles& roles = gbuiBasicControl::GetRoles();
    gbuiButton* hovered = Pane().messageButtons[1];
    roles.mouseOver = hovered;
    Pane().BuildChart();
    EXPECT_EQ(Pane().messageButtons[1], hovered) << "the same list keeps it";
    EXPECT_EQ(roles.mouseOver, hovered);

    const std::vector<gbuiButton*> before = Pane().messageButtons;
    Press(InfoScreen::kChartId, ChartX(0.3f));
    ASSERT_EQ(Pane().messageButtons.size(), 7u);
    // Button 0 comes before the hovered one and is idle, so it is refilled in place. Replacement
    // starts at button 1.
    EXPECT_EQ(Pane().messageButtons[0], before[0]) << "refilled";
    // Deleting the hovered button cleared the role.
    EXPECT_EQ(roles.mouseOver, nullptr);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(Pane().messageButtons[i]->GetId(), InfoScreen::kFirstMessageId + static_cast<int32_t>(i));
        // The first ten characters are the date and its line break, as in "27 Mar 11" and the
        // break. What follows runs from day 13 down to day 7.
        EXPECT_EQ(std::string(Pane().messageButtons[i]->GetText()).substr(10), "day " + std::to_string(13 - i));
    }

    // A pressed state is in use too.
    // So is a button pressed or clicked a moment ago.
    roles.lastClick[gbuiBasicControl::kLeft] = Pane().messageButtons[2];
    Press(InfoScreen::kChartId, ChartX(0.1f));
    ASSERT_EQ(Pane().messageButtons.size(), 7u);
    EXPECT_EQ(roles.lastClick[gbuiBasicControl::kLeft], nullptr);
    EXPECT_EQ(std::string(Pane().messageButtons[2]->GetText()).substr(10), "day 4");
    // The bit is set by hand, without a click. A refill would carry it over to another message, so
    // its absence below shows that a new button took the place.
    Pane().messageButtons[0]->m_state |= GBUI_STATE_PRESSED;
    Press(InfoScreen::kChartId, ChartX(0.3f));
    ASSERT_EQ(Pane().messageButtons.size(), 7u);
    EXPECT_EQ(Pane().messageButtons[0]->m_state & GBUI_STATE_PRESSED, 0u);
    EXPECT_EQ(std::string(Pane().messageButtons[0]->GetText()).substr(10), "day 13");
}

TEST_F(InfoScreenTest, SwitchingAwayAndBackKeepsTheSettings)
{
    Open();
    View().ShowSubject(subject);
    View().SetTimeSpan(180);
    Press(InfoScreen::kForwardId);
    // The choice is written to the pane's settings, and the rebuild follows so that the screen
    // agrees with them before it is left.
    Pane().settings.selectedInterval = 2;
    Pane().BuildChart();
    // This must be a copy, since the pane cannot be reached once another view is shown.
    const InfoChartSettings kept = Pane().settings;
    root->SwitchView(InGameRoot::kNationalMapView, false);
    EXPECT_EQ(View().pane, nullptr);
    EXPECT_EQ(View().settings, kept);
    Open();
    ASSERT_NE(View().pane, nullptr);
    EXPECT_EQ(Pane().settings, kept);
    EXPECT_EQ(Text(InfoScreen::kSubjectNameId), "Dockworkers");
}

// --- The chart

class InfoChartTest : public InfoScreenTest {
protected:
    static constexpr float W = 1.0f, H = 1.2f;
    // A day's x is its share of the window: day 10 of a 28-day window from day 0 lies at 10 / 28,
    // about 0.357.
    static float X(int32_t day, int32_t start, int32_t span) { return static_cast<float>(day - start) * W / static_cast<float>(span); }
    // The height is divided into twelve steps of 0.1, and larger values have smaller y: value 2 of
    // series 0 lies at 1.2 - 0.3 = 0.9, value 5 at 0.6. The last term lifts each later series
    // slightly, so that lines of equal value do not cover one another.
    static float Y(float v, int s) { return H - (v + 1.0f) * H * 0.083333336f - static_cast<float>(s) * 0.0016666667f; }
    // Today is passed in, not taken from the game's day count, so a test can place it before,
    // inside or after the window.
    std::vector<ScreenPoint> Fear(int32_t start, int32_t today)
    {
        InfoChartSettings s;
        s.startDay = start;
        s.endDay = start + 27;
        s.spanDays = 28;
        return InfoScreen::ComputeSeries(*game, *subject, s, today, W, H)[0];
    }
    static void ExpectLine(const std::vector<ScreenPoint>& got, const std::vector<ScreenPoint>& want)
    {
        // The sizes must match before the loop, which would otherwise read past the end of a
        // shorter line.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].x, want[i].x) << i;
            EXPECT_FLOAT_EQ(got[i].y, want[i].y) << i;
        }
    }
};

TEST_F(InfoChartTest, AStepInsideTheWindow)
{
    subject->StartingFear = 2;
    Change(0, "", 2.0f, 5.0f, 10);
    // The old value is held up to day 9 and the new one starts at day 10, so a change is a steep
    // ramp one day wide. The line closes the day after today, here at 21 / 28 = 0.75.
    ExpectLine(Fear(0, 20), {{0.0f, Y(2, 0)}, {X(9, 0, 28), Y(2, 0)}, {X(10, 0, 28), Y(5, 0)}, {X(21, 0, 28), Y(5, 0)}});
    // A change before the window only sets where the line starts.
    ExpectLine(Fear(14, 20), {{0.0f, Y(5, 0)}, {X(21, 14, 28), Y(5, 0)}});
    // A window after today: every point at x = 0.
    for (const std::vector<ScreenPoint>& line : [&] {
             // This window begins on day 28 while today is 20, so there is nothing to draw yet.
             // The returned series stay alive for the whole loop, because a range-for binds its
             // range to a reference.
             InfoChartSettings s;
             s.startDay = 28;
             s.endDay = 55;
             return InfoScreen::ComputeSeries(*game, *subject, s, 20, W, H);
         }())
        for (const ScreenPoint& p : line)
            EXPECT_EQ(p.x, 0.0f);
    // A window ending before today closes at its right edge.
    EXPECT_FLOAT_EQ(Fear(0, 40).back().x, W);
}

TEST_F(InfoChartTest, EqualValuesAndSameDayChanges)
{
    subject->StartingFear = 2;
    Change(0, "", 3.0f, 3.0f, 5);
    // A record whose old and new values are equal makes no step, even though its 3 differs from
    // the starting 2. The line stays at 2 with just its two end points.
    EXPECT_EQ(Fear(0, 20).size(), 2u);
    Change(0, "", 2.0f, 5.0f, 10);
    Change(0, "", 5.0f, 7.0f, 10);
    // Two changes on day 10 share one step: the line goes from 2 straight to 7, and the 5 between
    // them never shows.
    ExpectLine(Fear(0, 20), {{0.0f, Y(2, 0)}, {X(9, 0, 28), Y(2, 0)}, {X(10, 0, 28), Y(7, 0)}, {X(21, 0, 28), Y(7, 0)}});
    // Records after the window end the replay.
    Change(0, "", 7.0f, 1.0f, 40);
    // This record lies inside the window but is listed after the one of day 40. The replay has
    // stopped there, so the count below stays at four. The records are therefore expected in day
    // order.
    Change(0, "", 1.0f, 9.0f, 12);
    EXPECT_EQ(Fear(0, 20).size(), 4u);
}

TEST_F(InfoChartTest, SeriesByTypeAndAlliance)
{
    // The starting support gives the Movement line its first value of 4; the change of day 4 then
    // takes it to 6.
    Support(subject->StartingSupportSets, "Movement", 4.0f);
    subject->StartingEnthusiasm = 6;
    Change(5, "", 6.0f, 8.0f, 3);
    Change(1, "Movement", 4.0f, 6.0f, 4);
    // Support for an alliance the game does not have, and a support change
    // without a name, move no line.
    Change(1, "Nobody", 1.0f, 9.0f, 5);
    Change(2, "", 1.0f, 9.0f, 6);
    InfoChartSettings s;
    s.endDay = 27;
    const auto series = InfoScreen::ComputeSeries(*game, *subject, s, 20, W, H);
    ASSERT_EQ(series.size(), 4u);  // fear, enthusiasm, Regime, Movement
    EXPECT_EQ(series[0].size(), 2u);
    EXPECT_FLOAT_EQ(series[1].front().y, Y(6, 1));
    // Index 2 is the first point after the step, following the start and the day before the
    // change.
    EXPECT_FLOAT_EQ(series[1][2].y, Y(8, 1));
    // Two points mean a flat line, so neither the unknown alliance nor the nameless change reached
    // the Regime series.
    EXPECT_EQ(series[2].size(), 2u);
    EXPECT_FLOAT_EQ(series[3].front().y, Y(4, 3));
    EXPECT_FLOAT_EQ(series[3][2].y, Y(6, 3));
    EXPECT_EQ(series[3].size(), 4u);
}

TEST_F(InfoChartTest, SeriesColours)
{
    struct Case {
        uint32_t c;
        float r, g, b;
    } cases[] = {{1, 1, 0, 0},           {2, 0, 2.0f / 3, 0},        {3, 2.0f / 3, 0, 2.0f / 3},
                 {4, 0, 2.0f / 3, 2.0f / 3}, {5, 2.0f / 3, 2.0f / 3, 0}, {6, 0, 1.0f / 3, 2.0f / 3},
                 {0, 0, 0, 1},           {16, 0, 0, 4.0f / 7},       {33, 0.5f, 0, 0}};
    for (const Case& c : cases) {
        const NiColorA got = InfoScreen::SeriesColour(c.c);
        // A tolerance is needed because thirds and sevenths have no exact float value.
        EXPECT_NEAR(got.r, c.r, 1e-6) << c.c;
        EXPECT_NEAR(got.g, c.g, 1e-6) << c.c;
        EXPECT_NEAR(got.b, c.b, 1e-6) << c.c;
        EXPECT_EQ(got.a, 1.0f);
    }
    // The two fills differ by 0.1 of blue and lie on either side of the rule: the first gets white
    // text, the second black.
    EXPECT_EQ(InfoScreenSeriesControl::ContrastText({0.9f, 0.9f, 0.0f, 1.0f}).r, 1.0f);
    EXPECT_EQ(InfoScreenSeriesControl::ContrastText({0.9f, 0.9f, 0.1f, 1.0f}).r, 0.0f);
}

TEST_F(InfoChartTest, FourAlliancesGiveSixEntriesAndFourIcons)
{
    // An alliance without an image must still get its icon, or the icons would no longer match the
    // alliances by position.
    AddOrg("Harbour", false, false)->ImageTexture = nullptr;
    AddOrg("Farmers", false, false);
    Open();
    View().ShowSubject(subject);
    ASSERT_EQ(Pane().legend.size(), 6u);
    ASSERT_EQ(Pane().lines.size(), 6u);
    for (size_t s = 0; s < 6; ++s) {
        EXPECT_EQ(Pane().legend[s]->GetId(), 10000 + static_cast<int32_t>(s));
        // Colours are numbered from 1, so the series at index 0 uses colour 1. Legend and line
        // take the same number, which is what lets a reader match them.
        const NiColorA want = InfoScreen::SeriesColour(static_cast<uint32_t>(s + 1));
        EXPECT_EQ(Pane().legend[s]->colour.g, want.g);
        EXPECT_EQ(Pane().lines[s]->m_color.r, want.r);
    }
    EXPECT_EQ(std::string(Pane().legend[0]->GetText()), "Fear");
    EXPECT_EQ(std::string(Pane().legend[2]->GetText()), "Support of Regime");
    ASSERT_EQ(Pane().icons.size(), 4u);
    // The icons share one id, so they are told apart by their text and position.
    for (gbuiButton* icon : Pane().icons)
        EXPECT_EQ(icon->GetId(), 15000);
    EXPECT_EQ(std::string(Pane().icons[3]->GetText()), "Farmers");
    // The legend runs down from 0.16, each entry as high as its text.
    EXPECT_FLOAT_EQ(Pane().legend[0]->m_y, 0.16f);
    EXPECT_FLOAT_EQ(Pane().legend[1]->m_y, 0.16f + Pane().legend[0]->m_h);
}

TEST_F(InfoChartTest, HoveringAnEntryIsolatesItsLine)
{
    Open();
    View().ShowSubject(subject);
    NiNode* node = ScreenControl(InfoScreen::kChartId)->GetScreenNode();
    // A line counts as shown when its node hangs on the chart's node. Hiding detaches the node and
    // leaves the line in the pane's list.
    auto attached = [&] {
        std::vector<bool> out;
        for (const auto& line : Pane().lines)
            out.push_back(line->GetNode()->GetParent() == node);
        return out;
    };
    EXPECT_EQ(attached(), (std::vector<bool>{true, true, true, true}));
    Pane().OnCommand(Event(GamePane::kHoverBegin, 10001));
    // The entry's id less 10000 is the index of its line, so 10001 leaves the second one,
    // enthusiasm.
    EXPECT_EQ(attached(), (std::vector<bool>{false, true, false, false}));
    Pane().OnCommand(Event(GamePane::kHoverEnd, 10001));
    EXPECT_EQ(attached(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(InfoChartTest, AHighlightedEntryFillsWithItsColour)
{
    Open();
    View().ShowSubject(subject);
    InfoScreenSeriesControl& fear = *Pane().legend[0];
    ASSERT_NE(fear.m_pRectangle, nullptr);
    EXPECT_FLOAT_EQ(fear.m_pRectangle->m_color.a, 0.05f);
    EXPECT_EQ(fear.m_pText->m_color.r, 1.0f);  // red text at rest
    // The hot state swaps the roles of the colour: it moves from the text to an opaque fill, and
    // the text turns to whatever contrasts with it.
    fear.SetState(fear.m_state | GBUI_STATE_HOT, false);
    EXPECT_EQ(fear.m_pRectangle->m_color.r, 1.0f);
    EXPECT_EQ(fear.m_pRectangle->m_color.a, 1.0f);
    EXPECT_EQ(fear.m_pText->m_color.g, 1.0f);  // white on red
    // The entry is still hot, so a new colour must also change the text at once, without waiting
    // for another change of state.
    fear.SetSeriesColour({0.9f, 0.9f, 0.1f, 1.0f});
    EXPECT_EQ(fear.m_pText->m_color.r, 0.0f);  // black on a light fill
}

// --- The pop-ups

TEST_F(InfoScreenTest, TheTimeSpanPopupActsOnPressesOnly)
{
    Open();
    auto& popup = dynamic_cast<PopupInfoScreenTime&>(*Host().GetPaneByNumber(PopupInfoScreenTime::kPaneNumber));
    Host().ShowPane(true, PopupInfoScreenTime::kPaneNumber);
    // A hover over a span button chooses nothing.
    EXPECT_TRUE(popup.OnCommand(Event(GamePane::kHoverMove, 680)));
    EXPECT_EQ(View().settings.spanDays, 28);
    // False goes with the presses that close the pop-up. The hover above and the press on 675
    // further down choose nothing and return true.
    EXPECT_FALSE(popup.OnCommand(Event(1, 680)));
    EXPECT_EQ(View().settings.spanDays, 364);
    EXPECT_EQ(Pane().settings.spanDays, 364);
    EXPECT_FALSE(Host().IsPaneShown(PopupInfoScreenTime::kPaneNumber));
    // The span already shown closes without a rebuild.
    Host().ShowPane(true, PopupInfoScreenTime::kPaneNumber);
    // This extra entry is a marker: a rebuild would fill the list again from the game, which has
    // no messages here, and the marker would be lost.
    Pane().messages.push_back(GameMessage{});
    EXPECT_FALSE(popup.OnCommand(Event(1, 680)));
    EXPECT_EQ(Pane().messages.size(), 1u);
    EXPECT_FALSE(Host().IsPaneShown(PopupInfoScreenTime::kPaneNumber));
    Host().ShowPane(true, PopupInfoScreenTime::kPaneNumber);
    EXPECT_FALSE(popup.OnCommand(Event(1, PopupInfoScreenTime::kCancelId)));
    EXPECT_EQ(View().settings.spanDays, 364);
    EXPECT_TRUE(popup.OnCommand(Event(1, 675)));
    // The ids 677 and 682 lie just outside the row of span buttons and give 0, which stands for no
    // span.
    const std::pair<int32_t, int32_t> spans[] = {{678, 28}, {679, 180}, {680, 364}, {681, 1825}, {682, 0}, {677, 0}};
    for (const auto& [id, days] : spans)
        EXPECT_EQ(PopupInfoScreenTime::SpanOfButton(id), days) << id;
}

TEST_F(InfoScreenTest, TheChartButtonsOpenTheirPopups)
{
    Open();
    Press(InfoScreen::kTimeSpanId);
    EXPECT_TRUE(Host().IsPaneShown(PopupInfoScreenTime::kPaneNumber));
    // The first pop-up is put away before the next button is pressed, so the second check starts
    // from a clear screen.
    Host().ShowPane(false, PopupInfoScreenTime::kPaneNumber);
    Press(InfoScreen::kChooseSubjectId);
    EXPECT_TRUE(Host().IsPaneShown(InfoScreen::kSubjectPickerPane));
}

class InfoMessagePopupTest : public InfoScreenTest {
protected:
    InfoMessagePopupTest()
    {
        // The order of creation matters: Mira Holt gets character index 0 and Tomas Reed 1, and
        // the portrait checks rely on those numbers.
        leader = AddCharacter("Mira Holt", movement);
        movement->Leader = leader;
        AddCharacter("Tomas Reed", movement);
        auto* city = new CityData();
        city->Name = "Vellamar";
        game->Cities.push_back(city);
    }
    ~InfoMessagePopupTest() override
    {
        // The fixture made the cities, so it deletes them while the game still exists, then
        // empties the list so that no dead pointers stay in it.
        for (CityData* city : game->Cities)
            delete city;
        game->Cities.clear();
    }
    PopupInfoscreenMessage& Popup()
    {
        return dynamic_cast<PopupInfoscreenMessage&>(*Host().GetPaneByNumber(PopupInfoscreenMessage::kPaneNumber));
    }
    std::string Show(int32_t day, int32_t kind, const std::string& advisor = "")
    {
        Open();
        AddMessage(day, kind, "Stub");
        // The pane holds its own copies of the messages, so the signer and headline have to be set
        // before BuildChart takes them over.
        game->Messages->m_messages.front().MessageAdvisorName = advisor;
        game->Messages->m_messages.front().MessageHeadline = "HEADLINE";
        Pane().BuildChart();
        // An earlier call may have left the pop-up open. Hiding it first makes the check below
        // prove that this press opened it.
        Host().ShowPane(false, PopupInfoscreenMessage::kPaneNumber);
        // The message just added is at the front of the list, so it has index 0 and the first id,
        // even when earlier calls left messages of the same day behind it.
        Press(InfoScreen::kFirstMessageId);
        EXPECT_TRUE(Host().IsPaneShown(PopupInfoscreenMessage::kPaneNumber));
        return Popup().GetLayout().GetControlById(PopupInfoscreenMessage::kTextId)->GetText();
    }
    bool Visible(int32_t id) { return !Popup().GetLayout().GetControlById(id)->IsHiddenInTree(); }

    Character* leader = nullptr;
};

TEST_F(InfoMessagePopupTest, BodiesByKind)
{
    EXPECT_EQ(Show(2, 0), "16 Mar 11   Stub\n\nText of Stub");
    EXPECT_TRUE(Visible(PopupInfoscreenMessage::kAllianceImageId));
    EXPECT_FALSE(Visible(PopupInfoscreenMessage::kMastheadId));

    // Kind 1 is laid out as a newspaper: the city's name joins the date line, and the masthead
    // replaces the memo's close button.
    EXPECT_EQ(Show(2, 1), "16 Mar 11 Vellamar, Stub\n\nText of Stub");
    EXPECT_TRUE(Visible(PopupInfoscreenMessage::kMastheadId));
    EXPECT_FALSE(Visible(PopupInfoscreenMessage::kMemoCloseId));
    EXPECT_EQ(std::string(Popup().GetLayout().GetControlById(PopupInfoscreenMessage::kHeadlineId)->GetText()),
              "HEADLINE");

    // A victory report is signed; without a signer the leader signs.
    EXPECT_EQ(Show(2, 3, "Tomas Reed"), "16 Mar 11   Stub\n\nText of Stub\n\n - Tomas Reed");
    // The portrait follows the signature: index 1 for the named signer, then 0 when an empty name
    // makes the leader sign.
    EXPECT_EQ(Popup().portrait->m_characterIndex, 1);
    EXPECT_EQ(Show(2, 3), "16 Mar 11   Stub\n\nText of Stub\n\n - Mira Holt");
    EXPECT_EQ(Popup().portrait->m_characterIndex, 0);
    // A signer who is nobody keeps the portrait shown before.
    Show(2, 3, "Nobody Here");
    EXPECT_EQ(Popup().portrait->m_characterIndex, 0);

    // Advisor notes never reach the list; any other kind is its date alone.
    GameMessage other;
    // The stub is filled so that the empty result comes from the kind and not from an empty
    // message.
    other.MessageStub = "x";
    for (int32_t kind : {2, 9}) {
        other.BroadcastClass = kind;
        EXPECT_EQ(PopupInfoscreenMessage::BodyOf(other, "C"), "") << kind;
    }
}

TEST_F(InfoMessagePopupTest, WithoutAMovementLeaderEveryMessageIsAMemo)
{
    // The leader is removed before the first message is shown. The newspaper then loses its city
    // and masthead, and the victory report stays unsigned even though it names a signer.
    movement->Leader = nullptr;
    EXPECT_EQ(Show(2, 1), "16 Mar 11   Stub\n\nText of Stub");
    EXPECT_FALSE(Visible(PopupInfoscreenMessage::kMastheadId));
    EXPECT_EQ(Show(2, 3, "Tomas Reed"), "16 Mar 11   Stub\n\nText of Stub");
}

TEST_F(InfoMessagePopupTest, CloseButtonsHideIt)
{
    Show(2, 0);
    EXPECT_TRUE(Popup().OnCommand(Event(1, PopupInfoscreenMessage::kCloseId)));
    EXPECT_FALSE(Host().IsPaneShown(PopupInfoscreenMessage::kPaneNumber));
    GameData::SetCurrent(nullptr);
    // With no current game the same press is refused. The game is put back afterwards, because the
    // fixture's teardown still follows.
    EXPECT_FALSE(Popup().OnCommand(Event(1, PopupInfoscreenMessage::kCloseId)));
    GameData::SetCurrent(game.get());
}

}  // namespace
