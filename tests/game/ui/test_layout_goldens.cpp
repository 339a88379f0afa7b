// The screens whose texts were laid out anew, as drawn at 800 x 600 in the
// Sample game: the estimate's sections III and IV, the top bar over the city
// (also with seven-digit sums) and over the national map, the exit prompt
// and the demographics policies page, each against its golden image and a
// few pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Character.h"
#include "ExitPrompt.h"
#include "FixedInfoPanel.h"
#include "GameData.h"
#include "GameScreens.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "InfoScreen.h"
#include "LayoutCheck.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "ScenarioSelector.h"
#include "SE1B_DemographicsPages.h"
#include "Tactic.h"
#include "UiTestSupport.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScreenMetrics.h"
#include "gbuiStatic.h"
#include "tests/platform/GoldenImage.h"

namespace {

using fakes::HeadlessGame;

bool GoldenClick(HeadlessGame& game, const gbuiBasicControl* control)
{
    return game.ClickControl(control);
}

// A click on the shown control with that text.
bool GoldenClickText(HeadlessGame& game, const std::string& text)
{
    for (const fakes::ShownText& shown : fakes::ShownTexts())
        if (shown.text == text)
            return GoldenClick(game, shown.control);
    return false;
}

bool GoldenShot(HeadlessGame& game, platform::d3d9::RgbaImage* image)
{
    game.Frames(2);
    const std::filesystem::path shot = game.Folder() / "layout.png";
    return game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), image);
}

// Pixels of light text, in the box.
int GoldenLightPixels(const platform::d3d9::RgbaImage& image, int left, int top, int right, int bottom)
{
    int light = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
            light += image.pixels[at] > 150 && image.pixels[at + 1] > 150 && image.pixels[at + 2] > 100;
        }
    }
    return light;
}

// Pixels of the box with a channel above `above`.
int GoldenBrightPixels(const platform::d3d9::RgbaImage& image, int left, int top, int right, int bottom, int above)
{
    int ink = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
            ink += std::max({image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]}) > above;
        }
    }
    return ink;
}

// Pixels of any colour brighter than the dark ground, in the box.
int GoldenInkPixels(const platform::d3d9::RgbaImage& image, int left, int top, int right, int bottom)
{
    return GoldenBrightPixels(image, left, top, right, bottom, 60);
}

// A windowed game drawn on the GL device, past the splash screen.
HeadlessGame::Options GoldenGameOptions()
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    options.backend = platform::d3d9::Backend::OpenGL;
    return options;
}

// A new game of the sample, from the main menu to the game's own screen.
bool GoldenEnterGame(HeadlessGame& game)
{
    if (!game.Started() || !game.Click(MainMenuPane::kNewGame) || !game.Click(ScenarioSelectorPane::kStartId))
        return false;
    for (int i = 0; i < 5000 && !(InGameRoot::Get() && game.Screen() == InGameRoot::Get()); ++i) {
        if (!game.Frames(1))
            return false;
    }
    return InGameRoot::Get() != nullptr;
}

}  // namespace

TEST(LayoutGoldens, EstimateTopBarsAndExitPromptAsDrawn)
{
    HeadlessGame game(GoldenGameOptions());
    ASSERT_TRUE(GoldenEnterGame(game));
    platform::d3d9::RgbaImage image;

    ASSERT_TRUE(GoldenClickText(game, "III"));
    ASSERT_TRUE(GoldenShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("layout_estimate_section_three", image));
    // The keyboard starts at the first button, not at the read-only goals.
    const gbuiBasicControl* active = gbuiBasicControl::GetRoles().active;
    ASSERT_NE(active, nullptr);
    EXPECT_STREQ(active->GetText(), ">>");
    // The two lists' panels, the move button and the Vision's paper, greyed
    // as it is only shown here; the victory text wraps inside its panel,
    // nothing of it right of the panel.
    EXPECT_TRUE(ui_test::PixelNear(image, 200, 400, 51, 61, 77));
    EXPECT_TRUE(ui_test::PixelNear(image, 600, 500, 51, 61, 77));
    EXPECT_TRUE(ui_test::PixelNear(image, 395, 330, 40, 79, 113));
    EXPECT_TRUE(ui_test::PixelNear(image, 500, 150, 184, 182, 174));
    EXPECT_GT(GoldenLightPixels(image, 34, 128, 390, 246), 400);
    EXPECT_EQ(GoldenLightPixels(image, 392, 128, 406, 246), 0);

    ASSERT_TRUE(GoldenClickText(game, "IV"));
    ASSERT_TRUE(GoldenShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("layout_estimate_section_four", image));
    // "Delete phase" is drawn inside its button, disabled with the one
    // phase there is: its dim ink there, nothing light, none in the gap
    // before "Policy"; the objectives' panel and the policy field.
    EXPECT_GT(GoldenBrightPixels(image, 338, 128, 456, 152, 110), 60);
    EXPECT_EQ(GoldenLightPixels(image, 338, 128, 456, 152), 0);
    EXPECT_EQ(GoldenBrightPixels(image, 458, 128, 496, 152, 110), 0);
    EXPECT_TRUE(ui_test::PixelNear(image, 200, 450, 51, 61, 77));
    EXPECT_TRUE(ui_test::PixelNear(image, 600, 139, 242, 240, 230));

    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    gbuiBasicControl* close = host->GetPaneByNumber(49) ? host->GetPaneByNumber(49)->GetLayout().GetControlById(135)
                                                        : nullptr;
    ASSERT_TRUE(GoldenClick(game, close));
    ASSERT_TRUE(GoldenShot(game, &image));
    const platform::d3d9::RgbaImage cityBar = ui_test::Crop(image, 0, 0, 800, 28);
    EXPECT_TRUE(fakes::MatchesGolden("layout_top_bar_city", cityBar));
    // The bar's paper; the date and the place's name, with paper between
    // them; unemployment ends a word's space before inflation begins; the
    // coins and the heads before the money and the people, paper before
    // each.
    EXPECT_TRUE(ui_test::PixelNear(cityBar, 5, 20, 216, 206, 177));
    EXPECT_GT(ui_test::DarkPixels(cityBar, 6, 4, 98, 24), 40);
    EXPECT_GT(ui_test::DarkPixels(cityBar, 130, 4, 200, 24), 40);
    EXPECT_EQ(ui_test::DarkPixels(cityBar, 96, 2, 128, 26), 0);
    EXPECT_EQ(ui_test::DarkPixels(cityBar, 456, 2, 467, 26), 0);
    EXPECT_EQ(ui_test::DarkPixels(cityBar, 572, 2, 598, 26), 0);
    EXPECT_TRUE(ui_test::PixelNear(cityBar, 606, 16, 196, 142, 30));
    EXPECT_GT(ui_test::DarkPixels(cityBar, 616, 4, 700, 24), 40);
    EXPECT_TRUE(ui_test::PixelNear(cityBar, 727, 14, 40, 52, 78));
    EXPECT_GT(ui_test::DarkPixels(cityBar, 740, 4, 790, 24), 30);

    game.Post(WM_CLOSE, 0, 0);
    game.Frames(1);
    auto* screen = dynamic_cast<CommonScreen*>(game.Screen());
    auto* prompt = screen ? dynamic_cast<ExitPrompt*>(screen->GetExitPrompt()) : nullptr;
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(GoldenShot(game, &image));
    const platform::d3d9::RgbaImage box = ui_test::Crop(image, 204, 24, 596, 148);
    EXPECT_TRUE(fakes::MatchesGolden("layout_exit_prompt", box));
    // The three buttons' faces apart, each label inside its button: no
    // text in the gaps between them.
    EXPECT_TRUE(ui_test::PixelNear(box, 60, 72, 40, 79, 113));
    EXPECT_TRUE(ui_test::PixelNear(box, 200, 72, 40, 79, 113));
    EXPECT_GT(GoldenLightPixels(box, 124, 60, 306, 86), 150);
    EXPECT_EQ(GoldenLightPixels(box, 117, 56, 123, 92), 0);
    EXPECT_EQ(GoldenLightPixels(box, 309, 56, 315, 92), 0);
    ASSERT_TRUE(GoldenClick(game, prompt->GetControlById(ExitPrompt::kCancelId)));

    InGameRoot::Get()->SwitchView(InGameRoot::kNationalMapView, true);
    ASSERT_TRUE(GoldenShot(game, &image));
    const platform::d3d9::RgbaImage mapBar = ui_test::Crop(image, 0, 0, 800, 28);
    EXPECT_TRUE(fakes::MatchesGolden("layout_top_bar_map", mapBar));
    EXPECT_TRUE(ui_test::PixelNear(mapBar, 5, 20, 213, 205, 180));
    EXPECT_GT(ui_test::DarkPixels(mapBar, 130, 4, 200, 24), 40);
    EXPECT_EQ(ui_test::DarkPixels(mapBar, 96, 2, 128, 26), 0);
    EXPECT_TRUE(ui_test::PixelNear(mapBar, 606, 16, 196, 142, 30));
    EXPECT_TRUE(ui_test::PixelNear(mapBar, 727, 14, 40, 52, 78));

    // The information screen and its subject picker, whose second list is
    // wide enough for the longest group's name.
    InGameRoot::Get()->SwitchView(InfoScreenView::kViewIndex, true);
    ASSERT_TRUE(GoldenShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("layout_information_screen", image));
    // The date labels under the chart are light on the dark ground. With
    // no tactic assembled, Submit is drawn disabled: its letters dim.
    EXPECT_TRUE(ui_test::PixelNear(image, 40, 395, 29, 39, 58));
    EXPECT_TRUE(ui_test::PixelNear(image, 560, 510, 118, 139, 152));
    EXPECT_GT(GoldenLightPixels(image, 20, 386, 300, 404), 80);
    host->ShowPane(true, InfoScreen::kSubjectPickerPane);
    ASSERT_TRUE(GoldenShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("layout_subject_picker", image));
    // The two lists and Close; the names stay inside the second list.
    EXPECT_TRUE(ui_test::PixelNear(image, 200, 300, 17, 22, 34));
    EXPECT_TRUE(ui_test::PixelNear(image, 400, 300, 17, 22, 34));
    EXPECT_TRUE(ui_test::PixelNear(image, 400, 385, 40, 79, 113));
    EXPECT_GT(GoldenLightPixels(image, 346, 305, 640, 322), 100);
    EXPECT_EQ(GoldenLightPixels(image, 682, 88, 694, 362), 0);
}

// The demographics policies page lists more rows than its frame holds: the
// level marks of the rows scrolled out of sight are not drawn, so nothing
// shows below the frame, and scrolling brings them back with their rows.
TEST(LayoutGoldens, DemographicsPolicyMarksStayInsideTheirList)
{
    HeadlessGame game(GoldenGameOptions());
    ASSERT_TRUE(GoldenEnterGame(game));
    ASSERT_TRUE(GoldenClickText(game, "B. Demographics"));
    game.Frames(2);
    ASSERT_TRUE(GoldenClickText(game, "National Renewal Council"));
    game.Frames(2);
    ASSERT_TRUE(GoldenClickText(game, "Policies"));
    game.Frames(2);
    auto* page = dynamic_cast<SE1B_DemographicsPage*>(
        InGameRoot::Get()->GetPaneHost()->GetPaneByNumber(SE1B_Demographics_Policies::kPaneNumber));
    ASSERT_NE(page, nullptr);
    gbuiScrollableListOfStrings* list = page->GetAttributeList();
    ASSERT_NE(list, nullptr);
    const int32_t rows = list->GetStringCount();
    ASSERT_GT(rows, 30);
    // The first policy's mark is drawn, the last one's is clipped away.
    auto markHidden = [&](int32_t row) {
        gbuiStatic* item = list->GetItem(row);
        return item && item->m_pForegroundGlyph && item->m_pForegroundGlyph->m_clipRect.IsClippedAway();
    };
    EXPECT_FALSE(markHidden(2));
    EXPECT_TRUE(markHidden(rows - 1));

    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(GoldenShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("layout_estimate_policies", image));
    // Marks in the list; below the page's frame only the dark ground.
    EXPECT_TRUE(ui_test::PixelNear(image, 717, 217, 220, 190, 60));
    EXPECT_EQ(GoldenInkPixels(image, 700, 566, 740, 600), 0);
    // The list's scroll bar: its light thumb at the top, the track below.
    EXPECT_TRUE(ui_test::PixelNear(image, 768, 260, 102, 128, 158));
    EXPECT_TRUE(ui_test::PixelNear(image, 768, 420, 15, 20, 33));

    // Scrolled to its end, the last rows and their marks come into the list.
    float listX = 0.0f, listY = 0.0f, z = 0.0f, lastY = 0.0f;
    list->GetScreenPosition(listX, listY, z);
    gbuiStatic* last = list->GetItem(rows - 1);
    last->GetScreenPosition(listX, lastY, z);
    // The list is placed in shares of the screen, its rows in pixels.
    const float screenHeight = gbuiScreenMetrics::Get()->height;
    auto pixels = [&](const gbuiBasicControl* c, float v) {
        return (c->m_flags & GBUI_CTRL_SCALED) ? v * screenHeight : v;
    };
    const float scroll = lastY + pixels(last, last->m_h) - (listY + pixels(list, list->m_h));
    list->SetScrollPosition(0.0f, (list->m_flags & GBUI_CTRL_SCALED) ? scroll / screenHeight : scroll, true, true);
    game.Frames(2);
    EXPECT_FALSE(markHidden(rows - 1));
    EXPECT_TRUE(markHidden(2));
    ASSERT_TRUE(GoldenShot(game, &image));
    EXPECT_EQ(GoldenInkPixels(image, 700, 566, 740, 600), 0);
}

// Seven-digit sums, the allotted one in parentheses: the money's line shrinks
// together, clear of the heads, and the people stay inside the screen.
TEST(LayoutGoldens, TheTopBarShrinksSevenDigitSumsClearOfTheHeads)
{
    HeadlessGame game(GoldenGameOptions());
    ASSERT_TRUE(GoldenEnterGame(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GamePane* estimate = host->GetPaneByNumber(49);
    ASSERT_NE(estimate, nullptr);
    ASSERT_TRUE(GoldenClick(game, estimate->GetLayout().GetControlById(135)));
    GameData* data = GameData::GetCurrent();
    PoliticalOrg* player = data->ActiveAlliance;
    ASSERT_NE(player, nullptr);
    Character* member = nullptr;
    for (Character* character : data->Characters)
        if (character && character->Allegiance == player && !member)
            member = character;
    ASSERT_NE(member, nullptr);
    player->Resources_Money = 9999999;
    player->Resources_Manpower = 9999999;
    auto* tactic = new Tactic();
    tactic->Allocated_Money = 8888888;
    tactic->Allocated_Manpower = 0;
    member->TacticQueue.push_back(tactic);
    auto* bar = dynamic_cast<FixedInfoPanel*>(host->GetPaneByNumber(FixedInfoPanel::kPaneNumber));
    ASSERT_NE(bar, nullptr);
    bar->Refresh();
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(GoldenShot(game, &image));
    // The queue is the game's own; the character frees it.
    member->TacticQueue.pop_back();
    delete tactic;
    const platform::d3d9::RgbaImage cityBar = ui_test::Crop(image, 0, 0, 800, 28);
    EXPECT_TRUE(fakes::MatchesGolden("layout_top_bar_seven_digits", cityBar));
    // The coins, then the money's ink up to the closing parenthesis, paper
    // before the heads; the people's ink ends inside the screen.
    EXPECT_TRUE(ui_test::PixelNear(cityBar, 606, 16, 196, 142, 30));
    EXPECT_GT(ui_test::DarkPixels(cityBar, 616, 4, 716, 24), 120);
    EXPECT_EQ(ui_test::DarkPixels(cityBar, 718, 2, 722, 26), 0);
    EXPECT_TRUE(ui_test::PixelNear(cityBar, 727, 14, 40, 52, 78));
    EXPECT_GT(ui_test::DarkPixels(cityBar, 740, 4, 797, 24), 60);
    EXPECT_EQ(ui_test::DarkPixels(cityBar, 798, 2, 800, 26), 0);
}
