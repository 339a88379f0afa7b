// The organisation screen in a running Sample game on a copy of the shipped
// data: a column's box opens its alliance, the display and category pop-up
// applies its choice, the information screen's subject picker sets its
// chart's subject, the screen and its pop-up as drawn, and a figure's hover
// ring ending when the figure's pane opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Character.h"
#include "CharacterCSIP.h"
#include "GameData.h"
#include "Group.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "InfoScreen.h"
#include "MainMenuScreen.h"
#include "OrgCharacterIcon.h"
#include "OrgFilterChooser.h"
#include "OrgScreen.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "ScenarioSelector.h"
#include "UiTestSupport.h"
#include "gbuiButton.h"
#include "gbuiPanel.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiStatic.h"
#include "tests/platform/GoldenImage.h"

namespace {

using fakes::HeadlessGame;

HeadlessGame::Options OrgGameOptions()
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    options.backend = platform::d3d9::Backend::OpenGL;
    return options;
}

bool EnterOrgSample(HeadlessGame& game)
{
    if (!game.Started() || !game.Click(MainMenuPane::kNewGame) || !game.Click(ScenarioSelectorPane::kStartId))
        return false;
    for (int i = 0; i < 5000; ++i) {
        if (InGameRoot::Get() && game.Screen() == InGameRoot::Get())
            return true;
        if (!game.Frames(1))
            return false;
    }
    return false;
}

// A click at a point of the control, in pixels from its top left corner.
void ClickOrgControl(HeadlessGame& game, gbuiBasicControl* control, float dx, float dy)
{
    ASSERT_NE(control, nullptr);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    control->GetScreenPosition(x, y, z);
    game.ClickAt(static_cast<int32_t>(x + control->m_hotspot.left + dx),
                 static_cast<int32_t>(y + control->m_hotspot.top + dy));
}

// Clicks the row of a pop-up's list with that text and lets the pane handle
// the event.
void ChooseOrgRow(HeadlessGame& game, GamePane& pane, int32_t listId, const std::string& text)
{
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(pane.GetLayout().GetControlById(listId));
    ASSERT_NE(list, nullptr);
    for (int32_t i = 0; i < list->GetStringCount(); ++i) {
        if (list->GetString(i) == text) {
            ClickOrgControl(game, list->GetItem(i), 10.0f, 5.0f);
            game.Frames(2);
            return;
        }
    }
    FAIL() << text;
}

bool OrgShot(HeadlessGame& game, platform::d3d9::RgbaImage* image)
{
    game.Frames(2);
    const std::filesystem::path shot = game.Folder() / "org.png";
    return game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), image);
}

GroupBox* OrgBoxNamed(LayoutOrgScreen& screen, const std::string& name)
{
    for (const auto& box : screen.GetGroupBoxes())
        if (box->group && box->group->Name == name)
            return box.get();
    return nullptr;
}

// The ink of a group box's name as drawn: the rows and the rightmost column
// of the name's colour right of the icon, inside the box's frame. False
// when no ink is found.
bool OrgNameInk(const platform::d3d9::RgbaImage& image, const gbuiBasicControl* button, int* top, int* bottom,
                int* right)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    button->GetScreenPosition(x, y, z);
    const int left = static_cast<int>(x + button->m_hotspot.left);
    const int upper = static_cast<int>(y + button->m_hotspot.top);
    *top = -1;
    *bottom = -1;
    *right = -1;
    for (int py = upper + 2; py < upper + 27; ++py) {
        for (int px = left + 32; px < left + 84; ++px) {
            const size_t at = (static_cast<size_t>(py) * image.width + static_cast<size_t>(px)) * 4;
            if (at + 2 >= image.pixels.size())
                return false;
            const int r = image.pixels[at], g = image.pixels[at + 1], b = image.pixels[at + 2];
            if (b > 100 && r < 90 && g < 110) {
                if (*top < 0)
                    *top = py - upper;
                *bottom = py - upper;
                *right = std::max(*right, px - left);
            }
        }
    }
    return *top >= 0;
}

}  // namespace

TEST(OrgGame, TheScreenAndItsPopupsInTheSample)
{
    HeadlessGame game(OrgGameOptions());
    ASSERT_TRUE(EnterOrgSample(game));
    InGameRoot* root = InGameRoot::Get();
    PaneHostScreen* host = root->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    root->SwitchView(OrgScreenView::kViewIndex, false);
    game.Frames(2);
    OrgScreenView* view = OrgScreenView::Get();
    ASSERT_NE(view, nullptr);
    LayoutOrgScreen* screen = view->pane;
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetAllianceBoxes().size(), data->PoliticalOrgs.size() + 1);
    EXPECT_EQ(screen->displayText, "FKA - Overall");

    // The movement's column above its groups opens the alliance pane.
    ClickOrgControl(game, screen->GetAllianceBoxes()[1], 30.0f, 10.0f);
    game.Frames(2);
    EXPECT_TRUE(host->IsPaneShown(9));
    host->ShowPane(false, 9);

    // 559, "Support Levels", "FKA - Legitimacy".
    ClickOrgControl(game, screen->GetLayout().GetControlById(LayoutOrgScreen::kDisplayButtonId), 20.0f, 10.0f);
    game.Frames(2);
    auto* chooser = dynamic_cast<OrgFilterChooser*>(host->GetPaneByNumber(OrgFilterChooser::kPaneNumber));
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(host->IsPaneShown(OrgFilterChooser::kPaneNumber));
    ChooseOrgRow(game, *chooser, OrgScreenPopup::kFirstListId, "Support Levels");
    ChooseOrgRow(game, *chooser, OrgScreenPopup::kSecondListId, "FKA - Legitimacy");
    EXPECT_FALSE(host->IsPaneShown(OrgFilterChooser::kPaneNumber));
    EXPECT_EQ(screen->supportIndex, 5);
    EXPECT_EQ(screen->displayText, "FKA - Legitimacy");
    GroupBox* students = OrgBoxNamed(*screen, "Vellamar University Students' Union");
    ASSERT_NE(students, nullptr);
    EXPECT_FALSE(students->valueText.empty());
    EXPECT_NE(students->button->m_foregroundGlyphOffset[1], 200.0f);
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(OrgShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("org_screen_support", image));
    // A column's gray background, a group box's paper, a Council group's
    // low frame and an FKA group's high one, and the screen's ground.
    EXPECT_TRUE(ui_test::PixelNear(image, 30, 100, 168, 168, 174));
    EXPECT_TRUE(ui_test::PixelNear(image, 33, 150, 236, 230, 212));
    EXPECT_TRUE(ui_test::PixelNear(image, 34, 116, 220, 120, 50));
    EXPECT_TRUE(ui_test::PixelNear(image, 235, 116, 150, 200, 70));
    EXPECT_TRUE(ui_test::PixelNear(image, 500, 300, 29, 39, 58));
    // A name ends half its width right of the middle of the room beside the
    // icon (59 of 86) and its ink sits about the middle row (14 of 28).
    GroupBox* lantern = OrgBoxNamed(*screen, "The Lantern");
    ASSERT_NE(lantern, nullptr);
    float textW = 0.0f, textH = 0.0f;
    lantern->button->GetTextExtent(textW, textH);
    int inkTop = 0, inkBottom = 0, inkRight = 0;
    ASSERT_TRUE(OrgNameInk(image, lantern->button, &inkTop, &inkBottom, &inkRight));
    EXPECT_NEAR(inkRight, 59.0f + textW * 800.0f / 2.0f, 3.0f);
    EXPECT_NEAR((inkTop + inkBottom) / 2.0f, 14.0f, 2.0f);

    // The display pop-up with the political attributes listed.
    ClickOrgControl(game, screen->GetLayout().GetControlById(LayoutOrgScreen::kDisplayButtonId), 20.0f, 10.0f);
    game.Frames(2);
    ChooseOrgRow(game, *chooser, OrgScreenPopup::kFirstListId, "Politics");
    EXPECT_TRUE(host->IsPaneShown(OrgFilterChooser::kPaneNumber));
    ASSERT_TRUE(OrgShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("org_filter_chooser", image));
    // The panel, a list, Close and the darkened screen beside it.
    EXPECT_TRUE(ui_test::PixelNear(image, 160, 60, 30, 41, 61));
    EXPECT_TRUE(ui_test::PixelNear(image, 500, 300, 17, 22, 34));
    EXPECT_TRUE(ui_test::PixelNear(image, 400, 385, 40, 79, 113));
    EXPECT_TRUE(ui_test::PixelNear(image, 700, 200, 14, 19, 29));
    host->ShowPane(false, OrgFilterChooser::kPaneNumber);
    // Reopened, it starts at "Competencies" with no options, the chosen
    // filter kept.
    ClickOrgControl(game, screen->GetLayout().GetControlById(LayoutOrgScreen::kDisplayButtonId), 20.0f, 10.0f);
    game.Frames(3);
    EXPECT_EQ(chooser->FirstList()->GetSelectedIndex(), 0);
    EXPECT_EQ(chooser->SecondList()->GetStringCount(), 0);
    EXPECT_EQ(chooser->chosenFilter, 3);
    host->ShowPane(false, OrgFilterChooser::kPaneNumber);

    // The state's media and the independent ones.
    ClickOrgControl(game, screen->GetLayout().GetControlById(LayoutOrgScreen::kCategoryButtonId), 20.0f, 10.0f);
    game.Frames(2);
    ChooseOrgRow(game, *chooser, OrgScreenPopup::kFirstListId, "Media, State-Controlled");
    ASSERT_NE(OrgBoxNamed(*screen, "Kestria State Broadcasting"), nullptr);
    EXPECT_FALSE(OrgBoxNamed(*screen, "Kestria State Broadcasting")->button->IsOutOfPlay());
    EXPECT_TRUE(OrgBoxNamed(*screen, "The Lantern")->button->IsOutOfPlay());
    for (const auto& box : screen->GetCharacterBoxes()) {
        const Character* c = data->GetCharacter(box->m_characterIndex);
        ASSERT_NE(c, nullptr);
        const bool stateMedia = c->MemberOf && c->MemberOf->Name == "Kestria State Broadcasting" &&
                                (c->Category == 9 || c->Category == 10);
        if (stateMedia) {
            EXPECT_FALSE(box->panel->IsOutOfPlay()) << c->Name;
        } else if (c->Category != 9 && c->Category != 10) {
            EXPECT_TRUE(box->panel->IsOutOfPlay()) << c->Name;
        }
    }
    ClickOrgControl(game, screen->GetLayout().GetControlById(LayoutOrgScreen::kCategoryButtonId), 20.0f, 10.0f);
    game.Frames(2);
    ChooseOrgRow(game, *chooser, OrgScreenPopup::kFirstListId, "Media, Independent");
    EXPECT_FALSE(OrgBoxNamed(*screen, "The Lantern")->button->IsOutOfPlay());
    EXPECT_TRUE(OrgBoxNamed(*screen, "Kestria State Broadcasting")->button->IsOutOfPlay());

    // The information screen's 670 opens the subject picker: "Labor", then
    // the dockworkers, whom the chart then follows.
    root->SwitchView(InfoScreenView::kViewIndex, false);
    game.Frames(2);
    InfoScreenView* info = InfoScreenView::Get();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->pane, nullptr);
    ClickOrgControl(game, info->pane->GetLayout().GetControlById(InfoScreen::kChooseSubjectId), 10.0f, 5.0f);
    game.Frames(2);
    ASSERT_TRUE(host->IsPaneShown(LayoutOrgScreenPopup::kPaneNumber));
    auto* picker = dynamic_cast<LayoutOrgScreenPopup*>(host->GetPaneByNumber(LayoutOrgScreenPopup::kPaneNumber));
    ASSERT_NE(picker, nullptr);
    ChooseOrgRow(game, *picker, OrgScreenPopup::kFirstListId, "Labor");
    ChooseOrgRow(game, *picker, OrgScreenPopup::kSecondListId, "Dockworkers' Union of Vellamar");
    EXPECT_FALSE(host->IsPaneShown(LayoutOrgScreenPopup::kPaneNumber));
    ASSERT_NE(info->pane, nullptr);
    ASSERT_NE(info->pane->settings.subject, nullptr);
    EXPECT_EQ(info->pane->settings.subject->Name, "Dockworkers' Union of Vellamar");
    EXPECT_EQ(info->settings.subject, info->pane->settings.subject);
    EXPECT_STREQ(info->pane->GetLayout().GetControlById(InfoScreen::kSubjectNameId)->GetText(),
                 "Dockworkers' Union of Vellamar");
}

namespace {

// The pixels of the ring a figure shows while the pointer rests on it
// (light yellow) in the room around the figure's button.
int OrgRingPixels(const platform::d3d9::RgbaImage& image, const gbuiBasicControl& button)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    button.GetScreenPosition(x, y, z);
    const int cx = static_cast<int>(x + (button.m_hotspot.left + button.m_hotspot.right) / 2.0f);
    const int cy = static_cast<int>(y + (button.m_hotspot.top + button.m_hotspot.bottom) / 2.0f);
    int count = 0;
    for (int py = std::max(cy - 22, 0); py < std::min(cy + 22, static_cast<int>(image.height)); ++py) {
        for (int px = std::max(cx - 26, 0); px < std::min(cx + 26, static_cast<int>(image.width)); ++px) {
            const size_t at = (static_cast<size_t>(py) * image.width + static_cast<size_t>(px)) * 4;
            const int r = image.pixels[at], g = image.pixels[at + 1], b = image.pixels[at + 2];
            if (r > 225 && g > 215 && b > 110 && b < 200)
                ++count;
        }
    }
    return count;
}

// How many pixels of the room around (cx, cy) differ between two pictures.
int OrgRoomChanges(const platform::d3d9::RgbaImage& a, const platform::d3d9::RgbaImage& b, int cx, int cy)
{
    int count = 0;
    for (int py = std::max(cy - 22, 0); py < std::min(cy + 22, static_cast<int>(a.height)); ++py) {
        for (int px = std::max(cx - 26, 0); px < std::min(cx + 26, static_cast<int>(a.width)); ++px) {
            const size_t at = (static_cast<size_t>(py) * a.width + static_cast<size_t>(px)) * 4;
            for (size_t c = 0; c < 3; ++c) {
                if (std::abs(int(a.pixels[at + c]) - int(b.pixels[at + c])) > 6) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

void PointOrgAt(HeadlessGame& game, int32_t x, int32_t y)
{
    game.Post(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(uint16_t(x)), WORD(uint16_t(y))));
    game.Frames(2);
}

}  // namespace

// The pointer resting on a character's figure rings it; its click opens the
// character's pane, and with the pointer still where it was the ring is gone
// from the figure the pane leaves in view (drawn as once the pointer has
// moved onto the pane). Moved over the figure again once the pane is
// closed, the ring is back.
TEST(OrgGame, TheFiguresRingGoesWhenItsPaneOpens)
{
    HeadlessGame game(OrgGameOptions());
    ASSERT_TRUE(EnterOrgSample(game));
    InGameRoot* root = InGameRoot::Get();
    PaneHostScreen* host = root->GetPaneHost();
    root->SwitchView(OrgScreenView::kViewIndex, false);
    game.Frames(2);
    LayoutOrgScreen* screen = OrgScreenView::Get() ? OrgScreenView::Get()->pane : nullptr;
    ASSERT_NE(screen, nullptr);
    // The lowest figure on the screen: the pane opens above it.
    const OrgCharacterIcon* figure = nullptr;
    float lowest = -1.0f;
    for (const auto& box : screen->GetCharacterBoxes()) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        box->button->GetScreenPosition(x, y, z);
        if (!box->button->IsHiddenInTree() && y > lowest) {
            lowest = y;
            figure = box.get();
        }
    }
    ASSERT_NE(figure, nullptr);
    const gbuiBasicControl& button = *figure->button;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    button.GetScreenPosition(x, y, z);
    const int32_t cx = static_cast<int32_t>(x + (button.m_hotspot.left + button.m_hotspot.right) / 2.0f);
    const int32_t cy = static_cast<int32_t>(y + (button.m_hotspot.top + button.m_hotspot.bottom) / 2.0f);

    platform::d3d9::RgbaImage image;
    PointOrgAt(game, 500, 300);
    ASSERT_TRUE(OrgShot(game, &image));
    const int unringed = OrgRingPixels(image, button);
    PointOrgAt(game, cx, cy);
    ASSERT_TRUE(OrgShot(game, &image));
    EXPECT_GT(OrgRingPixels(image, button), unringed + 40) << "no ring while the pointer rests on the figure";

    // The click where the pointer rests opens the pane over the screen,
    // which it dims; the figure stays in view below the pane. The room
    // around the figure is drawn as it is once the pointer has left it
    // (moved onto the pane): no ring is left there.
    const LPARAM at = MAKELPARAM(WORD(uint16_t(cx)), WORD(uint16_t(cy)));
    game.Post(WM_LBUTTONDOWN, MK_LBUTTON, at);
    game.Post(WM_LBUTTONUP, 0, at);
    ASSERT_TRUE(ui_test::FramesUntil(game, 600, [&] { return host->IsPaneShown(CharacterCSIP::kPaneNumber); }));
    ASSERT_TRUE(OrgShot(game, &image));
    const platform::d3d9::RgbaImage opened = image;
    gbuiBasicControl* close =
        host->GetPaneByNumber(CharacterCSIP::kPaneNumber)->GetLayout().GetControlById(CharacterCSIP::kCloseId);
    ASSERT_NE(close, nullptr);
    float closeX = 0.0f, closeY = 0.0f;
    close->GetScreenPosition(closeX, closeY, z);
    ASSERT_LT(closeY + close->m_hotspot.bottom, cy - 22.0f) << "the pane covers the figure";
    PointOrgAt(game, static_cast<int32_t>(closeX + close->m_hotspot.left) - 20, static_cast<int32_t>(closeY) - 20);
    ASSERT_TRUE(OrgShot(game, &image));
    EXPECT_LE(OrgRoomChanges(opened, image, cx, cy), 2) << "the ring stays beside the pane the click opened";
    // The figure itself, dimmed with the screen around the pane.
    EXPECT_TRUE(ui_test::PixelNear(image, cx, cy + 3, 110, 95, 30, 25));

    // Closed; the pointer moved onto the figure again: the ring is back.
    ASSERT_TRUE(game.ClickControl(close));
    ASSERT_TRUE(ui_test::FramesUntil(game, 600, [&] { return !host->IsPaneShown(CharacterCSIP::kPaneNumber); }));
    PointOrgAt(game, 500, 300);
    PointOrgAt(game, cx, cy);
    ASSERT_TRUE(OrgShot(game, &image));
    EXPECT_GT(OrgRingPixels(image, button), unringed + 40) << "no ring when the pointer comes back";
}
