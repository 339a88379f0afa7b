// The strategic estimate's text areas filled with more than a line, at the
// three display sizes: every line wraps inside its box, clear of the scroll
// bar beside it, under the layout check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "LayoutCheck.h"
#include "MainMenuScreen.h"
#include "ScenarioSelector.h"
#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"
#include "gbuiScrollableMultilineEditBox.h"

namespace {

using fakes::HeadlessGame;

HeadlessGame::Options EstimateTextsOptions(int width, int height)
{
    HeadlessGame::Options options;
    options.settings = fakes::FullScreenSettings(width, height);
    return options;
}

// A paragraph as a player writes one: words of every length, no line
// breaks, a few lines in the narrowest area (longer ones scroll).
const char* const kEstimateParagraph =
    "Hold the capital's squares through the winter, keep the dockworkers' and teachers' unions "
    "on our side, and win over the junior officers.";

void EstimateTextAreas(const gbuiBasicControl& control, std::vector<gbuiScrollableMultilineEditBox*>& out)
{
    if (control.m_state & GBUI_STATE_HIDDEN)
        return;
    if (auto* area = dynamic_cast<gbuiScrollableMultilineEditBox*>(const_cast<gbuiBasicControl*>(&control)))
        out.push_back(area);
    auto& list = const_cast<gbuiList<gbuiBasicControl>&>(control.m_children);
    std::vector<const gbuiBasicControl*> children;
    list.PushCursor();
    for (gbuiBasicControl* c = list.First(); c; c = list.Next())
        children.push_back(c);
    list.PopCursor();
    for (const gbuiBasicControl* c : children)
        EstimateTextAreas(*c, out);
}

// Every shown text area given the paragraph; how many there were.
int FillEstimateTextAreas()
{
    std::vector<gbuiScrollableMultilineEditBox*> areas;
    auto& roots = gbuiLib::Get()->m_rootControls;
    std::vector<const gbuiBasicControl*> order;
    roots.PushCursor();
    for (gbuiBasicControl* c = roots.First(); c; c = roots.Next())
        order.push_back(c);
    roots.PopCursor();
    for (const gbuiBasicControl* root : order)
        EstimateTextAreas(*root, areas);
    for (gbuiScrollableMultilineEditBox* area : areas)
        area->SetText(kEstimateParagraph);
    return static_cast<int>(areas.size());
}

bool EstimateClickText(HeadlessGame& game, const std::string& text)
{
    for (const fakes::ShownText& shown : fakes::ShownTexts()) {
        if (shown.text != text)
            continue;
        game.ClickControl(shown.control);
        game.Frames(2);
        return true;
    }
    return false;
}

// The page buttons of the section shown: "A. ...", "B. ..." and so on.
std::vector<std::string> EstimatePageCaptions()
{
    std::vector<std::string> captions;
    for (const fakes::ShownText& shown : fakes::ShownTexts()) {
        const std::string& text = shown.text;
        if (text.size() > 3 && text[0] >= 'A' && text[0] <= 'F' && text.compare(1, 2, ". ") == 0)
            captions.push_back(text);
    }
    return captions;
}

void WalkEstimateTexts(int width, int height)
{
    HeadlessGame game(EstimateTextsOptions(width, height));
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(gbuiScreenMetrics::Get()->width, static_cast<float>(width));
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    for (int i = 0; i < 5000 && !(InGameRoot::Get() && game.Screen() == InGameRoot::Get()); ++i)
        ASSERT_TRUE(game.Frames(1));
    std::vector<std::string> faults;
    int filled = 0;
    for (const char* section : {"II", "III", "IV"}) {
        ASSERT_TRUE(EstimateClickText(game, section)) << section;
        for (const std::string& page : EstimatePageCaptions()) {
            ASSERT_TRUE(EstimateClickText(game, page)) << page;
            filled += FillEstimateTextAreas();
            game.Frames(2);
            for (const std::string& fault : fakes::LayoutFaults(fakes::ShownTexts(), {}))
                faults.push_back(std::string(section) + " " + page + ": " + fault);
        }
    }
    // The goals and vision, strengths and weaknesses, assumptions, costs
    // and benefits, the victory page's vision and the phases' notes.
    EXPECT_GE(filled, 12);
    EXPECT_TRUE(faults.empty()) << faults.size() << " findings at " << width << "x" << height << "\n"
                                << fakes::Joined(faults);
}

}  // namespace

TEST(LayoutCheck, EstimateTextAreasFilledAt640x480) { WalkEstimateTexts(640, 480); }
TEST(LayoutCheck, EstimateTextAreasFilledAt800x600) { WalkEstimateTexts(800, 600); }
TEST(LayoutCheck, EstimateTextAreasFilledAt1024x768) { WalkEstimateTexts(1024, 768); }
