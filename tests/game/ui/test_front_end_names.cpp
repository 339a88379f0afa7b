// The lists of names draw each name whole: the Load list, the hall of fame's
// records, the scenario selector's list and the Save dialog's list, and the
// in-game lists and drop-down lists of the estimate's pages and the vignette
// scheduler, drawn through OpenGL off screen, show the underscore of a name
// and the tails of g, j, p, q and y in the text's colour, at 800 x 600 and
// 640 x 480.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "FontTextLayout.h"
#include "HallOfFameScreen.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "LoadSavedGameScreen.h"
#include "MainMenuScreen.h"
#include "OpeningEstimate.h"
#include "PaneHost.h"
#include "PopupVignetteScheduler.h"
#include "SE2B_Pillars_Support.h"
#include "SE2E_Manifesto.h"
#include "SE2NotesPages.h"
#include "SE3A_Cost_Benefit_Analysis.h"
#include "SE4B_PhasesAndObjectives.h"
#include "SEControlLayout.h"
#include "SavePopups.h"
#include "SavedHeaderList.h"
#include "ScenarioSelector.h"
#include "ScreenPart.h"
#include "UiTestSupport.h"
#include "ZQBaseFont.h"
#include "frontend/SavedGames.h"
#include "gbuiComboBox.h"
#include "gbuiScreenMetrics.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiStatic.h"
#include "gbuiString2D.h"
#include "platform/d3d9/PngFile.h"
#include "platform/win32/Keyboard.h"

namespace {

using fakes::HeadlessGame;
namespace fs = std::filesystem;

constexpr const char* kUnderscoreName = "zz_bottom";
constexpr const char* kTailsName = "gjpqy_under";
// Short names, for the narrow drop-down lists of the game.
const std::vector<std::string> kShortNames = {"z_z", "gjp", "qy"};

HeadlessGame::Options NamesGame(int width, int height)
{
    HeadlessGame::Options options;
    options.settings = "[ApplicationSettings]\nWindowed = 1\nScreenWidth = " + std::to_string(width) +
                       "\nScreenHeight = " + std::to_string(height) + "\nSkipSplashScreen = 1\n";
    options.backend = platform::d3d9::Backend::OpenGL;
    options.prepare = [](const fs::path& to) {
        for (const char* name : {kUnderscoreName, kTailsName}) {
            WriteTestGame(to / "Saves", std::string(name) + ".sav", 1);
            WriteTestGame(to / "Saves" / "HOF", std::string(name) + ".hof", 1, "Spring", 3, {}, true);
        }
        // The sample again under each name, in folders listed after the
        // sample's, so that Start still starts the sample.
        const fs::path scenarios = to / "Scenarios";
        for (const auto& [folder, name] : {std::pair{"Tails", kTailsName}, std::pair{"Underscore", kUnderscoreName}}) {
            fs::copy(scenarios / "Sample", scenarios / folder, fs::copy_options::recursive);
            const fs::path table = scenarios / folder / "Scenario.csv";
            std::ifstream in(table, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            in.close();
            const size_t row = text.find("\nSample,");
            ASSERT_NE(row, std::string::npos);
            text.replace(row + 1, 6, name);
            std::ofstream(table, std::ios::binary | std::ios::trunc) << text;
        }
    };
    return options;
}

bool NamesShot(HeadlessGame& game, platform::d3d9::RgbaImage& image)
{
    game.Frames(2);
    const fs::path shot = game.Folder() / "names.png";
    return game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), &image);
}

// Pixels in [left, right) x [top, bottom) within 60 of the colour in each
// channel.
int NamesInkPixels(const platform::d3d9::RgbaImage& image, int left, int top, int right, int bottom, int r, int g,
                   int b)
{
    int ink = 0;
    for (int y = std::max(top, 0); y < bottom && y < static_cast<int>(image.height); ++y) {
        for (int x = std::max(left, 0); x < right && x < static_cast<int>(image.width); ++x) {
            const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
            ink += std::abs(image.pixels[at] - r) <= 60 && std::abs(image.pixels[at + 1] - g) <= 60 &&
                   std::abs(image.pixels[at + 2] - b) <= 60;
        }
    }
    return ink;
}

// The shipped font's cell is 19 pixels high, 15 of them above the baseline:
// its lowest three rows hold only what hangs below the letters.
constexpr float kFontLine = 19.0f;
constexpr float kTailTop = 16.0f;

// Each glyph named in `letters` of the list's rows holding `names` has ink
// in the text's colour in the lowest rows of the font's line, inside its row:
// an underscore lies there, the tail of a descender too. Each letter is
// checked at least once.
void ExpectTailsDrawn(const platform::d3d9::RgbaImage& image, const gbuiScrollableListOfStrings& list,
                      const std::string& letters,
                      const std::vector<std::string>& names = {kUnderscoreName, kTailsName})
{
    const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    std::string checked;
    for (int32_t row = 0; row < list.GetStringCount(); ++row) {
        const gbuiStatic* item = list.GetItem(row);
        ASSERT_NE(item, nullptr);
        const NiPointer<gbuiString2D> text = item->GetTextDrawable();
        ASSERT_TRUE(text && text->m_pLayout && text->m_spFont);
        ASSERT_FALSE(text->IsRelative());
        ASSERT_EQ(text->m_spFont->GetLineHeight(), static_cast<uint32_t>(kFontLine));
        const std::string name = list.GetString(row);
        if (std::find(names.begin(), names.end(), name) == names.end())
            continue;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        item->GetScreenPosition(x, y, z);
        // The screen position is in pixels; a scaled control's height is a
        // share of the screen's.
        const float rowTop = y;
        const float rowBottom = y + item->m_h * ((item->m_flags & GBUI_CTRL_SCALED) ? metrics->height : 1.0f);
        float sx = 0.0f, sy = 0.0f;
        text->Scales(sx, sy);
        const float textLeft = x + text->m_position.x;
        const float textTop = rowTop + text->m_position.y;
        for (const auto& line : text->m_pLayout->m_kLines) {
            for (const auto& word : line->m_kWords) {
                for (const auto& placement : word->m_kPlacements) {
                    const size_t index = static_cast<size_t>(placement->m_iStringIndex);
                    if (index >= name.size() || letters.find(name[index]) == std::string::npos)
                        continue;
                    SCOPED_TRACE(name + ": '" + name[index] + "'");
                    const float left = textLeft + (float(line->m_iX) + word->m_fX + placement->m_fX) * sx;
                    const float width = float(placement->m_pkGlyph->m_iWidth) * sx;
                    // The glyph's columns, its tail's rows as far as the row
                    // shows them.
                    const int inkLeft = static_cast<int>(std::floor(left + 0.5f));
                    const int inkRight = static_cast<int>(std::ceil(left + width - 0.5f));
                    const int inkTop = static_cast<int>(std::floor(textTop + kTailTop * sy));
                    const int inkBottom =
                        static_cast<int>(std::ceil(std::min(textTop + kFontLine * sy, rowBottom)));
                    ASSERT_LT(inkLeft, inkRight);
                    ASSERT_LT(inkTop, inkBottom);
                    const NiColorA& c = text->m_color;
                    EXPECT_GT(NamesInkPixels(image, inkLeft, inkTop, inkRight, inkBottom, int(c.r * 255.0f + 0.5f),
                                             int(c.g * 255.0f + 0.5f), int(c.b * 255.0f + 0.5f)),
                              0)
                        << "row " << rowTop << ".." << rowBottom << ", glyph " << inkLeft << ".." << inkRight
                        << ", text top " << textTop;
                    checked += name[index];
                }
            }
        }
    }
    for (const char letter : letters)
        EXPECT_NE(checked.find(letter), std::string::npos) << "'" << letter << "' in no row";
}

gbuiScrollableListOfStrings* NamesList(GamePane* pane, int32_t id)
{
    return pane ? dynamic_cast<gbuiScrollableListOfStrings*>(pane->GetLayout().GetControlById(id)) : nullptr;
}

// A list of the front end and the way to it from where the case before
// left the game.
struct NamesListCase {
    const char* what;
    int32_t rows;
    std::function<gbuiScrollableListOfStrings*(HeadlessGame&)> open;
};

gbuiScrollableListOfStrings* NamesInGame(HeadlessGame& game)
{
    if (!game.Click(ScenarioSelectorPane::kStartId) ||
        !ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }))
        return nullptr;
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    if (!host)
        return nullptr;
    host->ShowPane(true, LayoutPopupSaveGame::kPaneNumber);
    return NamesList(host->GetPaneByNumber(LayoutPopupSaveGame::kPaneNumber), LayoutPopupSaveGame::kListId);
}

const NamesListCase kNamesLists[] = {
    {"load", 2,
     [](HeadlessGame& game) {
         return game.Click(MainMenuPane::kLoadGame)
                    ? NamesList(game.CurrentPane<LoadSavedGamePane>(), SavedHeaderListPane::kListId)
                    : nullptr;
     }},
    {"hall of fame", 2,
     [](HeadlessGame& game) {
         return game.Click(SavedHeaderListPane::kBackId) && game.Click(MainMenuPane::kHallOfFame)
                    ? NamesList(game.CurrentPane<HallOfFamePane>(), SavedHeaderListPane::kListId)
                    : nullptr;
     }},
    // The sample's row and the test's two.
    {"scenarios", 3,
     [](HeadlessGame& game) {
         return game.Click(SavedHeaderListPane::kBackId) && game.Click(MainMenuPane::kNewGame)
                    ? NamesList(game.CurrentPane<ScenarioSelectorPane>(), ScenarioSelectorPane::kListId)
                    : nullptr;
     }},
    {"save", 2, NamesInGame},
};

class FrontEndNames : public ::testing::TestWithParam<int> {};

// A list of an in-game pane, or a drop-down list's: on an estimate's page
// (its section and tab), or on the vignette scheduler (section -1), which
// debug mode's Ctrl+V opens over the city once the estimate is closed.
struct InGameNamesCase {
    const char* what;
    int32_t section;
    int32_t tab;
    int32_t pane;
    int32_t id;
};

const InGameNamesCase kInGameNamesLists[] = {
    {"pillars' groups", 1, 1, SE2B_Pillars_Support::kPaneNumber, SE2B_Pillars_Support::kNamesId},
    {"pillars' alliance", 1, 1, SE2B_Pillars_Support::kPaneNumber, SE2B_Pillars_Support::kAllianceId},
    {"strengths' alliance", 1, 2, SE2C_Strengths_Weaknesses::kPaneNumber, SE2C_Strengths_Weaknesses::kAllianceId},
    {"assumptions' alliance", 1, 3, SE2D_Assumptions::kPaneNumber, SE2D_Assumptions::kAllianceId},
    {"manifesto's category", 1, 4, SE2E_Manifesto::kPaneNumber, SE2E_Manifesto::kCategoryId},
    {"courses", 1, 5, SE3A_Cost_Benefit_Analysis::kPaneNumber, SE3A_Cost_Benefit_Analysis::kListId},
    {"phase", 3, 0, SE4B_PhasesAndObjectives::kPaneNumber, SE4B_PhasesAndObjectives::kPhaseComboId},
    {"phase's policy", 3, 0, SE4B_PhasesAndObjectives::kPaneNumber, SE4B_PhasesAndObjectives::kPolicyComboId},
    {"vignette kind", -1, 0, PopupVignetteScheduler::kPaneNumber, PopupVignetteScheduler::kKindId},
    {"vignette outcome", -1, 0, PopupVignetteScheduler::kPaneNumber, PopupVignetteScheduler::kOutcomeId},
    {"vignette location", -1, 0, PopupVignetteScheduler::kPaneNumber, PopupVignetteScheduler::kLocationId},
};

// The case's pane shown, its list holding the short names alone (a
// drop-down list open).
gbuiScrollableListOfStrings* InGameNamesList(HeadlessGame& game, const InGameNamesCase& listCase)
{
    constexpr int32_t kEstimatePane = 49;
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    if (listCase.section >= 0) {
        auto* estimate = dynamic_cast<SEControlLayout*>(host->GetPaneByNumber(kEstimatePane));
        if (!estimate)
            return nullptr;
        estimate->ShowSection(listCase.section, listCase.tab);
    } else if (!host->IsPaneShown(listCase.pane)) {
        if (host->IsPaneShown(kEstimatePane) && !CloseOpeningEstimate(game))
            return nullptr;
        platform::win32::SetKeyDown(VK_LCONTROL, true);
        game.Key('V');
        platform::win32::SetKeyDown(VK_LCONTROL, false);
    }
    GamePane* pane = host->GetPaneByNumber(listCase.pane);
    if (!pane || !host->IsPaneShown(listCase.pane))
        return nullptr;
    pane->DispatchEvents();
    gbuiBasicControl* control = pane->GetLayout().GetControlById(listCase.id);
    if (auto* combo = dynamic_cast<gbuiComboBox*>(control)) {
        combo->RemoveAllStrings();
        for (const std::string& name : kShortNames)
            combo->AddString(name.c_str());
        combo->OpenList();
        return combo->IsListOpen() ? combo->GetList() : nullptr;
    }
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(control);
    if (list) {
        list->RemoveAllStrings();
        for (const std::string& name : kShortNames)
            list->AddString(name.c_str());
    }
    return list;
}

class InGameNames : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(FrontEndNames, NamesAreDrawnWholeInEveryList)
{
    const int width = GetParam();
    HeadlessGame game(NamesGame(width, width * 3 / 4));
    ASSERT_TRUE(game.Started()) << game.Debug();
    platform::d3d9::RgbaImage image;
    for (const NamesListCase& listCase : kNamesLists) {
        SCOPED_TRACE(listCase.what);
        gbuiScrollableListOfStrings* list = listCase.open(game);
        ASSERT_NE(list, nullptr) << game.Debug();
        ASSERT_EQ(list->GetStringCount(), listCase.rows);
        ASSERT_TRUE(NamesShot(game, image));
        ExpectTailsDrawn(image, *list, "_gjpqy");
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrontEndNames, ::testing::Values(800, 640));

TEST_P(InGameNames, NamesAreDrawnWholeInEveryList)
{
    const int width = GetParam();
    HeadlessGame::Options options = NamesGame(width, width * 3 / 4);
    options.settings += "[options]\nDebugMode = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started()) << game.Debug();
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(
        ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
    platform::d3d9::RgbaImage image;
    for (const InGameNamesCase& listCase : kInGameNamesLists) {
        SCOPED_TRACE(listCase.what);
        gbuiScrollableListOfStrings* list = InGameNamesList(game, listCase);
        ASSERT_NE(list, nullptr) << game.Debug();
        ASSERT_EQ(list->GetStringCount(), static_cast<int32_t>(kShortNames.size()));
        ASSERT_TRUE(NamesShot(game, image));
        ExpectTailsDrawn(image, *list, "_gjpqy", kShortNames);
        if (auto* combo = dynamic_cast<gbuiComboBox*>(
                InGameRoot::Get()->GetPaneHost()->GetPaneByNumber(listCase.pane)->GetLayout().GetControlById(
                    listCase.id)))
            combo->CloseList();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, InGameNames, ::testing::Values(800, 640));
