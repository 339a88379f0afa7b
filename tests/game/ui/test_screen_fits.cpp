// Screens that keep their texts whole and apart: a text too long for its
// place ends at a word with "..." and shows whole under the pointer,
// captions name what their lists hold, empty screens say why they are
// empty, and nothing is drawn where it hides a text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Character.h"
#include "DatePrompt.h"
#include "GameData.h"
#include "GameScreens.h"
#include "Group.h"
#include "HallOfFameScreen.h"
#include "HeadlessGame.h"
#include "InGameMenu.h"
#include "InGameRoot.h"
#include "InfoScreen.h"
#include "LayoutCheck.h"
#include "LoadSavedGameScreen.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "SE1B_DemographicsPages.h"
#include "ScenarioSelector.h"
#include "Tactic.h"
#include "TacticAssembly.h"
#include "TacticsQueue.h"
#include "TooltipLayer.h"
#include "UiTestSupport.h"
#include "gbuiBasicControl.h"
#include "gbuiComboBox.h"

namespace {

using fakes::HeadlessGame;

HeadlessGame::Options FitsOptions(int width, int height)
{
    HeadlessGame::Options options;
    options.settings = fakes::FullScreenSettings(width, height);
    options.backend = platform::d3d9::Backend::OpenGL;
    return options;
}

bool FitsEnterGame(HeadlessGame& game)
{
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

gbuiBasicControl* FitsPaneControl(int32_t pane, int32_t id)
{
    PaneHostScreen* host = InGameRoot::Get() ? InGameRoot::Get()->GetPaneHost() : nullptr;
    GamePane* p = host ? host->GetPaneByNumber(pane) : nullptr;
    return p ? p->GetLayout().GetControlById(id) : nullptr;
}

// The shown text that starts with `start` (of control `id` when it is not
// -1), if any.
std::optional<fakes::ShownText> FitsText(const std::string& start, int32_t id = -1)
{
    for (const fakes::ShownText& t : fakes::ShownTexts())
        if (t.text.rfind(start, 0) == 0 && (id < 0 || t.control->GetId() == id))
            return t;
    return std::nullopt;
}

bool FitsClickText(HeadlessGame& game, const std::string& text)
{
    for (const fakes::ShownText& shown : fakes::ShownTexts()) {
        if (shown.text == text && game.ClickControl(shown.control)) {
            game.Frames(2);
            return true;
        }
    }
    return false;
}

// The tooltip shown with the pointer on the middle of the text.
std::string FitsTooltipUnder(HeadlessGame& game, const fakes::ShownText& text)
{
    const float x = (text.seen.left + text.seen.right) / 2.0f, y = (text.seen.top + text.seen.bottom) / 2.0f;
    game.Post(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(uint16_t(x)), WORD(uint16_t(y))));
    game.Advance(1.5);
    game.Post(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(uint16_t(x + 1.0f)), WORD(uint16_t(y))));
    game.Frames(2);
    TooltipLayer* tips = GetPaneTooltipLayer();
    gbuiBasicControl* tip = tips ? tips->GetTooltipControl() : nullptr;
    return tips && !tips->IsHidden() && tip && tip->GetText() ? tip->GetText() : "";
}

// The layout check's findings about texts starting with `start`.
std::vector<std::string> FitsFaults(const std::string& start)
{
    std::vector<std::string> found;
    for (const std::string& fault : fakes::LayoutFaults(fakes::ShownTexts(), {}))
        if (fault.find("\"" + start) != std::string::npos)
            found.push_back(fault);
    return found;
}

Character* FitsPlayerCharacter(GameData& data)
{
    for (Character* c : data.Characters)
        if (c && c->Allegiance == data.ActiveAlliance)
            return c;
    return nullptr;
}

const char* const kLongCourse = "Win the State Broadcasting staff over to the movement";

}  // namespace

// The chosen course of action, longer than the list's row, ends at a word
// with "..." and keeps its " (Chosen)" mark; the pointer on it shows it
// whole. A course that fits is left as it is.
TEST(ScreenFits, TheChosenCourseEndsAtAWordAndKeepsItsMark)
{
    HeadlessGame game(FitsOptions(800, 600));
    ASSERT_TRUE(FitsEnterGame(game));
    GameData* data = GameData::GetCurrent();
    data->CoursesOfAction.push_back(CourseOfAction{kLongCourse, "", ""});
    data->CoursesOfAction.push_back(CourseOfAction{"Strike", "", ""});
    data->ChosenCourseOfAction = 0;
    ASSERT_TRUE(FitsClickText(game, "II"));
    ASSERT_TRUE(FitsClickText(game, "F. Courses of Action"));
    std::optional<fakes::ShownText> chosen = FitsText("Win the");
    ASSERT_TRUE(chosen.has_value());
    const std::string whole = std::string(kLongCourse) + " (Chosen)";
    EXPECT_NE(chosen->text, whole);
    EXPECT_NE(chosen->text.find("... (Chosen)"), std::string::npos) << chosen->text;
    EXPECT_EQ(chosen->whole, whole);
    EXPECT_TRUE(FitsFaults("Win the").empty()) << fakes::Joined(FitsFaults("Win the"));
    std::optional<fakes::ShownText> plain = FitsText("Strike");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->text, "Strike");
    EXPECT_EQ(plain->whole, "");
    EXPECT_EQ(FitsTooltipUnder(game, *FitsText("Win the")), whole);
}

// A save named longer than the load list's row ends with "..." there and
// the pointer on it shows the name whole.
TEST(ScreenFits, ALongSaveNameShowsWholeUnderThePointer)
{
    HeadlessGame game(FitsOptions(800, 600));
    ASSERT_TRUE(FitsEnterGame(game));
    const std::string name = "Gamma march over the bridges of the old capital at dawn";
    ASSERT_TRUE(game.App().SaveGame(name + ".sav"));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    host->ShowPane(true, LayoutPopupMenu::kPaneNumber);
    ASSERT_TRUE(game.ClickControl(FitsPaneControl(LayoutPopupMenu::kPaneNumber, LayoutPopupMenu::kLoadId)));
    ASSERT_TRUE(
        game.ClickControl(FitsPaneControl(LayoutLoadGamePrompt::kPaneNumber, LayoutLoadGamePrompt::kYesId)));
    ASSERT_TRUE(ui_test::FramesUntil(game, 500, [&] { return game.CurrentPane<LoadSavedGamePane>() != nullptr; }));
    game.Frames(2);
    std::optional<fakes::ShownText> row = FitsText("Gamma");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->text.compare(row->text.size() - 3, 3, "..."), 0) << row->text;
    EXPECT_EQ(FitsTooltipUnder(game, *row), name);
}

// The list caption of the region-like panes names what the list holds.
TEST(ScreenFits, EachRegionPaneCaptionsItsList)
{
    HeadlessGame game(FitsOptions(800, 600));
    ASSERT_TRUE(FitsEnterGame(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    const std::pair<const char*, const char*> cases[] = {
        {"Capital Province", "Cities and Features"}, {"Vellamar", "Neighborhoods"}, {"Old Quarter", "Buildings"}};
    for (const auto& [subject, caption] : cases) {
        host->ShowSubjectByName(subject);
        game.Frames(2);
        std::optional<fakes::ShownText> shown = FitsText("", 517);
        ASSERT_TRUE(shown.has_value()) << subject;
        EXPECT_EQ(shown->text, caption) << subject;
    }
}

// The group pane's leader stands clear of the support column at each size;
// a name too long for its room ends at a word, whole under the pointer, and
// its click still opens the character. The pillar mark tells what it means.
TEST(ScreenFits, TheGroupPaneKeepsItsLeaderClearAndTellsThePillarMark)
{
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(width));
        HeadlessGame game(FitsOptions(width, height));
        ASSERT_TRUE(FitsEnterGame(game));
        GameData* data = GameData::GetCurrent();
        Group* army = data->FindGroup("Kestrian Armed Forces");
        ASSERT_NE(army, nullptr);
        army->IsPillarOfSupport = true;
        PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
        host->ShowSubjectByName("Kestrian Armed Forces");
        game.Frames(2);
        std::optional<fakes::ShownText> leader = FitsText("Mattias Ostrov");
        std::optional<fakes::ShownText> column = FitsText("Regime Support:");
        ASSERT_TRUE(leader.has_value());
        ASSERT_TRUE(column.has_value());
        EXPECT_GE(column->drawn.left - leader->drawn.right, 8.0f * static_cast<float>(height) / 600.0f)
            << leader->drawn.Text() << " " << column->drawn.Text();
        if (width != 800)
            continue;
        std::optional<fakes::ShownText> mark = FitsText("P", 694);
        ASSERT_TRUE(mark.has_value());
        EXPECT_EQ(FitsTooltipUnder(game, *mark),
                  "You have designated this Group as a Pillar of Support in the Strategic Estimate");
        // A leader with a name longer than the room.
        const std::string name = "Mattias Ostrov Kaldenberg of the Northern Highlands";
        army->Leader->Name = name;
        host->ShowSubjectByName("Vellamar");
        host->ShowSubjectByName("Kestrian Armed Forces");
        game.Frames(2);
        leader = FitsText("Mattias", 215);
        ASSERT_TRUE(leader.has_value());
        EXPECT_EQ(leader->text.compare(leader->text.size() - 3, 3, "..."), 0) << leader->text;
        EXPECT_EQ(leader->whole, name);
        EXPECT_LT(leader->drawn.right, FitsText("Regime Support:")->drawn.left);
        EXPECT_EQ(FitsTooltipUnder(game, *FitsText("Mattias", 215)), name);
        ASSERT_TRUE(game.ClickControl(FitsText("Mattias", 215)->control));
        game.Frames(2);
        EXPECT_TRUE(FitsText(name, 186).has_value());
    }
}

// The date picker's month rows hold their letters' tails.
TEST(ScreenFits, TheDatePickersRowsHoldTheirLetters)
{
    HeadlessGame game(FitsOptions(800, 600));
    ASSERT_TRUE(FitsEnterGame(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    host->ShowPane(true, LayoutPopupDatePrompt::kPaneNumber);
    auto* prompt = dynamic_cast<LayoutPopupDatePrompt*>(host->GetPaneByNumber(LayoutPopupDatePrompt::kPaneNumber));
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(game.ClickControl(prompt->m_pkMonth->GetOpenButton()));
    game.Frames(2);
    ASSERT_TRUE(prompt->m_pkMonth->IsListOpen());
    for (const char* month : {"Jan", "Feb", "May", "Jun", "Jul"}) {
        std::optional<fakes::ShownText> row = FitsText(month);
        ASSERT_TRUE(row.has_value()) << month;
        EXPECT_FALSE(row->cut) << month;
        EXPECT_TRUE(row->box.Contains(row->drawn, 0.5f)) << month << " " << row->drawn.Text() << " in "
                                                         << row->box.Text();
    }
}

// An empty hall of fame says it has no entries.
TEST(ScreenFits, AnEmptyHallOfFameSaysSo)
{
    HeadlessGame game(FitsOptions(800, 600));
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.Click(MainMenuPane::kHallOfFame));
    game.Frames(2);
    ASSERT_NE(game.CurrentPane<HallOfFamePane>(), nullptr);
    EXPECT_TRUE(game.CurrentPane<HallOfFamePane>()->GetEntries().empty());
    std::optional<fakes::ShownText> line = FitsText("There are no entries");
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->text, "There are no entries in the Hall of Fame yet.");
}

// The information screen before a group is chosen says to choose one; the
// chosen group's name replaces it. A queued tactic without a target reads
// its name alone, one with a target names it after a dash.
TEST(ScreenFits, TheInformationScreenAsksForAGroupAndTheQueueHangsNoDash)
{
    HeadlessGame game(FitsOptions(800, 600));
    ASSERT_TRUE(FitsEnterGame(game));
    InGameRoot::Get()->SwitchView(InfoScreenView::kViewIndex, true);
    game.Frames(2);
    std::optional<fakes::ShownText> header = FitsText("", InfoScreen::kSubjectNameId);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->text, "Choose a group to chart");
    GameData* data = GameData::GetCurrent();
    InfoScreenView::Get()->ShowSubject(data->FindGroup("Kestrian Armed Forces"));
    game.Frames(2);
    ASSERT_TRUE(FitsText("", InfoScreen::kSubjectNameId).has_value());
    EXPECT_EQ(FitsText("", InfoScreen::kSubjectNameId)->text, "Kestrian Armed Forces");

    Character* actor = FitsPlayerCharacter(*data);
    ASSERT_NE(actor, nullptr);
    Tactic* t = data->CreateTacticByDisplayName("Publish Website");
    ASSERT_NE(t, nullptr);
    t->my_SourceCharacter = actor;
    EXPECT_EQ(TacticsQueue::FormatTactic(*t).find(" - "), std::string::npos) << TacticsQueue::FormatTactic(*t);
    EXPECT_EQ(TacticsQueue::FormatTactic(*t).rfind("Publish Website", 0), 0u);
    t->TargetGroup = data->FindGroup("Kestrian Armed Forces");
    EXPECT_NE(TacticsQueue::FormatTactic(*t).find(" - Kestrian Armed Forces \n"), std::string::npos);
    delete t;
}

// With no target chosen the strip draws no target frame: the corner behind
// the actor prompt is the strip's own colour.
TEST(ScreenFits, TheStripDrawsNoTargetFrameWithoutATarget)
{
    HeadlessGame game(FitsOptions(800, 600));
    ASSERT_TRUE(FitsEnterGame(game));
    ASSERT_TRUE(game.ClickControl(FitsPaneControl(49, 135)));
    game.Frames(2);
    gbuiBasicControl* frame = FitsPaneControl(TacticAssembly::kPaneNumber, TacticAssembly::kTargetFrameId);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsHiddenInTree());
    std::optional<fakes::ShownText> prompt = FitsText("Choose who acts");
    ASSERT_TRUE(prompt.has_value());
    const platform::d3d9::RgbaImage image = ui_test::Shot(game);
    ASSERT_EQ(image.width, 800u);
    // Left of the prompt and below it, against the strip between its texts.
    const int x = static_cast<int>(prompt->drawn.left) - 8, y = static_cast<int>(prompt->drawn.bottom) + 8;
    const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x + 100)) * 4;
    ASSERT_LT(at + 2, image.pixels.size());
    EXPECT_TRUE(ui_test::PixelNear(image, x, y, image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], 6));
    EXPECT_TRUE(ui_test::PixelNear(image, x, static_cast<int>(prompt->drawn.top) + 2, image.pixels[at],
                                   image.pixels[at + 1], image.pixels[at + 2], 6));
}

// The cultural attitudes page's legend is no wider than the tree above it.
TEST(ScreenFits, TheAttitudesLegendIsAsWideAsItsTree)
{
    HeadlessGame game(FitsOptions(800, 600));
    ASSERT_TRUE(FitsEnterGame(game));
    ASSERT_TRUE(FitsClickText(game, "B. Demographics"));
    ASSERT_TRUE(FitsClickText(game, "Mattias Ostrov"));
    ASSERT_TRUE(FitsClickText(game, "Cultural Attitudes"));
    using SE1B = SE1B_Demographics_Cultural_Attitudes;
    gbuiBasicControl* legend = FitsPaneControl(SE1B::kPaneNumber, SE1B::kLegendId);
    gbuiBasicControl* holder = FitsPaneControl(SE1B::kPaneNumber, SE1B::kTreeHolderId);
    ASSERT_NE(legend, nullptr);
    ASSERT_NE(holder, nullptr);
    ASSERT_FALSE(legend->IsHiddenInTree());
    const fakes::LayoutBox legendBox = fakes::layoutcheck::SizeBoxOf(*legend);
    const fakes::LayoutBox treeBox = fakes::layoutcheck::SizeBoxOf(*holder);
    EXPECT_LE(legendBox.right, treeBox.right + 0.5f) << legendBox.Text() << " " << treeBox.Text();
    EXPECT_GE(legendBox.left, treeBox.left - 0.5f);
}
