// The strategic estimate's section control and view in a running in-game
// root: the tabs of each section, the page each pair shows, the walk of
// Previous and Next, the tab backgrounds by caption width and the way back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlaceholderPane.h"
#include "SEControlLayout.h"
#include "StrategicEstimateView.h"
#include "tests/game/ui/hud/HudGame.h"

namespace {

// Stands in for the manifesto page: keeps what it is handed.
class EstimateManifestoProbe : public PlaceholderPane {
public:
    // The host builds the pane, so this pointer is how a test gets at it.
    explicit EstimateManifestoProbe(const PaneTableEntry& entry) : PlaceholderPane(entry) { s_last = this; }
    // Cleared with the pane, so that no test reads a pane that is gone.
    ~EstimateManifestoProbe() override { s_last = nullptr; }
    bool OnCommand(const gbuiEvent& event) override
    {
        // Packs both numbers into one: code 25 from control 150 is kept as 25150. Ids below 1000
        // keep the two parts apart.
        events.push_back(event.m_code * 1000 + event.m_controlId);
        return true;
    }
    std::vector<int32_t> events;
    static EstimateManifestoProbe* s_last;
};
EstimateManifestoProbe* EstimateManifestoProbe::s_last = nullptr;

GamePane* MakeManifestoProbe(const PaneTableEntry& entry) { return new EstimateManifestoProbe(entry); }

// Runs the section control inside a live root and reads back what it shows. A section and a tab
// form a pair, and the pair decides the page shown, the captions and states of the tabs, and
// whether Previous and Next are enabled. Tests reach a pair by a press, as the player does, or
// directly with ShowSection. Tabs() folds the whole row of tabs into one string, so a single
// comparison covers captions, enabling and selection.
class EstimateControlTest : public HudGameTest {
protected:
    void SetUp() override
    {
        // The maker has to be in place before Enter, which brings up the panes; set later, the
        // probe would not be the one built.
        PaneHostScreen::SetPaneMaker(62, MakeManifestoProbe);
        Enter();
    }
    // The maker is set on the class and not on one host, so it would carry over into later tests.
    void TearDown() override { PaneHostScreen::SetPaneMaker(62, nullptr); }
    SEControlLayout& Estimate()
    {
        // Casting to a reference throws if the pane is of another type, so no caller has to test
        // for null.
        return dynamic_cast<SEControlLayout&>(*Host().GetPaneByNumber(SEControlLayout::kPaneNumber));
    }
    // Hands back what OnCommand returns, which the test of Close needs.
    bool Press(int32_t id) { return Estimate().OnCommand(Event(1, id)); }
    // Per tab: caption, then '+' enabled or '-', then '*' when selected.
    std::string Tabs()
    {
        // Each tab ends in '|', also an empty one: no caption and disabled gives "-|". The string
        // therefore has the same number of parts in each section.
        std::string out;
        for (int32_t i = 0; i < SEControlLayout::kTabCount; ++i) {
            gbuiBasicControl* tab = Estimate().GetTabButton(i);
            out += std::string(tab->GetText()) + ((tab->m_state & GBUI_STATE_DISABLED) ? "-" : "+") +
                   ((tab->m_state & GBUI_STATE_SELECTED) ? "*" : "") + "|";
        }
        return out;
    }
    bool Disabled(int32_t id) { return Control(49, id)->m_state & GBUI_STATE_DISABLED; }
    bool Selected(int32_t id) { return Control(49, id)->m_state & GBUI_STATE_SELECTED; }
};

}  // namespace

TEST_F(EstimateControlTest, TheFirstPageIsTheBackgroundWithPreviousDisabled)
{
    // A new game opens on the estimate, which is never the current view.
    EXPECT_NE(GetStrategicEstimateView(), nullptr);
    EXPECT_EQ(root->GetCurrentViewIndex(), -1);
    // This is where Close would lead from a new game.
    EXPECT_EQ(root->GetPreviousView(), InGameRoot::kCityView);
    EXPECT_TRUE(Host().IsPaneShown(49));
    for (int32_t number : {1, 2, 3, 5, 27})
        EXPECT_FALSE(Host().IsPaneShown(number)) << number;
    EXPECT_TRUE(Host().IsPaneShown(50));
    EXPECT_EQ(Estimate().GetPageName(), "Background");
    // Geographic and Societal are views of the demographics page, so they are listed here but
    // disabled.
    EXPECT_EQ(Tabs(), "A. Background+*|B. Demographics+|Geographic-|Societal-|-|-|");
    EXPECT_TRUE(Selected(124));
    EXPECT_TRUE(Disabled(SEControlLayout::kPreviousId));
    EXPECT_FALSE(Disabled(SEControlLayout::kNextId));
}

TEST_F(EstimateControlTest, TheDemographicsTabsSelectTheirView)
{
    Estimate().ShowSection(0, 0);
    // The tab buttons count up from 128, so 129 is tab 1 and 130 is tab 2.
    Press(129);
    EXPECT_TRUE(Host().IsPaneShown(51));
    EXPECT_FALSE(Host().IsPaneShown(50));
    EXPECT_EQ(Estimate().GetPageName(), "Demographics... Societal");
    // Demographics opens on its societal view, so two tabs are selected at once: the page and the
    // view.
    EXPECT_EQ(Tabs(), "A. Background+|B. Demographics+*|Geographic+|Societal+*|-|-|");
    Press(130);
    EXPECT_EQ(Estimate().GetPageName(), "Demographics... Geographical");
    EXPECT_EQ(Tabs(), "A. Background+|B. Demographics+*|Geographic+*|Societal+|-|-|");
}

TEST_F(EstimateControlTest, EachSectionHasItsTabsAndPages)
{
    // The first section comes last, since its page is already showing at the start and pressing it
    // proves something only after another section.
    const struct {
        int32_t button;
        int32_t page;
        const char* tabs;
    } cases[] = {
        {125, 58,
         "A. Goals/Vision+*|B. Pillars of Support+|C. Strengths & Weaknesses+|D. Assumptions & Constraints+|"
         "E. Movement Manifesto+|F. Courses of Action+|"},
        {126, 64, "A. Victory Conditions+*|-|-|-|-|-|"},
        {127, 65, "A. Phases & Objectives+*|-|-|-|-|-|"},
        {124, 50, "A. Background+*|B. Demographics+|Geographic-|Societal-|-|-|"},
    };
    for (const auto& c : cases) {
        Press(c.button);
        EXPECT_TRUE(Host().IsPaneShown(c.page)) << c.button;
        EXPECT_EQ(Tabs(), c.tabs);
        // Compared for equality, so the other three buttons must have lost their selection.
        for (int32_t id = 124; id <= 127; ++id)
            EXPECT_EQ(Selected(id), id == c.button) << id;
    }
    // The section's tooltip names its pages.
    Estimate().OnCommand(Event(18, 126));
    EXPECT_EQ(tooltip.shown, "Victory Conditions");
    Estimate().OnCommand(Event(20, 126));
    EXPECT_TRUE(tooltip.hidden);
}

TEST_F(EstimateControlTest, PreviousAndNextWalkThePages)
{
    // The last page of the section, so Next must cross into section 2.
    Estimate().ShowSection(1, 5);
    Press(SEControlLayout::kNextId);
    EXPECT_EQ(Estimate().GetSection(), 2);
    EXPECT_TRUE(Host().IsPaneShown(64));
    Press(SEControlLayout::kNextId);
    EXPECT_EQ(Estimate().GetSection(), 3);
    EXPECT_TRUE(Disabled(SEControlLayout::kNextId));
    // Pressed although it is disabled: the walk stops at the end and does not start over.
    Press(SEControlLayout::kNextId);
    EXPECT_EQ(Estimate().GetSection(), 3);
    Estimate().ShowSection(1, 0);
    // Going back enters the section before at its last stop, which is tab 2 and not tab 3.
    Press(SEControlLayout::kPreviousId);
    EXPECT_EQ(Estimate().GetSection(), 0);
    EXPECT_EQ(Estimate().GetTab(), 2);
    // (I, 3) stands where (I, 1) does.
    Estimate().ShowSection(0, 3);
    // The stops of this section are 0, 1 and 2. From tab 3, which counts as 1, Next gives 2 and
    // Previous below gives 0.
    Press(SEControlLayout::kNextId);
    EXPECT_EQ(Estimate().GetTab(), 2);
    Estimate().ShowSection(0, 3);
    Press(SEControlLayout::kPreviousId);
    EXPECT_EQ(Estimate().GetTab(), 0);
    // A pair without a page shows none and selects no tab, and the walk
    // does not start from it.
    Estimate().ShowSection(2, 3);
    EXPECT_EQ(Tabs(), "A. Victory Conditions+|-|-|-|-|-|");
    Press(SEControlLayout::kNextId);
    // The tab stays at 3: Next has left the pair as it was.
    EXPECT_EQ(Estimate().GetTab(), 3);
}

TEST_F(EstimateControlTest, TheManifestoTabRefillsItsPage)
{
    Estimate().ShowSection(1, 0);
    // The page exists before it is first shown, and up to here it must not have been sent
    // anything.
    ASSERT_NE(EstimateManifestoProbe::s_last, nullptr);
    EXPECT_TRUE(EstimateManifestoProbe::s_last->events.empty());
    Press(132);
    EXPECT_TRUE(Host().IsPaneShown(62));
    // Exactly one event, code 25 from control 150, as if a choice on the page had changed.
    EXPECT_EQ(EstimateManifestoProbe::s_last->events, std::vector<int32_t>{25150});
}

TEST_F(EstimateControlTest, TabsTakeTheirCaptionsWidthAndABackgroundByIt)
{
    Estimate().ShowSection(1, 0);
    SEControlLayout& estimate = Estimate();
    gbuiBasicControl* shortTab = estimate.GetTabButton(0);
    gbuiBasicControl* longTab = estimate.GetTabButton(3);
    // Tab 0 has a short caption and tab 3 a long one in this section.
    EXPECT_GT(longTab->m_w, shortTab->m_w);
    EXPECT_GT(shortTab->m_w, 0.0f);
    EXPECT_EQ(longTab->GetStyle(), estimate.GetLayout().FindStyleById(SEControlLayout::kWidestStyle));
    // This section has one caption, so tab 5 is empty.
    Estimate().ShowSection(2, 0);
    // An empty caption is the narrowest.
    EXPECT_EQ(estimate.GetTabButton(5)->GetStyle(), estimate.GetLayout().FindStyleById(SEControlLayout::kNarrowStyle));
    EXPECT_EQ(estimate.GetTabButton(5)->m_w, 0.0f);
    // Its picture would show an empty tab: it is hidden, the captioned one
    // shown.
    EXPECT_TRUE(estimate.GetTabButton(5)->m_state & GBUI_STATE_HIDDEN);
    EXPECT_FALSE(estimate.GetTabButton(0)->m_state & GBUI_STATE_HIDDEN);
    // Back where tab 5 has a caption: hiding must be undone, or the tab would be lost after one
    // visit to section 2.
    Estimate().ShowSection(1, 0);
    EXPECT_FALSE(estimate.GetTabButton(5)->m_state & GBUI_STATE_HIDDEN);
}

TEST_F(EstimateControlTest, EveryPairShowsItsPageAndButtons)
{
    // Per pair: the page shown, the tabs (caption, + enabled or -, * when
    // selected), and Previous and Next enabled.
    const struct {
        // Tabs 1 and 3 of section 0 give the same row, as both stand for the societal view.
        // Previous is off for the first pair and Next for the last.
        int32_t section, tab, page;
        const char* tabs;
        bool previous, next;
    } cases[] = {
        {0, 0, 50, "A. Background+*|B. Demographics+|Geographic-|Societal-|-|-|", false, true},
        {0, 1, 51, "A. Background+|B. Demographics+*|Geographic+|Societal+*|-|-|", true, true},
        {0, 2, 51, "A. Background+|B. Demographics+*|Geographic+*|Societal+|-|-|", true, true},
        {0, 3, 51, "A. Background+|B. Demographics+*|Geographic+|Societal+*|-|-|", true, true},
        {1, 0, 58, "A. Goals/Vision+*|B. Pillars of Support+|C. Strengths & Weaknesses+|D. Assumptions & Constraints+|E. Movement Manifesto+|F. Courses of Action+|", true, true},
        {1, 1, 59, "A. Goals/Vision+|B. Pillars of Support+*|C. Strengths & Weaknesses+|D. Assumptions & Constraints+|E. Movement Manifesto+|F. Courses of Action+|", true, true},
        {1, 2, 60, "A. Goals/Vision+|B. Pillars of Support+|C. Strengths & Weaknesses+*|D. Assumptions & Constraints+|E. Movement Manifesto+|F. Courses of Action+|", true, true},
        {1, 3, 61, "A. Goals/Vision+|B. Pillars of Support+|C. Strengths & Weaknesses+|D. Assumptions & Constraints+*|E. Movement Manifesto+|F. Courses of Action+|", true, true},
        {1, 4, 62, "A. Goals/Vision+|B. Pillars of Support+|C. Strengths & Weaknesses+|D. Assumptions & Constraints+|E. Movement Manifesto+*|F. Courses of Action+|", true, true},
        {1, 5, 63, "A. Goals/Vision+|B. Pillars of Support+|C. Strengths & Weaknesses+|D. Assumptions & Constraints+|E. Movement Manifesto+|F. Courses of Action+*|", true, true},
        {2, 0, 64, "A. Victory Conditions+*|-|-|-|-|-|", true, true},
        {3, 0, 65, "A. Phases & Objectives+*|-|-|-|-|-|", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.section) + "," + std::to_string(c.tab));
        Estimate().ShowSection(c.section, c.tab);
        // Goes through the whole range, so the page of the pair before must be gone, and numbers
        // that belong to no pair, such as 52, stay hidden.
        for (int32_t page = 50; page <= 65; ++page)
            EXPECT_EQ(Host().IsPaneShown(page), page == c.page) << page;
        EXPECT_EQ(Tabs(), c.tabs);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(Selected(124 + i), i == c.section);
        EXPECT_EQ(!Disabled(SEControlLayout::kPreviousId), c.previous);
        EXPECT_EQ(!Disabled(SEControlLayout::kNextId), c.next);
    }
}

TEST_F(EstimateControlTest, TabsAndStepsActOnAPressOnly)
{
    Estimate().ShowSection(0, 0);
    // Hovering over a tab, Next or Close changes nothing.
    for (int32_t code : {18, 19, 20, 25}) {
        for (int32_t id : {int32_t{129}, int32_t{130}, int32_t{SEControlLayout::kNextId}, int32_t{SEControlLayout::kPreviousId}}) {
            // Ignored, yet reported as handled.
            EXPECT_TRUE(Estimate().OnCommand(Event(code, id)));
            EXPECT_EQ(Estimate().GetSection(), 0);
            EXPECT_EQ(Estimate().GetTab(), 0);
        }
    }
    // Makes view 2 the one to go back to, so a Close that acted on the hover would change the
    // index from -1 to 2.
    root->SwitchView(2, false);
    root->SwitchView(InGameRoot::kEstimateView, false);
    EXPECT_TRUE(Estimate().OnCommand(Event(18, SEControlLayout::kCloseId)));
    EXPECT_EQ(root->GetCurrentViewIndex(), -1);
}

TEST_F(EstimateControlTest, TheViewShowsTheLastPageAgain)
{
    Estimate().ShowSection(1, 3);
    // Another view takes the estimate's panes away.
    root->SwitchView(2, false);
    // Hides the estimate while another view is up. The pair (1, 3) must be remembered by the
    // control itself.
    Host().ShowEstimate(false);
    root->SwitchView(InGameRoot::kEstimateView, false);
    EXPECT_TRUE(Host().IsPaneShown(49));
    // Pane 61 is the page of (1, 3).
    EXPECT_TRUE(Host().IsPaneShown(61));
    EXPECT_EQ(Estimate().GetPageName(), "Assumptions");
    EXPECT_TRUE(tooltip.hidden);
    EXPECT_EQ(root->GetCurrentViewIndex(), -1);
}

TEST_F(EstimateControlTest, WidthThresholdsChooseTheTabBackground)
{
    // Just below and at each threshold, in the tab's own units.
    const struct {
        // A threshold belongs to the wider style: 0.0824 is still narrow and 0.0825 is already
        // medium.
        float width;
        int32_t style;
    } cases[] = {
        {0.0824f, SEControlLayout::kNarrowStyle},  {0.0825f, SEControlLayout::kMediumStyle},
        {0.1187f, SEControlLayout::kMediumStyle},  {0.11875f, SEControlLayout::kWideStyle},
        {0.1562f, SEControlLayout::kWideStyle},    {0.15625f, SEControlLayout::kWidestStyle},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SEControlLayout::TabStyleForWidth(c.width), c.style) << c.width;
}

TEST_F(EstimateControlTest, CloseGoesBackToTheViewBefore)
{
    // Visits view 2 first, so that the way back is known.
    root->SwitchView(2, false);
    root->SwitchView(InGameRoot::kEstimateView, false);
    Estimate().ShowSection(0, 0);
    // Close returns false, unlike the presses and hovers that report the event as handled.
    EXPECT_FALSE(Press(SEControlLayout::kCloseId));
    EXPECT_EQ(root->GetCurrentViewIndex(), 2);
}
