// The game's texture source: the scenario's folder, the name as given, the
// asset path and the layout folder in that order; the cache by the path
// found; one message per picture found nowhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HeadlessGame.h"
#include "NiSystem.h"
#include "UiTextureSource.h"
#include "gbuiFiles.h"

namespace {

namespace fs = std::filesystem;

int g_missingCalls = 0;
std::string g_missingText;
int CountMissing(const char* text, const char* caption, void*)
{
    ++g_missingCalls;
    g_missingText = std::string(text) + " | " + caption;
    return 0;
}

class TextureSourceTest : public ::testing::Test {
protected:
    TextureSourceTest()
    {
        const fs::path folder = m_game.Folder();
        fs::create_directories(folder / "Scenarios" / "Test");
        fs::copy_file(folder / "GUI" / "Layouts" / "FrontEndEmblem.tga", folder / "pic.tga");
        fs::copy_file(folder / "GUI" / "Layouts" / "FrontEndBackground.tga", folder / "Scenarios" / "Test" / "pic.tga");
        m_savedHook = ShowMessageHook;
        ShowMessageHook = &CountMissing;
        g_missingCalls = 0;
    }
    ~TextureSourceTest() override
    {
        ShowMessageHook = m_savedHook;
        SetGbuiRootFolder(".", nullptr);
    }

    fakes::HeadlessGame m_game;
    ShowMessageFunction m_savedHook = nullptr;
};

TEST_F(TextureSourceTest, ANameFoundAsGivenIsLoadedOnce)
{
    // No game: the scenario candidate is the name itself.
    UiTextureSource source;
    NiPointer<NiTexture> first = source.GetTexture("pic.tga");
    ASSERT_NE(first, nullptr);
    NiPointer<NiTexture> second = source.GetTexture("pic.tga");
    EXPECT_EQ(first, second);
    EXPECT_EQ(source.CacheUses(), (std::map<std::string, int32_t>{{"pic.tga", 2}}));
    EXPECT_EQ(source.GetPeakBytes(), source.GetCurrentBytes());
    source.ReleaseTexture("pic.tga");
    source.ReleaseTexture("pic.tga");
    EXPECT_TRUE(source.CacheUses().empty());
    EXPECT_EQ(g_missingCalls, 0);
}

TEST_F(TextureSourceTest, TheScenarioFolderWinsUnderItsOwnPath)
{
    UiTextureSource source([](std::string* folder) {
        *folder = "Scenarios\\Test\\";
        return true;
    });
    NiPointer<NiTexture> scenario = source.GetTexture("pic.tga");
    ASSERT_NE(scenario, nullptr);
    EXPECT_EQ(source.CacheUses(), (std::map<std::string, int32_t>{{"Scenarios\\Test\\pic.tga", 1}}));
    // The bare name is not a key: asked again, it searches and makes another
    // texture; the entry already under the path stays as it was.
    NiPointer<NiTexture> again = source.GetTexture("pic.tga");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, scenario);
    EXPECT_EQ(source.CacheUses(), (std::map<std::string, int32_t>{{"Scenarios\\Test\\pic.tga", 1}}));
}

TEST_F(TextureSourceTest, TheLayoutFolderIsTheLastPlace)
{
    UiTextureSource source;
    SetGbuiRootFolder(".\\GUI\\Layouts\\", nullptr);
    ASSERT_NE(source.GetTexture("FrontEndEmblem.tga"), nullptr);
    EXPECT_EQ(source.CacheUses(), (std::map<std::string, int32_t>{{".\\GUI\\Layouts\\FrontEndEmblem.tga", 1}}));
}

TEST_F(TextureSourceTest, APictureFoundNowhereIsOneMessageAndNoEntry)
{
    UiTextureSource source;
    EXPECT_EQ(source.GetTexture("none.tga"), nullptr);
    EXPECT_EQ(g_missingCalls, 1);
    EXPECT_EQ(g_missingText, "none.tga | gbui TextureManager: Can't load texture");
    EXPECT_TRUE(source.CacheUses().empty());
    EXPECT_EQ(source.GetTexture("none.tga"), nullptr);
    EXPECT_EQ(g_missingCalls, 2);
    // A name leaving the game folder is found nowhere either.
    EXPECT_EQ(source.GetTexture("../pic.tga"), nullptr);
    EXPECT_EQ(g_missingCalls, 3);
}

}  // namespace
