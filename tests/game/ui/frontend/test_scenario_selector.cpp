// The scenario selector over scenario folders the test makes: which folders
// are listed and from which file, the start button without scenarios, the
// difficulty from the slider, and a start from the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameData.h"
#include "GameDataFile.h"
#include "ImageConverter.h"
#include "InGameRoot.h"
#include "LoadingScreen.h"
#include "NiPixelData.h"
#include "NiSourceTexture.h"
#include "ScenarioSelector.h"
#include "UiTextureSource.h"
#include "gbuiBasicControl.h"
#include "gbuiGlyph2D.h"
#include "gbuiLib.h"
#include "gbuiScrollbar.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Thread.h"
#include "tests/game/ui/FakeGameServices.h"
#include "tests/game/ui/GameDataFolder.h"
#include "tests/platform/FakeDebug.h"

namespace fs = std::filesystem;

namespace {

class ScenarioSelectorTest : public ::testing::Test {
protected:
    ScenarioSelectorTest() : scopedClock(&clock)
    {
        GameData::SetCurrent(game.get());
        fs::create_directories(folder.Root() / "Scenarios");
    }
    ~ScenarioSelectorTest() override
    {
        if (services.current)
            services.SetCurrentScreen(nullptr);
        RunFrameEndDeletes();
        if (InGameRoot* root = InGameRoot::Get())
            delete root;
        GameData::SetCurrent(nullptr);
    }
    // The sample's tables under a folder of that name.
    void AddCsvScenario(const std::string& name)
    {
        fs::copy(fs::path(VLTR_SOURCE_DIR) / "data" / "Scenarios" / "Sample", folder.Root() / "Scenarios" / name,
                 fs::copy_options::recursive);
    }
    // A compiled scenario file: an empty game saved under the title.
    void AddCompiledScenario(const std::string& name, const std::string& title)
    {
        fs::create_directories(folder.Root() / "Scenarios" / name);
        {
            GameData compiled;
            compiled.Title = title;
            ASSERT_TRUE(compiled.SaveGame(name + ".scn", "Scenarios/" + name + "/"));
        }
        // Saving makes the saved game current.
        GameData::SetCurrent(game.get());
    }
    ScenarioSelectorPane* Enter()
    {
        screen = new ScenarioSelectorScreen();
        EXPECT_TRUE(services.SetCurrentScreen(screen));
        return screen->GetSelectorPane();
    }
    void Send(int32_t code, int32_t id)
    {
        GamePane* pane = screen->GetSelectorPane();
        pane->GetLayout().GetEventQueue().PushEvent(code, nullptr, id, 0, 0);
        DispatchScope scope;
        pane->DispatchEvents();
        pane->GetLayout().GetEventQueue().Clear();
    }
    gbuiScrollbar* Slider() const
    {
        return dynamic_cast<gbuiScrollbar*>(
            screen->GetSelectorPane()->GetLayout().GetControlById(ScenarioSelectorPane::kSliderId));
    }

    platform::VirtualClock clock;
    platform::ScopedClock scopedClock;
    FakeGameServices services;
    std::unique_ptr<GameData> game = std::make_unique<GameData>();
    ScopedGameDataFolder folder;
    ScenarioSelectorScreen* screen = nullptr;
};

}  // namespace

TEST_F(ScenarioSelectorTest, AFolderWithBothFormsIsListedOnceFromItsCompiledFile)
{
    AddCsvScenario("Both");
    AddCompiledScenario("Both", "Compiled Sample");
    AddCsvScenario("Plain");
    fs::create_directories(folder.Root() / "Scenarios" / "Empty");
    ScenarioSelectorPane* pane = Enter();
    ASSERT_EQ(pane->GetPaths().size(), 2u);
    EXPECT_EQ(pane->GetPaths()[0], ".\\Scenarios\\Both\\Both.scn");
    EXPECT_EQ(pane->GetHeaders()[0]->m_sTitle, "Compiled Sample");
    EXPECT_EQ(pane->GetPaths()[1], ".\\Scenarios\\Plain\\Scenario.csv");
    EXPECT_EQ(pane->GetHeaders()[1]->m_sScenarioPath, ".\\Scenarios\\Plain\\");
    EXPECT_EQ(pane->GetSelectedIndex(), 0);
    EXPECT_EQ(pane->GetPicturePath(), ".\\Scenarios\\Both\\Scenario Picture.bmp");
    gbuiBasicControl* start = pane->GetLayout().GetControlById(ScenarioSelectorPane::kStartId);
    EXPECT_EQ(start->m_state & 0x10u, 0u);
    EXPECT_STREQ(Slider()->GetThumb()->GetText(), "Normal");
}

TEST_F(ScenarioSelectorTest, ABrokenScenarioPictureIsReportedAndThePlaceholderShown)
{
    // The game's image converter and texture source, as the game installs
    // them, before any game.
    struct ScopedConverter {
        ScopedConverter() { ImageFileConverter::SetInstance(new ImageConverter); }
        ~ScopedConverter() { ImageFileConverter::ReleaseInstance(); }
    } converter;
    gbuiLib::Get()->SetTextureManager(new UiTextureSource([](std::string*) { return false; }));
    AddCsvScenario("Broken");
    const std::vector<uint8_t> broken = {'B', 'M', 0xFF, 0xFF, 0xFF, 0x7F};
    std::ofstream(folder.Root() / "Scenarios" / "Broken" / ScenarioSelectorPane::kPictureName, std::ios::binary)
        .write(reinterpret_cast<const char*>(broken.data()), std::streamsize(broken.size()));
    fakes::DebugOutput debug;
    ScenarioSelectorPane* pane = Enter();
    ASSERT_EQ(pane->GetSelectedIndex(), 0);
    EXPECT_NE(debug.Text().find("Can't load texture: .\\Scenarios\\Broken\\Scenario Picture.bmp: damaged, or not "
                                "a picture the game reads"),
              std::string::npos)
        << debug.Text();
    gbuiBasicControl* picture = pane->GetLayout().GetControlById(ScenarioSelectorPane::kPictureId);
    ASSERT_NE(picture, nullptr);
    NiPointer<gbuiGlyph2D> glyph = picture->GetGlyph();
    ASSERT_NE(glyph, nullptr);
    auto* shown = static_cast<NiSourceTexture*>(NiObject::CastIfKindOf(&NiSourceTexture::ms_RTTI, glyph->m_spTexture));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetSourcePixelData(), GetErrorTexture(nullptr, int32_t(0x80000005u)));
}

TEST_F(ScenarioSelectorTest, WithoutScenariosTheStartButtonIsDisabledAndDoesNothing)
{
    ScenarioSelectorPane* pane = Enter();
    EXPECT_TRUE(pane->GetPaths().empty());
    gbuiBasicControl* start = pane->GetLayout().GetControlById(ScenarioSelectorPane::kStartId);
    EXPECT_NE(start->m_state & 0x10u, 0u);
    // Greyed, it says why.
    EXPECT_STREQ(start->GetToolTipText(), ScenarioSelectorPane::kNoScenarios);
    Send(1, ScenarioSelectorPane::kStartId);
    EXPECT_EQ(services.current, screen);
    EXPECT_EQ(services.difficultyToStart, -1);
}

TEST_F(ScenarioSelectorTest, TheSliderGivesTheDifficulty)
{
    AddCsvScenario("Plain");
    Enter();
    // The thumb takes its share of the track from its picture, and headless
    // there are no textures: a share of 20 would leave the thumb no room.
    Slider()->SetThumbSize(0.0f);
    struct Case {
        float value;
        const char* thumb;
        int32_t difficulty;
    };
    const Case cases[] = {{0.0f, "Very Easy", 1}, {1.0f, "Easy", 2}, {3.0f, "Hard", 4}, {4.0f, "Brutal", 5},
                          {5.0f, "Brutal", 5}};  // 5 leaves the thumb's text as it was
    // No thread: the loading screen refuses and the selector stays.
    platform::ScopedThreadCreateFault fault;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Slider()->SetValue(c.value, true);
        Send(32, ScenarioSelectorPane::kSliderId);
        EXPECT_STREQ(Slider()->GetThumb()->GetText(), c.thumb);
        Send(1, ScenarioSelectorPane::kStartId);
        EXPECT_EQ(services.difficultyToStart, c.difficulty);
        EXPECT_EQ(services.current, screen);
    }
}

TEST_F(ScenarioSelectorTest, ADoubleClickOnARowStartsIt)
{
    AddCsvScenario("Plain");
    Enter();
    // As above: no picture, no room for a thumb of share 20.
    Slider()->SetThumbSize(0.0f);
    Slider()->SetValue(2.0f, true);
    // A double click on a row sends the list's pressed event.
    Send(1, ScenarioSelectorPane::kListId);
    EXPECT_EQ(services.gameToStart, ".\\Scenarios\\Plain\\Scenario.csv");
    EXPECT_EQ(services.difficultyToStart, 3);
    EXPECT_NE(dynamic_cast<LoadingScreen*>(services.current), nullptr);
    screen = nullptr;
}
