// The information panes' name lists, the information screen's legend, the
// notice after a submission, the loading quote, the survey button, the
// estimate's and selectors' words, the city's turning and tooltips that go
// with what their control opens, played by pointer
// positions on the shipped Sample at 800 x 600, headless: each case checks
// the state reached and a few pixels of what is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "CCity.h"
#include "CCityCamera.h"
#include "CVectorMap.h"
#include "CityCSIP.h"
#include "CityRegistry.h"
#include "GameData.h"
#include "HeadlessGame.h"
#include "PlayScript.h"
#include "InGameRoot.h"
#include "InteractiveMapFeature.h"
#include "LoadingHold.h"
#include "LoadingScreen.h"
#include "MainMenuScreen.h"
#include "MessageOverlay.h"
#include "NationalMapScreen.h"
#include "PaneHost.h"
#include "SE4B_PhasesAndObjectives.h"
#include "SavedHeaderList.h"
#include "TacticSelectorLayout.h"
#include "ScenarioSelector.h"
#include "TacticAssembly.h"
#include "TooltipLayer.h"
#include "UiTestSupport.h"
#include "gbuiBasicControl.h"
#include "gbuiScreenMetrics.h"
#include "platform/d3d9/PngFile.h"

// Named, not anonymous: a unity batch joins this file to the other
// play-through tests.
namespace play_panes {

using fakes::HeadlessGame;
using fakes::Rgb;

// Where things are on the 800 x 600 screens of the shipped layouts.
struct At {
    int x, y;
};
constexpr At kEstimateClose{755, 44}, kNationalMap{663, 541}, kInfoScreen{745, 541};
constexpr At kCapitalProvince{470, 360};
// Rows of the region-like panes' name list: first, second, third.
constexpr At kRow1{500, 91}, kRow2{500, 112};
constexpr At kChooseGroup{416, 50}, kFirstGroup{430, 97}, kGroupsClose{400, 385};
constexpr At kPaneClose{603, 367};
constexpr At kSectionI{13, 44}, kSectionIV{107, 44}, kDemographicsB{530, 44}, kFirstEntry{150, 161}, kGeneral{50, 396};

// The Sample started from the main menu; the estimate it opens on is left
// open unless `closeEstimate`.
bool EnterSample(HeadlessGame& game, bool closeEstimate = true)
{
    if (!(game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
          ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); })))
        return false;
    game.Frames(30);
    if (closeEstimate) {
        game.ClickAt(kEstimateClose.x, kEstimateClose.y);
        game.Frames(30);
    }
    return true;
}

using fakes::DrawnGameOptions;

void Click(HeadlessGame& game, At at, int frames = 20)
{
    game.ClickAt(at.x, at.y);
    game.Frames(frames);
}

// In the tactic strip: the first character acts, then the tactic selector
// open on Distribute Literature (its OK not pressed).
constexpr At kSelectorOk{655, 502};
void ChooseActorAndTactic(HeadlessGame& game)
{
    Click(game, At{230, 518});
    Click(game, At{300, 95});
    Click(game, At{577, 502});
    Click(game, At{370, 518});
    Click(game, At{107, 184});
    Click(game, At{219, 204});
}

// Actor, Distribute Literature, University Hill: the tactic is ready to
// survey and submit.
void BuildReadyTactic(HeadlessGame& game)
{
    ChooseActorAndTactic(game);
    Click(game, kSelectorOk);
    Click(game, At{500, 518});
    Click(game, At{218, 304});
    Click(game, kSelectorOk);
}

bool Shown(int32_t pane) { return InGameRoot::Get()->GetPaneHost()->IsPaneShown(pane); }

using ui_test::Shot;

Rgb PixelAt(const platform::d3d9::RgbaImage& image, int x, int y)
{
    return fakes::PixelOf(image, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

// The relative luminance of an sRGB colour, 0 to 1.
double Luminance(Rgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The contrast ratio (1 to 21) of the most distant pixels of a box: the
// ink and the ground of the text in it.
double BoxContrast(const platform::d3d9::RgbaImage& image, int left, int top, int right, int bottom)
{
    double low = 1.0, high = 0.0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const double l = Luminance(PixelAt(image, x, y));
            low = std::min(low, l);
            high = std::max(high, l);
        }
    }
    return (high + 0.05) / (low + 0.05);
}

// How many pixels of the box have all three channels within `tolerance`
// of each other and above `above`: a blank light square.
int GreyPixels(const platform::d3d9::RgbaImage& image, int left, int top, int right, int bottom, int above)
{
    int n = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const Rgb c = PixelAt(image, x, y);
            n += c.r > above && std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12;
        }
    }
    return n;
}

// The pointer rests at the point until the tooltip shows; its text, or ""
// when none showed within the wait.
std::string RestForTooltip(HeadlessGame& game, At at)
{
    auto where = [](int x, int y) { return MAKELPARAM(WORD(uint16_t(x)), WORD(uint16_t(y))); };
    game.Post(WM_MOUSEMOVE, 0, where(at.x, at.y));
    game.Frames(2);
    game.Post(WM_MOUSEMOVE, 0, where(at.x + 1, at.y));
    TooltipLayer* tooltip = GetPaneTooltipLayer();
    const bool shown = tooltip && ui_test::FramesUntil(game, 300, [&] { return !tooltip->IsHidden(); });
    const char* text = shown && tooltip->GetTooltipControl() ? tooltip->GetTooltipControl()->GetText() : nullptr;
    return text ? text : "";
}

// The tooltip's box on the screen, pixels.
struct Box {
    int left, top, right, bottom;
};
Box TooltipBox()
{
    const gbuiBasicControl* box = GetPaneTooltipLayer()->GetTooltipControl();
    float x = 0.0f, y = 0.0f, z = 0.0f;
    box->GetScreenPosition(x, y, z);
    return {static_cast<int>(x + box->m_hotspot.left) + 1, static_cast<int>(y + box->m_hotspot.top) + 1,
            static_cast<int>(x + box->m_hotspot.right) - 1, static_cast<int>(y + box->m_hotspot.bottom) - 1};
}

// The point of the national map where the city's name shows its tooltip
// and a click opens its pane (left of its mark: right of it and above
// goes down into the city).
At CityOnTheMap(const std::string& name)
{
    GameView* view = InGameRoot::Get()->GetViewAt(InGameRoot::kNationalMapView);
    auto* map = view ? dynamic_cast<NationalMapPane*>(view->GetPane(1)) : nullptr;
    const GameData* data = GameData::GetCurrent();
    if (!map || !map->GetMap() || !data)
        return {-1, -1};
    const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    for (const InteractiveMapFeature* f : map->GetMap()->m_features)
        if (data->GetMapObjectName(f->m_name) == name)
            return {static_cast<int>((f->m_point.x - 4.0f) * metrics->width / 800.0f),
                    static_cast<int>((f->m_point.y + 4.0f) * metrics->height / 600.0f)};
    return {-1, -1};
}

// The tooltip shown at rest on the point goes when a click there opens the
// pane, the pointer left where it was: gone in the state and from the
// picture.
void ExpectTooltipGoesWithItsPane(HeadlessGame& game, const std::string& name, At at, int32_t pane)
{
    SCOPED_TRACE(name);
    ASSERT_EQ(RestForTooltip(game, at), name);
    const Box box = TooltipBox();
    // The tooltip's dark box, then what lies under it.
    const Rgb ground{36, 37, 44};
    const int area = (box.right - box.left) * (box.bottom - box.top);
    EXPECT_GT(fakes::PixelsNear(Shot(game), box.left, box.top, box.right, box.bottom, ground, 12), area / 2);
    game.ClickAt(at.x, at.y);
    EXPECT_TRUE(ui_test::FramesUntil(game, 60, [&] { return Shown(pane); }));
    game.Frames(30);
    EXPECT_TRUE(GetPaneTooltipLayer()->IsHidden());
    EXPECT_LT(fakes::PixelsNear(Shot(game), box.left, box.top, box.right, box.bottom, ground, 12), area / 10);
}

// A region's city, the city's neighbourhood and the neighbourhood's
// building each open their own pane from the list; the building's group
// too.
TEST(PlayPanes, EveryNameInAPaneListOpensItsPane)
{
    HeadlessGame game(DrawnGameOptions());
    ASSERT_TRUE(EnterSample(game));
    Click(game, kNationalMap);
    // Each click, the pane it shows and the pane it hides (0 for none).
    const struct {
        At at;
        int32_t shows, hides;
        const char* what;
    } steps[] = {
        {kCapitalProvince, 11, 0, "the region on the map"},
        {kRow2, 10, 11, "Vellamar Airfield, a map feature of the region"},
        {kPaneClose, 0, 10, "Close"},
        {kCapitalProvince, 11, 0, "the region again"},
        {kRow1, 13, 11, "Vellamar, its city"},
        {kRow2, 12, 13, "Old Quarter, a neighbourhood of the city"},
        {kRow1, 10, 12, "Merchants' Exchange, a building of the neighbourhood"},
        {At{520, 115}, 8, 10, "the first group present in the building"},
    };
    for (const auto& step : steps) {
        Click(game, step.at);
        if (step.shows)
            ASSERT_TRUE(Shown(step.shows)) << step.what;
        if (step.hides)
            EXPECT_FALSE(Shown(step.hides)) << step.what;
        if (step.shows == 12) {
            // The title reads "Old Quarter" in light letters on the pane's blue.
            const platform::d3d9::RgbaImage neighbourhood = Shot(game);
            EXPECT_GT(BoxContrast(neighbourhood, 136, 28, 240, 48), 4.5);
        }
    }
}

// A double click on a neighbourhood opens it: the second click, landing on
// the neighbourhood's own list, does not go on to a building.
TEST(PlayPanes, ADoubleClickedNameOpensThatNameOnly)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterSample(game));
    Click(game, kNationalMap);
    Click(game, kCapitalProvince);
    Click(game, kRow1);
    ASSERT_TRUE(Shown(13));
    game.ClickAt(kRow2.x, kRow2.y);
    game.ClickAt(kRow2.x, kRow2.y);
    game.Frames(20);
    EXPECT_TRUE(Shown(12));
    EXPECT_FALSE(Shown(10));
    // Later, a single click opens the building as before.
    game.Advance(1.0);
    Click(game, kRow1);
    EXPECT_TRUE(Shown(10));
}

// The legend's entries read on their own light paper, each alliance icon
// shows the alliance's picture, and the fading notice of a submission sits
// on a dark band over the map.
TEST(PlayPanes, TheLegendAndTheNoticeRead)
{
    HeadlessGame game(DrawnGameOptions());
    ASSERT_TRUE(EnterSample(game));
    Click(game, kInfoScreen);
    Click(game, kChooseGroup);
    Click(game, kFirstGroup);
    Click(game, kGroupsClose);
    const platform::d3d9::RgbaImage info = Shot(game);
    // "Fear" in red and "Enthusiasm" in green, then the two alliances, in
    // their lines' colours on light paper (teal at two thirds reaches 2.7
    // even on white).
    EXPECT_GT(BoxContrast(info, 346, 135, 470, 148), 2.5);
    EXPECT_GT(BoxContrast(info, 346, 150, 470, 163), 2.5);
    EXPECT_GT(BoxContrast(info, 346, 165, 470, 178), 2.5);
    EXPECT_GT(BoxContrast(info, 346, 194, 470, 207), 2.5);
    // The icons beside the alliances' entries are not blank squares.
    EXPECT_LT(GreyPixels(info, 478, 163, 500, 184, 200), 100);
    EXPECT_LT(GreyPixels(info, 478, 192, 500, 213, 200), 100);
    // The legend's paper is light.
    EXPECT_GT(Luminance(PixelAt(info, 490, 300)), 0.6);

    Click(game, kNationalMap);
    auto* overlay =
        dynamic_cast<MessageOverlay*>(InGameRoot::Get()->GetPaneHost()->GetPaneByNumber(MessageOverlay::kPaneNumber));
    ASSERT_NE(overlay, nullptr);
    overlay->SetMessage("Tactic:  Distribute Literature submitted");
    const platform::d3d9::RgbaImage notice = Shot(game);
    // Over the salmon province the band is dark and the red stands out.
    EXPECT_LT(Luminance(PixelAt(notice, 600, 296)), 0.1);
    EXPECT_GT(BoxContrast(notice, 330, 276, 480, 296), 3.0);
}

// The plan's page IV sends the player to the tab by its name; an alliance's
// people and money figures carry their marks.
TEST(PlayPanes, TheEstimateNamesItsTabsAndMarksItsFigures)
{
    HeadlessGame game(DrawnGameOptions());
    ASSERT_TRUE(EnterSample(game, false));
    Click(game, kSectionIV);
    GamePane* phases = InGameRoot::Get()->GetPaneHost()->GetPaneByNumber(65);
    ASSERT_NE(phases, nullptr);
    gbuiBasicControl* course = phases->GetLayout().GetControlById(SE4B_PhasesAndObjectives::kCourseId);
    ASSERT_NE(course, nullptr);
    EXPECT_STREQ(course->GetText(), "To choose a course of action, please switch to the Courses of Action tab (II F).");

    Click(game, kSectionI);
    Click(game, kDemographicsB);
    Click(game, kFirstEntry);
    Click(game, kGeneral);
    ASSERT_TRUE(Shown(53));
    const platform::d3d9::RgbaImage page = Shot(game);
    // The people and the coins before "690" and "2190": ink left of the
    // figures, on the list's dark ground.
    int marks = 0;
    for (int y = 398; y < 432; ++y) {
        for (int x = 370; x < 390; ++x)
            marks += Luminance(PixelAt(page, x, y)) > 0.25;
    }
    EXPECT_GT(marks, 10);
    // Resting on the level row explains what its colour tells.
    EXPECT_EQ(RestForTooltip(game, At{450, 316}).rfind("How long the Alliance", 0), 0u);
}

// The loading screen's first quote reads from the start, dark on the light
// page, not faint while it would fade in.
TEST(PlayPanes, TheLoadingQuoteReadsAtOnce)
{
    HeadlessGame game(DrawnGameOptions());
    ASSERT_TRUE(game.Started() && game.Click(MainMenuPane::kNewGame));
    // The quotes' clock counts on from an earlier load of this process: this
    // load starts it afresh, as the first load of a run does.
    RestartLoadingQuoteTimer();
    {
        // The load held at its first city: the screen as it is while it lasts.
        fakes::LoadingHoldScope hold;
        ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
        ASSERT_TRUE(hold.WaitUntilHeld());
        game.Frames(3);
        auto* pane = game.CurrentPane<LoadingScreenPane>();
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->GetFadeState(), 0);
        const platform::d3d9::RgbaImage loading = Shot(game);
        EXPECT_GT(BoxContrast(loading, 150, 178, 560, 200), 7.0);
    }
    // The load runs to its end: its thread leaves nothing behind.
    EXPECT_TRUE(
        ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
}

// The survey button shows a bubble: grey with a question mark until a
// tactic is ready, then the colour of the alliance's verdict.
TEST(PlayPanes, TheSurveyButtonShowsItsVerdict)
{
    HeadlessGame game(DrawnGameOptions());
    ASSERT_TRUE(EnterSample(game));
    // The button under Clear: the grey bubble, no verdict's colour yet.
    const platform::d3d9::RgbaImage before = Shot(game);
    EXPECT_LT(fakes::PixelsNear(before, 550, 556, 590, 592, Rgb{60, 160, 80}, 30), 20);
    EXPECT_LT(fakes::PixelsNear(before, 550, 556, 590, 592, Rgb{200, 60, 50}, 30), 20);
    BuildReadyTactic(game);
    // A verdict's bubble, green, amber or red (the members' views draw on
    // the game's dice).
    const platform::d3d9::RgbaImage after = Shot(game);
    int verdict = 0;
    for (Rgb colour : {Rgb{60, 160, 80}, Rgb{215, 160, 40}, Rgb{200, 60, 50}})
        verdict += fakes::PixelsNear(after, 550, 556, 590, 592, colour, 30);
    EXPECT_GT(verdict, 150);
}

constexpr At kSurveyButton{570, 574}, kSurveyClose{495, 451};

// A tooltip goes when what its control opens shows: the survey of a built
// tactic, the city's pane from its name on the national map. The pointer
// stays where it was clicked.
TEST(PlayPanes, ATooltipGoesWhenItsControlOpensAPane)
{
    HeadlessGame game(DrawnGameOptions());
    ASSERT_TRUE(EnterSample(game));
    BuildReadyTactic(game);
    ExpectTooltipGoesWithItsPane(game, "Survey Tactic", kSurveyButton, TacticAssembly::kSurveyPane);
    Click(game, kSurveyClose);
    ASSERT_FALSE(Shown(TacticAssembly::kSurveyPane));
    Click(game, kNationalMap);
    const At city = CityOnTheMap("Vellamar");
    ASSERT_GE(city.x, 0);
    ExpectTooltipGoesWithItsPane(game, "Vellamar", city, CityCSIP::kPaneNumber);
}

// The tactic selector counts one day of agreement as "1 day"; a saved game
// in the load list shows "Difficulty: " and its level.
TEST(PlayPanes, DaysAndDifficultyReadAsWords)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterSample(game));
    // The first character acts; the tactic selector on Distribute Literature.
    ChooseActorAndTactic(game);
    GamePane* selector = InGameRoot::Get()->GetPaneHost()->GetPaneByNumber(TacticSelectorLayout::kPaneNumber);
    ASSERT_NE(selector, nullptr);
    const std::string days = selector->GetLayout().GetControlById(TacticSelectorLayout::kPersuasionId)->GetText();
    EXPECT_EQ(days, "- We need 1 day to agree on this tactic.");
    Click(game, kSelectorOk);

    // Menu, Quit to Main Menu, save first under a typed name, then Load.
    Click(game, At{651, 574});
    Click(game, At{400, 188});
    Click(game, At{300, 97});
    Click(game, At{400, 75}, 5);
    game.Type("words");
    Click(game, At{475, 329}, 60);
    Click(game, At{400, 275}, 60);
    gbuiBasicControl* difficulty = game.Control(SavedHeaderListPane::kDifficultyId);
    ASSERT_NE(difficulty, nullptr);
    EXPECT_STREQ(difficulty->GetText(), "Difficulty: Normal");
}

// Both buttons held at (x0, y), the mouse moved `distance` pixels right in
// `steps` moves of a frame each, both released: the city camera's turn.
float Drag(HeadlessGame& game, int x0, int y, int distance, int steps)
{
    CCityCamera* camera = GetCurrentCity()->GetCamera();
    const float before = camera->GetHeading();
    auto at = [](int px, int py) { return MAKELPARAM(WORD(uint16_t(px)), WORD(uint16_t(py))); };
    game.Post(WM_MOUSEMOVE, 0, at(x0, y));
    game.Frames(2);
    game.Post(WM_LBUTTONDOWN, MK_LBUTTON, at(x0, y));
    game.Frames(1);
    game.Post(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, at(x0, y));
    game.Frames(3);
    for (int i = 1; i <= steps; ++i) {
        game.Post(WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, at(x0 + distance * i / steps, y));
        game.Frames(1);
    }
    game.Frames(2);
    game.Post(WM_RBUTTONUP, MK_LBUTTON, at(x0 + distance, y));
    game.Post(WM_LBUTTONUP, 0, at(x0 + distance, y));
    game.Frames(5);
    return camera->GetHeading() - before;
}

// The city turns by the distance the mouse moved with both buttons held,
// however many moves carry it.
TEST(PlayPanes, TheCityTurnsByTheDistanceMoved)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterSample(game));
    ASSERT_NE(GetCurrentCity(), nullptr);
    const float few = Drag(game, 300, 300, 140, 8);
    const float many = Drag(game, 300, 300, 140, 80);
    EXPECT_NEAR(few, 1.4f, 0.01f);
    EXPECT_NEAR(many, few, 0.01f);
    // Twice the distance, twice the turn.
    EXPECT_NEAR(Drag(game, 200, 300, 280, 40), 2.0f * few, 0.02f);
}

}  // namespace play_panes
