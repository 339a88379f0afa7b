// The information panes in a running Sample game on a copy of the shipped
// data: the alliance selector behind F1, the character selector with its
// portraits, and the choice of an actor by a double click.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Character.h"
#include "AllianceCSIP.h"
#include "CharacterCSIP.h"
#include "CityCSIP.h"
#include "GroupCSIP.h"
#include "RegionCSIP.h"
#include "CharacterPortrait.h"
#include "CharacterSelectorLayout.h"
#include "CharacterTacticList.h"
#include "CulturalAttributePopup.h"
#include "FixedInfoPanel.h"
#include "GameData.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "TargetSelectorLayout.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "PolicyDisplay.h"
#include "PoliticalOrg.h"
#include "ScenarioSelector.h"
#include "TargetDescriptionPanes.h"
#include "UiTestSupport.h"
#include "gbuiButton.h"
#include "gbuiComboBox.h"
#include "gbuiPanel.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiStatic.h"
#include "platform/d3d9/PngFile.h"
#include "tests/platform/GoldenImage.h"

using fakes::HeadlessGame;

namespace {

// DebugMode needs the [options] header on the line before it. SkipSplashScreen comes ahead of that
// header and so joins whatever section the windowed settings end in, which makes the order of the
// text matter.
HeadlessGame::Options InfoDebugGame()
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n[options]\nDebugMode = 1\n";
    return options;
}

// Stops at the first step that fails, then runs at most 5000 frames until the game's own screen is
// up. InGameRoot::Get() is tested before the comparison because, while nothing is loaded, a null
// screen would compare equal to a null root.
bool EnterInfoSample(HeadlessGame& game)
{
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

// Chooses an alliance as a pick from the selector's list would. The row number is the
// organisation's index in PoliticalOrgs, so this holds only while the list keeps that order. A
// failed check in here ends the helper and not the test that called it, so callers check the
// current alliance themselves where it matters.
void ChooseAlliance(CharacterTacticList& selector, const std::string& name)
{
    gbuiComboBox* list = selector.GetList();
    ASSERT_NE(list, nullptr);
    GameData* game = GameData::GetCurrent();
    for (size_t i = 0; i < game->PoliticalOrgs.size(); ++i) {
        if (game->PoliticalOrgs[i]->Name != name)
            continue;
        // The row is selected first and the command sent second, straight to the selector's
        // handler. No window message or frame is needed, so the new alliance can be checked as
        // soon as this returns.
        list->SetSelectedIndex(static_cast<int32_t>(i));
        gbuiEvent event;
        event.m_code = 25;
        event.m_controlId = CharacterTacticList::kListId;
        selector.OnCommand(event);
        return;
    }
    // Reached only when no organisation has the name, which then serves as the failure message.
    FAIL() << name;
}

// Finds a portrait by way of its character: the index is looked up in the game data, and one that
// gives no character is passed over. The selector keeps ownership, so the pointer is good only as
// long as that portrait exists. Returns null when nobody of that name is shown.
CharacterPortrait* PortraitOf(CharacterSelectorLayout& selector, const std::string& name)
{
    GameData* game = GameData::GetCurrent();
    for (const auto& portrait : selector.portraits) {
        Character* c = game->GetCharacter(portrait->m_characterIndex);
        if (c && c->Name == name)
            return portrait.get();
    }
    return nullptr;
}

}  // namespace

TEST(InfoGame, AllianceSelectorAndCharacterSelectorInTheSample)
{
    HeadlessGame game(InfoDebugGame());
    ASSERT_TRUE(EnterInfoSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);

    game.Key(VK_F1);
    ASSERT_TRUE(host->IsPaneShown(CharacterTacticList::kPaneNumber));
    // The cast to a reference throws if the pane is of another type, so a wrong pane number ends
    // the test here and needs no null check.
    auto& alliances = dynamic_cast<CharacterTacticList&>(*host->GetPaneByNumber(CharacterTacticList::kPaneNumber));
    EXPECT_EQ(alliances.GetList()->GetSelectedString(), "Free Kestria Alliance");
    // Rows of 15 pixels with 1 between them on the 800 x 600 screen.
    EXPECT_FLOAT_EQ(alliances.GetList()->GetList()->GetItemHeight(), 15.0f / 600.0f);
    // Sizes are fractions of the screen's height: 15 / 600 is 0.025 and 1 / 600 about 0.0017,
    // hence the comparison as floats.
    EXPECT_FLOAT_EQ(alliances.GetList()->GetList()->GetVerticalSpacing(), 1.0f / 600.0f);
    // The regime is chosen so that the government flag and the money panel can be checked against
    // a second alliance, not the one the selector opened with.
    ChooseAlliance(alliances, "National Renewal Council");
    ASSERT_NE(data->GetCurrentAlliance(), nullptr);
    EXPECT_EQ(data->GetCurrentAlliance()->Name, "National Renewal Council");
    EXPECT_TRUE(data->GetCurrentAlliance()->IsGovernment);
    // The information panel shows the regime's money.
    GamePane* panel = host->GetPaneByNumber(FixedInfoPanel::kPaneNumber);
    ASSERT_NE(panel, nullptr);
    const std::string money = panel->GetLayout().GetControlById(FixedInfoPanel::kMoneyId)->GetText();
    // rfind with position 0 finds the amount only at the very front, so this asks whether the text
    // starts with it. Whatever the panel writes after the number is left open.
    EXPECT_EQ(money.rfind(std::to_string(data->GetCurrentAlliance()->Resources_Money), 0), 0u) << money;
    // Back to the alliance the game opened with before the character selector is shown.
    ChooseAlliance(alliances, "Free Kestria Alliance");

    host->ShowPane(true, CharacterSelectorLayout::kPaneNumber);
    auto& selector =
        dynamic_cast<CharacterSelectorLayout&>(*host->GetPaneByNumber(CharacterSelectorLayout::kPaneNumber));
    CharacterPortrait* ilse = PortraitOf(selector, "Ilse Marhold");
    ASSERT_NE(ilse, nullptr);
    // A clear hidden bit means the overlay is drawn: Ilse Marhold is shown as arrested.
    EXPECT_FALSE(ilse->arrestOverlay->m_state & GBUI_STATE_HIDDEN);
    CharacterPortrait* mira = PortraitOf(selector, "Mira Solvane");
    ASSERT_NE(mira, nullptr);
    // The index outlives the portrait pointer. It is compared once the selector has been closed
    // and opened again, when the portrait itself is looked up afresh.
    const int32_t miraIndex = mira->m_characterIndex;

    // A double click on her face, as the player does it.
    game.Frames(2);
    float x = 0, y = 0, z = 0;
    mira->selection->GetScreenPosition(x, y, z);
    // The hotspot is relative to the control, so its middle is added to the control's screen
    // position. With x at 100 and a hotspot from 0 to 40, the click lands at 120.
    const int32_t cx = static_cast<int32_t>(x + (mira->selection->m_hotspot.left + mira->selection->m_hotspot.right) / 2);
    const int32_t cy = static_cast<int32_t>(y + (mira->selection->m_hotspot.top + mira->selection->m_hotspot.bottom) / 2);
    // Mouse messages carry x in the low word and y in the high word: (300, 200) becomes 200 *
    // 65536 + 300 = 13107500.
    const LPARAM at = MAKELPARAM(WORD(uint16_t(cx)), WORD(uint16_t(cy)));
    // The move gets a frame to itself, so the pointer is already over the portrait when the button
    // goes down.
    game.Post(WM_MOUSEMOVE, 0, at);
    game.Frames(1);
    // Both clicks are queued before another frame runs, which keeps them close together. No
    // double-click message is posted: the interface has to recognise the pair by itself.
    game.Post(WM_LBUTTONDOWN, MK_LBUTTON, at);
    game.Post(WM_LBUTTONUP, 0, at);
    game.Post(WM_LBUTTONDOWN, MK_LBUTTON, at);
    game.Post(WM_LBUTTONUP, 0, at);
    game.Frames(2);
    // The double click does two things: it stores the character in the tactic being built and it
    // closes the selector.
    ASSERT_NE(data->TacticUnderConstruction.selectedCharacter, nullptr);
    EXPECT_EQ(data->TacticUnderConstruction.selectedCharacter->Name, "Mira Solvane");
    EXPECT_FALSE(host->IsPaneShown(CharacterSelectorLayout::kPaneNumber));

    host->ShowPane(true, CharacterSelectorLayout::kPaneNumber);
    // Shown again, the selector still has her selected, both in its own index and in the state of
    // her portrait.
    EXPECT_EQ(selector.selectedIndex, miraIndex);
    CharacterPortrait* again = PortraitOf(selector, "Mira Solvane");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->selection->m_state & GBUI_STATE_SELECTED);
}

namespace {

// Light (text) pixels in [left, right) x [top, bottom).
int InfoLightPixels(const platform::d3d9::RgbaImage& image, uint32_t left, uint32_t top, uint32_t right,
                    uint32_t bottom)
{
    // Pixels are four bytes each, row after row. In an image 800 wide, (530, 135) starts at (135 *
    // 800 + 530) * 4 = 434120. The box is not clipped, so callers must keep it inside the image; a
    // right edge of 800 is allowed because it is exclusive.
    int light = 0;
    for (uint32_t y = top; y < bottom; ++y) {
        for (uint32_t x = left; x < right; ++x) {
            const size_t at = (size_t(y) * image.width + x) * 4;
            // Each comparison adds 0 or 1. The limit for blue is lower because the text is a warm
            // white: 226, 222, 203 counts, while the panel's 29, 39, 58 does not.
            light += image.pixels[at] > 180 && image.pixels[at + 1] > 180 && image.pixels[at + 2] > 160;
        }
    }
    return light;
}

// Runs two frames so that a pane just shown gets drawn, then saves the picture and reads it back.
// Successive shots share one file name, so only the image in memory keeps an earlier one. False if
// either step fails; the callers assert on it, since the pixels would mean nothing.
bool InfoShot(HeadlessGame& game, platform::d3d9::RgbaImage* image)
{
    game.Frames(2);
    const std::filesystem::path shot = game.Folder() / "info.png";
    return game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), image);
}

}  // namespace

// Four panes are shot in one running game, so each is hidden before the next to keep it out of the
// picture. Every shot is compared as a whole with its golden image and then at single points,
// which tell what part of the pane is wrong when the whole differs.
TEST(InfoGame, PanesAsDrawn)
{
    HeadlessGame::Options options = InfoDebugGame();
    // The backend has to be set before the game is constructed from these options. The tests that
    // take pictures choose OpenGL; the others keep the default.
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterInfoSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    platform::d3d9::RgbaImage image;

    host->ShowPane(true, CharacterSelectorLayout::kPaneNumber);
    ASSERT_TRUE(InfoShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("info_character_selector", image));
    // A support-10 frame, a face, the scrolling panel and the Choose button.
    EXPECT_TRUE(ui_test::PixelNear(image, 182, 180, 70, 190, 90));
    EXPECT_TRUE(ui_test::PixelNear(image, 210, 180, 230, 200, 170));
    EXPECT_TRUE(ui_test::PixelNear(image, 260, 230, 17, 22, 34));
    EXPECT_TRUE(ui_test::PixelNear(image, 500, 510, 40, 79, 113));
    // The chosen character's first and fifth competencies are listed.
    EXPECT_TRUE(ui_test::PixelNear(image, 470, 238, 235, 230, 209));
    EXPECT_TRUE(ui_test::PixelNear(image, 469, 322, 220, 216, 197));
    host->ShowPane(false, CharacterSelectorLayout::kPaneNumber);

    auto& character = dynamic_cast<TargetCharacterDescriptionLayout&>(
        *host->GetPaneByNumber(TargetCharacterDescriptionLayout::kPaneNumber));
    for (Character* c : data->Characters) {
        if (c->Name == "Mira Solvane")
            character.subject = c;
    }
    // Guards the pane against being shown without a subject. The subject is set on the pane
    // directly, in place of a choice made in the selector.
    ASSERT_NE(character.subject, nullptr);
    // The description panes show inside the target selector.
    host->ShowPane(true, TargetSelectorLayout::kPaneNumber);
    host->ShowPane(true, TargetCharacterDescriptionLayout::kPaneNumber);
    ASSERT_TRUE(InfoShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("info_character_description", image));
    // The portrait's frame and face, and the selector's ground below.
    EXPECT_TRUE(ui_test::PixelNear(image, 445, 150, 70, 190, 90));
    EXPECT_TRUE(ui_test::PixelNear(image, 476, 140, 230, 200, 170));
    EXPECT_TRUE(ui_test::PixelNear(image, 600, 330, 29, 39, 58));
    // The long title is drawn but stops inside the pane, short of its right
    // edge and of the selector's.
    EXPECT_GT(InfoLightPixels(image, 530, 135, 660, 153), 100);
    // The two counts work together. More than 100 light pixels in the first box prove that the
    // title was drawn at all; none from x 668 to the screen's edge proves that it stopped. The
    // second alone would also pass with no title.
    EXPECT_EQ(InfoLightPixels(image, 668, 133, 800, 153), 0);
    // Only the description goes. The selector around it stays open for the group's description and
    // is hidden after that.
    host->ShowPane(false, TargetCharacterDescriptionLayout::kPaneNumber);

    auto& group = dynamic_cast<TargetGroupDescriptionLayout&>(
        *host->GetPaneByNumber(TargetGroupDescriptionLayout::kPaneNumber));
    // front() on an empty list is undefined, so the test must stop here if the scenario has no
    // groups.
    ASSERT_FALSE(data->Groups.empty());
    group.subject = data->Groups.front();
    host->ShowPane(true, TargetGroupDescriptionLayout::kPaneNumber);
    ASSERT_TRUE(InfoShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("info_group_description", image));
    // The regime-support meter's full cell.
    EXPECT_TRUE(ui_test::PixelNear(image, 612, 177, 70, 190, 90));
    host->ShowPane(false, TargetGroupDescriptionLayout::kPaneNumber);
    host->ShowPane(false, TargetSelectorLayout::kPaneNumber);

    auto& popup =
        dynamic_cast<CulturalAttributePopup&>(*host->GetPaneByNumber(CulturalAttributePopup::kPaneNumber));
    // The texts are written into the popup's fields before it is shown, so the picture depends on
    // these strings and not on a group of the scenario.
    popup.ethnicityText = "Ethnicity: Lowlander";
    popup.religionText = "Religion: Synod";
    popup.ageGroupText = "Age: Middle-aged";
    popup.genderText = "Gender: Female";
    popup.miscText = "Misc: Veteran, Propertied";
    host->ShowPane(true, CulturalAttributePopup::kPaneNumber);
    ASSERT_TRUE(InfoShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("info_cultural_popup", image));
    // The frame, its Close button and the darkened screen around it.
    EXPECT_TRUE(ui_test::PixelNear(image, 300, 260, 30, 40, 59));
    EXPECT_TRUE(ui_test::PixelNear(image, 480, 320, 40, 79, 113));
    EXPECT_TRUE(ui_test::PixelNear(image, 100, 300, 7, 10, 16));
}

namespace {

// The information panes opened by name in the Sample, and the chains between
// them.
TEST(InfoGame, SubjectPanesInTheSample)
{
    HeadlessGame game(InfoDebugGame());
    ASSERT_TRUE(EnterInfoSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);

    host->ShowSubjectByName("Mira Solvane");
    ASSERT_TRUE(host->IsPaneShown(CharacterCSIP::kPaneNumber));
    auto& character = dynamic_cast<CharacterCSIP&>(*host->GetPaneByNumber(CharacterCSIP::kPaneNumber));
    ASSERT_NE(character.subject, nullptr);
    // The chain below goes from the character to the alliance and compares the two, so a character
    // without an allegiance would prove nothing.
    ASSERT_NE(character.subject->Allegiance, nullptr);
    gbuiEvent click;
    click.m_code = 1;
    click.m_controlId = CharacterCSIP::kAllianceId;
    click.m_pControl = character.GetLayout().GetControlById(CharacterCSIP::kAllianceId);
    // One event object is reused for the whole test. Handlers are called directly, and only the
    // fields that change are set again between calls.
    character.OnCommand(click);
    ASSERT_TRUE(host->IsPaneShown(AllianceCSIP::kPaneNumber));
    auto& alliance = dynamic_cast<AllianceCSIP&>(*host->GetPaneByNumber(AllianceCSIP::kPaneNumber));
    EXPECT_EQ(alliance.subject, character.subject->Allegiance);
    click.m_controlId = AllianceCSIP::kBackId;
    // Cleared so that the event does not go on pointing at a control of the character pane. It
    // stays null for the remaining commands.
    click.m_pControl = nullptr;
    alliance.OnCommand(click);
    // Back returns to the pane the alliance was opened from, not to the map.
    ASSERT_TRUE(host->IsPaneShown(CharacterCSIP::kPaneNumber));
    click.m_controlId = CharacterCSIP::kTargetId;
    character.OnCommand(click);
    // Targeting stores the very character the pane shows and closes the pane.
    EXPECT_EQ(data->TacticUnderConstruction.targetCharacter, character.subject);
    EXPECT_EQ(data->TacticUnderConstruction.targetCharacter->Name, "Mira Solvane");
    EXPECT_FALSE(host->IsPaneShown(CharacterCSIP::kPaneNumber));
    // The target is dropped so that the panes below open with no tactic half built.
    data->TacticUnderConstruction.ClearTargets();

    // The same call takes the name of a group, a region or a city, and the kind of thing found
    // decides which pane opens.
    host->ShowSubjectByName("General Public");
    EXPECT_TRUE(host->IsPaneShown(GroupCSIP::kPaneNumber));
    host->ShowSubjectByName("Capital Province");
    EXPECT_TRUE(host->IsPaneShown(RegionCSIP::kPaneNumber));
    host->ShowSubjectByName("Vellamar");
    ASSERT_TRUE(host->IsPaneShown(CityCSIP::kPaneNumber));
    auto& city = dynamic_cast<CityCSIP&>(*host->GetPaneByNumber(CityCSIP::kPaneNumber));
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(city.GetLayout().GetControlById(CityCSIP::kListId));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetStringCount(), 5);
    // The 30 is also the divisor of the well-being average below, whose weights 3, 6, 8, 4 and 9
    // add up to it. The products add up to 113, and 113 / 30 = 3.77 is cut to 3, not rounded to 4.
    EXPECT_STREQ(city.GetLayout().GetControlById(CityCSIP::kPopulationId)->GetText(),
                 "Percent of Total Population: 30.0%");
    // (7*3 + 5*6 + 3*8 + 5*4 + 2*9) / 30 = 3.77 -> 3
    EXPECT_EQ(std::string(city.GetLayout().GetControlById(CityCSIP::kWellBeingId)->GetText()),
              data->thermometer.GetLabel(34, 3));
    // Gathering and wording are called without the pane, so the exact text is checked apart from
    // how the layout wraps it.
    const std::vector<std::string> lines = CityCSIP::CulturalLines(*data, CityCSIP::Gather(*data, "Vellamar"));
    // Must be an assert, since the lines are indexed next.
    ASSERT_EQ(lines.size(), 5u);
    // Several names are listed in alphabetical order with commas between them. Where no value
    // stands out, as with gender and age below, the line says so in words.
    EXPECT_EQ(lines[0], "Ethnicity:  Highlander, Lowlander, Marsh Folk");
    EXPECT_EQ(lines[1], "Religion:  Free Chapel, Secular, Synod Faithful, Tide Covenant");
    EXPECT_EQ(lines[2], "Gender:  No predominant gender");
    EXPECT_EQ(lines[3], "Age Group:  No predominant age group");
    // Selecting the first row and sending the list's command leads on to the neighbourhood's pane,
    // the last link of the chain.
    list->SetSelectedIndex(0, true, true);
    click.m_code = 25;
    click.m_controlId = CityCSIP::kListId;
    city.OnCommand(click);
    EXPECT_TRUE(host->IsPaneShown(NeighborhoodCSIP::kPaneNumber));
}

TEST(InfoGame, CharacterAndCityPanesAsDrawn)
{
    HeadlessGame::Options options = InfoDebugGame();
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterInfoSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    platform::d3d9::RgbaImage image;

    host->ShowSubjectByName("Mira Solvane");
    ASSERT_TRUE(host->IsPaneShown(CharacterCSIP::kPaneNumber));
    ASSERT_TRUE(InfoShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("info_character_pane", image));
    // The group line below the portrait, the "Little" and "Maximum" cells with
    // frame between them and their words, the first and fifth competencies.
    EXPECT_TRUE(ui_test::PixelNear(image, 389, 115, 226, 222, 203));
    EXPECT_TRUE(ui_test::PixelNear(image, 326, 198, 220, 120, 50));
    EXPECT_TRUE(ui_test::PixelNear(image, 326, 221, 70, 190, 90));
    // Ten pixels right of each coloured cell the frame shows again, so a cell that is too wide, or
    // one that runs into its word, fails here.
    EXPECT_TRUE(ui_test::PixelNear(image, 336, 200, 30, 40, 59));
    EXPECT_TRUE(ui_test::PixelNear(image, 336, 223, 30, 40, 59));
    EXPECT_TRUE(ui_test::PixelNear(image, 462, 217, 235, 230, 209));
    EXPECT_TRUE(ui_test::PixelNear(image, 461, 301, 220, 216, 197));

    host->ShowSubjectByName("Vellamar");
    ASSERT_TRUE(host->IsPaneShown(CityCSIP::kPaneNumber));
    ASSERT_TRUE(InfoShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("info_city_pane", image));
    // "Economic Well-being:" ends clear of the "Little" cell; the first and
    // last neighbourhoods.
    EXPECT_TRUE(ui_test::PixelNear(image, 291, 142, 226, 222, 203));
    // Three points on nearly one row bracket the cell: frame at 320, the cell's colour at 326,
    // frame again at 336. The label's last light pixel is at 291, well to the left.
    EXPECT_TRUE(ui_test::PixelNear(image, 320, 145, 30, 40, 59));
    EXPECT_TRUE(ui_test::PixelNear(image, 326, 143, 220, 120, 50));
    EXPECT_TRUE(ui_test::PixelNear(image, 336, 145, 30, 40, 59));
    EXPECT_TRUE(ui_test::PixelNear(image, 465, 85, 210, 207, 189));
    EXPECT_TRUE(ui_test::PixelNear(image, 462, 169, 235, 230, 209));
}

// The alliance, group and building pictures fill their places on the panes.
TEST(InfoGame, AllianceGroupAndBuildingPanesAsDrawn)
{
    HeadlessGame::Options options = InfoDebugGame();
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterInfoSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    platform::d3d9::RgbaImage image;

    host->ShowSubjectByName("Free Kestria Alliance");
    ASSERT_TRUE(host->IsPaneShown(AllianceCSIP::kPaneNumber));
    ASSERT_TRUE(InfoShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("info_alliance_pane", image));
    // The 32-texel emblem drawn once, 60 pixels square from its place's
    // corner to (195, 85): its ground near the corner, its light square at
    // the centre, its rim at the far corner; the frame right of it.
    EXPECT_TRUE(ui_test::PixelNear(image, 140, 30, 164, 128, 158));
    // The place runs from (135, 25) to (195, 85), so its centre is (135 + 30, 25 + 30) = (165,
    // 55). An emblem repeated at its own 32 pixels would not have its light square here.
    EXPECT_TRUE(ui_test::PixelNear(image, 165, 55, 178, 142, 172));
    EXPECT_TRUE(ui_test::PixelNear(image, 193, 83, 184, 159, 180));
    // Four pixels past the right edge: the frame's colour shows that the picture does not spill
    // out of its place.
    EXPECT_TRUE(ui_test::PixelNear(image, 199, 50, 29, 39, 58));

    host->ShowSubjectByName("Kestrian Armed Forces");
    ASSERT_TRUE(host->IsPaneShown(GroupCSIP::kPaneNumber));
    ASSERT_TRUE(InfoShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("info_group_pane", image));
    // The group's picture fills its 48-pixel place once: its ground at the
    // corners, a light square near the centre.
    EXPECT_TRUE(ui_test::PixelNear(image, 140, 30, 147, 127, 165));
    EXPECT_TRUE(ui_test::PixelNear(image, 160, 50, 187, 167, 205));
    EXPECT_TRUE(ui_test::PixelNear(image, 181, 71, 147, 127, 165));
    // The points at 181 and 187 lie on either side of the right edge, 135 + 48 = 183, so a picture
    // drawn at the emblem's 60 pixels would fail here.
    EXPECT_TRUE(ui_test::PixelNear(image, 187, 50, 29, 39, 58));

    host->ShowSubjectByName("Council Palace");
    ASSERT_TRUE(host->IsPaneShown(MapFeatureCSIP::kPaneNumber));
    ASSERT_TRUE(InfoShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("info_building_pane", image));
    // The building's 64-texel picture drawn once, 60 pixels square: its
    // ground at the corners, a light square at the centre.
    EXPECT_TRUE(ui_test::PixelNear(image, 140, 30, 135, 170, 111));
    EXPECT_TRUE(ui_test::PixelNear(image, 165, 55, 175, 210, 151));
    // Close to the far corner, the ground is still the picture's own. A 64-texel picture cut off
    // at 60 pixels, and not scaled, would be harder to tell from this point than from the centre.
    EXPECT_TRUE(ui_test::PixelNear(image, 193, 83, 135, 170, 111));
    EXPECT_TRUE(ui_test::PixelNear(image, 199, 50, 29, 39, 58));
}

// Reaches the display by the character pane's policy button, so the title, the subtitle and the
// rows come from that character and are not set by the test.
TEST(InfoGame, PolicyDisplayOfACharacterAsDrawn)
{
    HeadlessGame::Options options = InfoDebugGame();
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterInfoSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    host->ShowSubjectByName("Mira Solvane");
    ASSERT_TRUE(host->IsPaneShown(CharacterCSIP::kPaneNumber));
    gbuiEvent click;
    click.m_code = 1;
    click.m_controlId = CharacterCSIP::kPolicyId;
    host->GetPaneByNumber(CharacterCSIP::kPaneNumber)->OnCommand(click);
    ASSERT_TRUE(host->IsPaneShown(PolicyDisplay::kPaneNumber));
    auto& display = dynamic_cast<PolicyDisplay&>(*host->GetPaneByNumber(PolicyDisplay::kPaneNumber));
    EXPECT_EQ(display.title, "Key Policy Preferences");
    // Only the start of the subtitle is fixed: position 0 means that it begins with the name.
    EXPECT_EQ(display.subtitle.rfind("Mira Solvane", 0), 0u);
    click.m_controlId = PolicyDisplay::kLastTabId;
    display.OnCommand(click);
    // The last tab is chosen before the shot, so the golden image shows view 7 and not the one the
    // display opened with.
    EXPECT_EQ(display.currentView, 7);
    // Without rows the picture below would show an empty panel; this names that cause apart from
    // the pixels.
    EXPECT_FALSE(display.nameRows.empty());
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(InfoShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("info_policy_display", image));
    // Tabs in their category's colour (Labor band 2, Military band 3), the
    // rows' panel and the top cell of the "Elections" gauge.
    EXPECT_TRUE(ui_test::PixelNear(image, 375, 146, 235, 229, 113));
    EXPECT_TRUE(ui_test::PixelNear(image, 225, 130, 150, 210, 101));
    EXPECT_TRUE(ui_test::PixelNear(image, 400, 400, 17, 22, 34));
    EXPECT_TRUE(ui_test::PixelNear(image, 192, 289, 70, 190, 90));
}

}  // namespace
