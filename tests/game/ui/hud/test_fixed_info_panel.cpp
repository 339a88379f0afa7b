// The fixed information panel in a running in-game root: the date, the
// view's title, the economy's levels, the money with its allotment laid out
// on one line, the people, the warnings it posts and its tooltips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Character.h"
#include "FixedInfoPanel.h"
#include "ModelServices.h"
#include "PoliticalOrg.h"
#include "Tactic.h"
#include "gbuiScreenMetrics.h"
#include "sDate.h"
#include "tests/game/ui/LayoutCheck.h"
#include "tests/game/ui/hud/HudGame.h"

namespace {

// Records the warnings the panel posts while the game has no message system.
class RecordingPoster : public model::IMessagePoster {
public:
    // A plain post has no once index and is recorded with -1, which keeps it apart from the
    // indexed warnings.
    void PostMessage(const std::string& tag, int32_t, void*) override { posts.emplace_back(tag, -1); }
    bool PostMessageNoHeadline(const std::string& tag, int32_t, void*, int32_t onceIndex, bool) override
    {
        posts.emplace_back(tag, onceIndex);
        return true;
    }
    std::vector<std::pair<std::string, int32_t>> posts;
};

// Fixture with a regime and a player movement, whose warnings go to the recording poster.
// Characters and tactics are added per test, and Refresh then makes the panel read them.
class FixedInfoPanelTest : public HudGameTest {
protected:
    FixedInfoPanelTest()
    {
        // The base constructor has already made a message system. It is deleted and the pointer
        // cleared, so that the warnings take the way through the poster.
        delete game->Messages;
        game->Messages = nullptr;
        model::SetMessagePoster(&poster);
        // The order matters: the regime gets index 0 and the movement index 1, the index the
        // selector starts on.
        game->PoliticalOrgs.push_back(new PoliticalOrg());
        game->PoliticalOrgs.back()->Name = "Regime";
        player = new PoliticalOrg();
        player->Name = "Movement";
        game->PoliticalOrgs.push_back(player);
        // The alliance selector starts on the movement.
        game->MovementName = "Movement";
        game->ActiveAlliance = player;
        // The expected texts are worked out from these amounts: 750 allotted exceeds the 500, and
        // 40 people plus 10 at work show as 50.
        player->Resources_Money = 500;
        player->Resources_Manpower = 40;
    }
    // The poster is a member of this fixture, so the global pointer to it is cleared before it is
    // destroyed.
    ~FixedInfoPanelTest() override { model::SetMessagePoster(nullptr); }
    FixedInfoPanel& Panel()
    {
        return dynamic_cast<FixedInfoPanel&>(*Host().GetPaneByNumber(FixedInfoPanel::kPaneNumber));
    }
    // Pane 5 is the information panel. The id must belong to a control in it, because the result
    // of the lookup is used directly.
    std::string Text(int32_t id) { return Control(5, id)->GetText(); }
    Character* AddCharacter()
    {
        auto* character = new Character();
        // The allegiance ties the character to the player's movement, so that its tactics count in
        // the movement's sums.
        character->Allegiance = player;
        game->Characters.push_back(character);
        return character;
    }
    Tactic* Queue(Character* character, int32_t money, int32_t people)
    {
        auto* tactic = new Tactic();
        tactic->Allocated_Money = money;
        tactic->Allocated_Manpower = people;
        // The tactic is only queued and does not become the current one, so its money is allotted
        // while its people are not yet at work.
        character->TacticQueue.push_back(tactic);
        return tactic;
    }
    int Posts(const char* tag) const
    {
        int n = 0;
        for (const auto& post : poster.posts)
            n += post.first == tag;
        return n;
    }

    RecordingPoster poster;
    PoliticalOrg* player = nullptr;
};

}  // namespace

TEST_F(FixedInfoPanelTest, AMoneyDeficitIsMarkedLaidOutOnOneLineAndWarnedOnEveryRefresh)
{
    Enter();
    // 750 allotted against 500 in hand is a deficit, and the three controls together read "500
    // (750)".
    Queue(AddCharacter(), 750, 0);
    Panel().Refresh();
    EXPECT_EQ(Text(420), "500 (");
    EXPECT_EQ(Text(421), "750");
    EXPECT_EQ(Text(422), ")");
    EXPECT_TRUE(Control(5, 421)->m_state & FixedInfoPanel::kDeficitFlag);
    // Each text starts where the one before ends, in screen fractions.
    float x420 = 0, x421 = 0, x422 = 0, y = 0, z = 0, w420 = 0, w421 = 0, h = 0;
    Control(5, 420)->GetPosition(x420, y, z);
    Control(5, 421)->GetPosition(x421, y, z);
    Control(5, 422)->GetPosition(x422, y, z);
    Control(5, 420)->GetTextExtent(w420, h);
    Control(5, 421)->GetTextExtent(w421, h);
    // Positions are fractions of the screen while text extents are in pixels, so a width is
    // divided by the screen's: 40 pixels on 800 are 0.05.
    const float screenWidth = gbuiScreenMetrics::Get()->width;
    EXPECT_GT(w420, 0.0f);
    EXPECT_NEAR(x421, x420 + w420 / screenWidth, 1e-5f);
    EXPECT_NEAR(x422, x421 + w421 / screenWidth, 1e-5f);
    EXPECT_LT(x422, 1.0f);
    // Entering may already have refreshed the panel, so the exact number is left open and the next
    // refresh is measured against it.
    const int before = Posts("NOMONEY");
    EXPECT_GE(before, 1);
    Panel().Refresh();
    EXPECT_EQ(Posts("NOMONEY"), before + 1);
    // The money warning carries once index 1 and the people warning 2. Either also shows that the
    // post did not come through the plain call, which records -1.
    EXPECT_EQ(poster.posts.back().second, 1);

    // The option "resource" set: marked, not warned.
    services.options.m_resource = 1;
    Panel().Refresh();
    EXPECT_EQ(Posts("NOMONEY"), before + 1);
    EXPECT_TRUE(Control(5, 421)->m_state & FixedInfoPanel::kDeficitFlag);

    // Enough money: the mark goes.
    player->Resources_Money = 800;
    Panel().Refresh();
    // 800 covers the 750 allotted, so a refresh must also take the flag off and not only set it.
    EXPECT_FALSE(Control(5, 421)->m_state & FixedInfoPanel::kDeficitFlag);
}

TEST_F(FixedInfoPanelTest, PeopleCountOnlyTacticsUnderWayAndTurnRedWhenOneNeedsMore)
{
    Enter();
    Character* travelling = AddCharacter();
    Tactic onTheWay;
    onTheWay.Allocated_Manpower = 25;
    // Days left to travel keep these 25 people out of the sum.
    onTheWay.TravelDaysLeft = 2;
    travelling->CurrentTactic = &onTheWay;
    Character* working = AddCharacter();
    Tactic underWay;
    underWay.Allocated_Manpower = 10;
    working->CurrentTactic = &underWay;
    Panel().Refresh();
    // The movement's 40 and the 10 of the tactic under way make 50. With the travelling 25 it
    // would be 75.
    EXPECT_EQ(Text(423), "50");
    NiColorA colour = Control(5, 423)->GetTextDrawable()->m_color;
    EXPECT_EQ(colour.r, 0.0f);
    EXPECT_EQ(Posts("NOPEOPLE"), 0);

    // A queued tactic larger than the total, and more than the alliance has.
    Queue(working, 0, 60);
    // 60 is more than both the 50 shown and the 40 in hand. The total stays at 50, since a queued
    // tactic adds no people to it.
    Panel().Refresh();
    EXPECT_EQ(Text(423), "50");
    colour = Control(5, 423)->GetTextDrawable()->m_color;
    EXPECT_EQ(colour.r, 1.0f);
    // Red alone would also be full in white, so green is checked to be zero as well.
    EXPECT_EQ(colour.g, 0.0f);
    EXPECT_EQ(Posts("NOPEOPLE"), 1);
    EXPECT_EQ(poster.posts.back().second, 2);
    // Both tactics are locals of this test, and the fixture still has to close the root and free
    // the game, so no character may go on pointing to them.
    travelling->CurrentTactic = nullptr;
    working->CurrentTactic = nullptr;
}

TEST_F(FixedInfoPanelTest, TheDateUsesTheFullMonthNameAndTheTooltipGivesStartAndEnd)
{
    game->CurrentDate = sDate(15, 3, 2003);
    game->StartDate = sDate(1, 3, 2003);
    game->MaxDays = 31;
    Enter();
    Panel().Refresh();
    // The month is written in full, the year with two digits, and the text comes from the current
    // date, not the start.
    EXPECT_EQ(Text(433), "15 March 03");
    // The end is the start plus MaxDays: 31 days after 1 March is 1 April, not the last day of
    // March.
    EXPECT_EQ(FixedInfoPanel::DatesTooltip(*game), "Start: 1 March 03   End: 1 April 03");
    EXPECT_EQ(FixedInfoPanel::FormatDate(sDate(9, 12, 1999)), "9 December 99");
}

TEST(FixedInfoPanelLevels, UnemploymentAndInflationBands)
{
    // The two scales run in opposite directions: a high unemployment value means little
    // unemployment, while a high inflation value means much inflation. Each unemployment band is
    // two values wide, and below -2 there is no text at all.
    const std::pair<int32_t, const char*> unemployment[] = {
        {7, "Unemployment: Very Low"}, {6, "Unemployment: Very Low"}, {5, "Unemployment: Low"},
        {4, "Unemployment: Low"}, {3, "Unemployment: Moderate"}, {2, "Unemployment: Moderate"},
        {1, "Unemployment: High"}, {0, "Unemployment: High"}, {-1, "Unemployment: Very High"},
        {-2, "Unemployment: Very High"}, {-3, nullptr}, {-5, nullptr},
    };
    for (const auto& [value, text] : unemployment) {
        if (text)
            EXPECT_STREQ(FixedInfoPanel::UnemploymentText(value), text) << value;
        else
            EXPECT_EQ(FixedInfoPanel::UnemploymentText(value), nullptr) << value;
    }
    // Unlike unemployment, inflation has no value here without a text: 9 still falls in the top
    // band.
    const std::pair<int32_t, const char*> inflation[] = {
        {-3, "Inflation: Very Low"}, {-2, "Inflation: Very Low"}, {-1, "Inflation: Low"}, {0, "Inflation: Low"},
        {1, "Inflation: Moderate"}, {2, "Inflation: Moderate"}, {3, "Inflation: High"}, {4, "Inflation: High"},
        {5, "Inflation: Very High"}, {9, "Inflation: Very High"},
    };
    for (const auto& [value, text] : inflation)
        EXPECT_STREQ(FixedInfoPanel::InflationText(value), text) << value;
}

TEST_F(FixedInfoPanelTest, AnUnemploymentBelowTheBandsKeepsTheOldText)
{
    game->Unemployment = 4;
    Enter();
    Panel().Refresh();
    EXPECT_EQ(Text(258), "Unemployment: Low");
    // For -5 UnemploymentText gives null, and the panel then leaves the control alone, so the text
    // for 4 stays.
    game->Unemployment = -5;
    Panel().Refresh();
    EXPECT_EQ(Text(258), "Unemployment: Low");
}

TEST_F(FixedInfoPanelTest, TheTitleFollowsTheViewAndNamesTheNationalMapWithoutOne)
{
    Enter();
    // Without a map there is no name to take the title from, which is the case the next
    // expectation is about.
    ASSERT_EQ(game->GetNationalMap(), nullptr);
    // The title is read after each switch without a call to Refresh, so the switch itself has to
    // bring it up to date.
    root->SwitchView(1, false);
    EXPECT_EQ(Text(257), "National Map");
    root->SwitchView(2, false);
    EXPECT_EQ(Text(257), "Organization Screen");
    root->SwitchView(5, false);
    EXPECT_EQ(Text(257), "Tactics Queue");
    // No city is loaded.
    root->SwitchView(0, false);
    EXPECT_EQ(Text(257), "***ERR***");
}

TEST_F(FixedInfoPanelTest, WithoutAValidOrganisationNothingChanges)
{
    Enter();
    Panel().Refresh();
    const std::string money = Text(420);
    // A refresh that went through would show 9 in place of the 500, so an unchanged text proves
    // that it stopped early.
    player->Resources_Money = 9;
    // The selector's choice (the movement, index 1) is no longer in the list.
    game->PoliticalOrgs.pop_back();
    Panel().Refresh();
    EXPECT_EQ(Text(420), money);
    // The movement goes back into the list, so the game is torn down with the organisations the
    // fixture gave it.
    game->PoliticalOrgs.push_back(player);
}

TEST_F(FixedInfoPanelTest, TheTooltipsAreTheOnesOfTheirControls)
{
    game->StartDate = sDate(1, 3, 2003);
    game->MaxDays = 31;
    Enter();
    for (int32_t id : {420, 421, 422}) {
        // Codes 18 and 19 both bring up a tooltip, and 20 hides it.
        Panel().OnCommand(Event(18, id));
        EXPECT_EQ(tooltip.shown, FixedInfoPanel::kMoneyTooltip) << id;
    }
    // The loop compares the text with the panel's own constant, so the opening words are checked
    // here against a literal too.
    EXPECT_EQ(tooltip.shown.substr(0, 40), "The left-hand number is the amount of mo");
    Panel().OnCommand(Event(19, 423));
    EXPECT_NE(tooltip.shown.find("carry them out!  If this display is red"), std::string::npos);
    Panel().OnCommand(Event(18, 433));
    EXPECT_EQ(tooltip.shown, "Start: 1 March 03   End: 1 April 03");
    Panel().OnCommand(Event(20, 433));
    EXPECT_TRUE(tooltip.hidden);
}

// The bar at each screen size the device dialog offers, with every field at
// its longest and a table of sums up to the widest an int holds: each text
// inside its own box and apart from the others, the coins and heads before
// the money and people beside, not under, them, and the money's line kept
// on the bar's middle.
class FixedInfoPanelSizeTest : public FixedInfoPanelTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    FixedInfoPanelSizeTest()
    {
        // The metrics are shared by the whole test program, so they are copied first and put back
        // in the destructor. The new size is set before the test enters, so the root is built at
        // that size.
        gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
        saved = *metrics;
        metrics->SetHeight(static_cast<float>(GetParam().second));
        metrics->SetWidth(static_cast<float>(GetParam().first));
        // The text shrinks below a height of 600 and never grows above it: 480 gives 0.8, while
        // 600 and 768 both give 1.
        metrics->textScale = std::min(1.0f, metrics->height / 600.0f);
    }
    ~FixedInfoPanelSizeTest() override
    {
        gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
        metrics->SetHeight(saved.height);
        metrics->SetWidth(saved.width);
        metrics->textScale = saved.textScale;
    }
    gbuiScreenMetrics saved;
};

TEST_P(FixedInfoPanelSizeTest, TheLongestTextsFitApartAndBesideTheirMarks)
{
    game->CurrentDate = sDate(22, 9, 2011);
    // -2 is the lowest value that still has a text, and that text is the longest of the bands. At
    // -3 the control would keep an old one.
    game->Unemployment = -2;
    game->Inflation = 5;
    Character* character = AddCharacter();
    Tactic* tactic = Queue(character, 0, 0);
    // Both tactics start at zero and get their sums from each row. Two are needed because one
    // amount cannot exceed INT32_MAX.
    Tactic* second = Queue(character, 0, 0);
    Enter();
    root->SwitchView(2, false);

    // The sums as the game shows them: five digits at the layout's own size,
    // seven (a deficit in parentheses) shrunk together to stay readable, and
    // the widest an int holds, sums of two tactics past it, shrunk further
    // but still clear of the people's mark and the screen's edge.
    struct Sums {
        int32_t money, allotted, secondAllotted, people;
        const char *moneyText, *allottedText, *peopleText;
        bool readable;
    };
    // In the last row two tactics of 2147483647 add up to 4294967294, which no longer fits 32
    // bits, so the panel has to sum in a wider type.
    const Sums table[] = {
        {99999, 99999, 0, 99999, "99999 (", "99999", "99999", true},
        {999999, 999999, 0, 999999, "999999 (", "999999", "999999", true},
        {9999999, 9999999, 0, 9999999, "9999999 (", "9999999", "9999999", true},
        {-999999, 9999999, 0, 9999999, "-999999 (", "9999999", "9999999", true},
        {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, "-2147483648 (", "4294967294", "2147483647", false},
    };
    // Zero means not measured yet. The first row fills it, so the five-digit row has to stay at
    // the top of the table.
    float fiveDigitLine = 0.0f;
    for (const Sums& sums : table) {
        SCOPED_TRACE(sums.moneyText);
        player->Resources_Money = sums.money;
        player->Resources_Manpower = sums.people;
        tactic->Allocated_Money = sums.allotted;
        second->Allocated_Money = sums.secondAllotted;
        Panel().Refresh();
        const std::pair<int32_t, const char*> longest[] = {
            {FixedInfoPanel::kDateId, "22 September 11"},  {FixedInfoPanel::kTitleId, "Organization Screen"},
            {FixedInfoPanel::kUnemploymentId, "Unemployment: Very High"},
            {FixedInfoPanel::kInflationId, "Inflation: Very High"},
            {FixedInfoPanel::kMoneyId, sums.moneyText}, {FixedInfoPanel::kAllottedId, sums.allottedText},
            {FixedInfoPanel::kCloseId, ")"}, {FixedInfoPanel::kPeopleId, sums.peopleText}};
        for (const auto& [id, text] : longest)
            EXPECT_EQ(Text(id), text) << id;

        // ShownTexts covers more than this bar, so only texts whose control is one of the eight
        // above are kept.
        std::vector<fakes::ShownText> bar;
        for (const fakes::ShownText& shown : fakes::ShownTexts()) {
            for (const auto& [id, text] : longest)
                if (shown.control == Control(FixedInfoPanel::kPaneNumber, id))
                    bar.push_back(shown);
        }
        // A text that is hidden or not drawn would be missing from the bar, and the layout check
        // could not fault it, so the number is checked first.
        ASSERT_EQ(bar.size(), std::size(longest));
        // Past seven digits the sums may shrink below a glance's size.
        std::vector<fakes::LayoutException> accepted;
        // Only the size fault is accepted, and only for the last row. Texts that overlap or leave
        // their boxes still fail there.
        if (!sums.readable)
            accepted.push_back({"small", "*", nullptr, "sums past seven digits shrink to stay clear"});
        const std::vector<std::string> faults = fakes::LayoutFaults(bar, accepted);
        EXPECT_TRUE(faults.empty()) << fakes::Joined(faults);

        // Each mark: its picture drawn inside its box, the box clear of every
        // text and just before its own number.
        const std::pair<int32_t, int32_t> marks[] = {{FixedInfoPanel::kMoneyMarkId, FixedInfoPanel::kMoneyId},
                                                     {FixedInfoPanel::kPeopleMarkId, FixedInfoPanel::kPeopleId}};
        for (const auto& [markId, numberId] : marks) {
            const gbuiBasicControl* mark = Control(FixedInfoPanel::kPaneNumber, markId);
            ASSERT_NE(mark, nullptr) << markId;
            ASSERT_TRUE(mark->m_pBackgroundGlyph) << markId;
            EXPECT_FALSE(mark->m_state & GBUI_STATE_HIDDEN) << markId;
            const fakes::LayoutBox box = fakes::layoutcheck::SizeBoxOf(*mark);
            float w = 0.0f, h = 0.0f;
            mark->m_pBackgroundGlyph->GetSize(w, h);
            // The glyph's size is in screen fractions and the box in pixels, so it is scaled up
            // before the two are compared.
            w *= gbuiScreenMetrics::Get()->width;
            h *= gbuiScreenMetrics::Get()->height;
            EXPECT_NEAR(w, box.right - box.left, 1.0f) << markId;
            EXPECT_NEAR(h, box.bottom - box.top, 1.0f) << markId;
            // At least 10 pixels at 640 x 480.
            EXPECT_GE(h, 10.0f) << markId;
            for (const fakes::ShownText& text : bar)
                EXPECT_FALSE(box.Overlaps(text.drawn, 0.5f)) << markId << " under \"" << text.text << "\"";
            // The pointer goes into bar, which is not changed after this, so it stays valid for
            // the rest of the row.
            const fakes::ShownText* number = nullptr;
            for (const fakes::ShownText& text : bar)
                if (text.control == Control(FixedInfoPanel::kPaneNumber, numberId))
                    number = &text;
            ASSERT_NE(number, nullptr) << numberId;
            // The number starts at or after the mark's right edge and less than 6 pixels from it,
            // so it sits beside the mark without touching it.
            EXPECT_GE(number->drawn.left, box.right) << markId;
            EXPECT_LT(number->drawn.left - box.right, 6.0f) << markId;
        }

        // The money's three texts on one line, each after the one before,
        // the shrunk ones around the line's middle as the bar's other texts.
        const fakes::ShownText* line[3] = {};
        const fakes::ShownText* date = nullptr;
        for (const fakes::ShownText& text : bar) {
            const int32_t id = text.control->GetId();
            // This relies on the ids of the money, the allotment and the closing parenthesis being
            // consecutive, so that the difference gives slot 0, 1 or 2.
            if (id >= FixedInfoPanel::kMoneyId && id <= FixedInfoPanel::kCloseId)
                line[id - FixedInfoPanel::kMoneyId] = &text;
            if (id == FixedInfoPanel::kDateId)
                date = &text;
        }
        // The pointers are used without a check from here on, so a missing text has to end the
        // test now.
        ASSERT_TRUE(line[0] && line[1] && line[2] && date);
        const float middle = (date->drawn.top + date->drawn.bottom) / 2.0f;
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                EXPECT_NEAR(line[i]->drawn.left, line[i - 1]->drawn.right, 1.5f) << i;
            // Comparing middles and not tops lets a shrunk line pass only if it shrank evenly from
            // above and below.
            EXPECT_NEAR((line[i]->drawn.top + line[i]->drawn.bottom) / 2.0f, middle, 1.0f) << i;
        }
        const float lineHeight = line[0]->drawn.bottom - line[0]->drawn.top;
        if (fiveDigitLine == 0.0f)
            fiveDigitLine = lineHeight;
        // Five digits keep the bar's size; only what does not fit shrinks.
        if (sums.money == 99999)
            EXPECT_NEAR(lineHeight, date->drawn.bottom - date->drawn.top, 0.5f);
        else
            EXPECT_LE(lineHeight, fiveDigitLine);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FixedInfoPanelSizeTest,
                         ::testing::Values(std::pair<int, int>{640, 480}, std::pair<int, int>{800, 600},
                                           std::pair<int, int>{1024, 768}),
                         [](const auto& info) {
                             // The suffix becomes part of the test's name, such as 640x480.
                             // GoogleTest takes only letters, digits and underscores there, so the
                             // sizes are joined with an x.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

TEST_F(FixedInfoPanelTest, TheMarksShowTheTooltipsOfTheirNumbers)
{
    Enter();
    // A mark has an id of its own, so the panel has to map it to the tooltip of the number beside
    // it, for both codes that show one.
    Panel().OnCommand(Event(18, FixedInfoPanel::kMoneyMarkId));
    EXPECT_EQ(tooltip.shown, FixedInfoPanel::kMoneyTooltip);
    Panel().OnCommand(Event(19, FixedInfoPanel::kPeopleMarkId));
    EXPECT_EQ(tooltip.shown, FixedInfoPanel::kPeopleTooltip);
    Panel().OnCommand(Event(20, FixedInfoPanel::kPeopleMarkId));
    EXPECT_TRUE(tooltip.hidden);
}
